#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

namespace orvel {

// A white caption over a black drawing: no background of its own, and mouse events pass
// through it to the window below (a drag that starts on a label acts like one anywhere else).
QLabel* MakeOverlayLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                         Qt::Alignment align);

// The saver's status labels (frame counter and extent), on its own windows and drawn into a
// screen-saver daemon's window: white 24-point sans serif, boxes of 1815 x 615 and
// 2655 x 615 twips, lblRadius directly below lblNummer, in pixels at the given resolution.
// scale < 1 shrinks font and boxes alike (SaverLabelScale).
QFont SaverLabelFont(double scale = 1);
struct SaverLabelBoxes {
    QRect nummer, radius;
};
SaverLabelBoxes SaverLabelGeometry(double dpiX, double dpiY);
// The frame rate's box (-fps): lblRadius's height and twice its width, in the bottom-left
// corner of a surface of the given height.
QRect RateBox(const SaverLabelBoxes& boxes, int surfaceHeight);

// The labels' size on a surface of this size shown on a screen of that size: full size on a
// whole screen; a host's preview window is a miniature of the screen and its labels shrink
// with it, down to a quarter (smaller digits cannot be read).
double SaverLabelScale(QSize surface, QSize screen);
// The room before a left-aligned caption, so that its text keeps off the screen's edge.
int SaverLabelIndent(double dpiX);
// The box, made wider where its text, with the indent before and after it, does not fit: the
// extent's text is longer with a three-digit exponent, and the font found may be wider than
// the one the box was sized for.
QRect FitSaverLabel(const QRect& box, const QFontMetrics& metrics, const QString& text, int indent);

} // namespace orvel
