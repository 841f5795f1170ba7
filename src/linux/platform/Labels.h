#pragma once
#include "rendering/LabelBoxes.h"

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
// screen-saver daemon's window: white sans serif at the size the core's layout gives
// (rendering/LabelBoxes.h), in boxes of its pixels.
QFont SaverLabelFont(double points = kSaverLabelPoints);
QRect ToRect(const PixelBox& box);
// The box, made wider where its text in that font does not fit (FitLabelBox).
QRect FitSaverLabel(const QRect& box, const QFontMetrics& metrics, const QString& text, int indent);

} // namespace orvel
