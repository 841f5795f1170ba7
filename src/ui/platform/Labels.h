#pragma once
#include <QFont>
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
QFont SaverLabelFont();
struct SaverLabelBoxes {
    QRect nummer, radius;
};
SaverLabelBoxes SaverLabelGeometry(double dpiX, double dpiY);
// The frame rate's box (-fps): lblRadius's height and twice its width, in the bottom-left
// corner of a surface of the given height.
QRect RateBox(const SaverLabelBoxes& boxes, int surfaceHeight);

} // namespace orvel
