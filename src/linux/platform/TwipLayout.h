#pragma once
// How every dialog of the program is laid out and captioned.
#include "forms/FormLayout.h"

class QScreen;
class QWidget;

namespace orvel {

// The forms are designed in pixels at 96 dpi (15 twips per pixel). This scales a form and its
// controls to the logical resolution of the screen it opens on (every edge rounded, not every
// size, so that neighbouring controls stay aligned), fixes the form's size, places its
// top-left corner at the given twips from that screen's top-left corner and gives it the
// dialogs' font (FitCaptions). Without a screen: that of the form's owner (the window that
// asked for it), else the one the form is on.
void ApplyTwipLayout(QWidget* form, int leftTwips, int topTwips, QScreen* screen = nullptr);
// The same at the form's designed opening position.
void ApplyTwipLayout(QWidget* form, const FormDef& def, QScreen* screen = nullptr);

// The one font rule of the dialogs (kCaptionSizes): the whole form in the dialogs' font, and
// each caption (label, button, check box) that this would cut at the largest smaller size, down
// to 6 points, at which it fits its control.
void FitCaptions(QWidget* form);

} // namespace orvel
