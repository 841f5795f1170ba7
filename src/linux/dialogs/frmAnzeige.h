#pragma once
#include "rendering/ViewerDraw.h"
#include "run/Services.h"
#include "state/ModSCR.h"

#include <QDialog>
#include <QImage>

class QLabel;

namespace orvel {

// The position viewer: draws the objects of the object file the way the saver does and turns
// the view while the left button is dragged. Theta and Phi of the shared state are read by
// every drawing and changed when a drag ends; the object file is only read. The drawing goes
// into a back buffer of device pixels, and painting only copies it.
class frmAnzeige : public QDialog {
    Q_OBJECT
public:
    frmAnzeige(ModSCR& m, Services& services, QWidget* owner = nullptr);

    // Loads the object file named by "Datei". False, after a message, when there is none or
    // it cannot be loaded: the viewer must then not be shown.
    bool Load();
    void DrawView(double dTheta, double dPhi);

    const QImage& Buffer() const { return buffer_; }
    double WidthTwips() const;
    double HeightTwips() const;
    QPointF ToTwips(QPointF logicalPos) const;

    QLabel* lblTheta = nullptr;
    QLabel* lblTheta2 = nullptr;
    QLabel* lblPhi = nullptr;
    QLabel* lblPhi2 = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceLabels();
    ModSCR& m_;
    Services& services_;
    ViewerDrag drag_;
    QImage buffer_;
};

// Opens the viewer modally over owner, when the object file can be loaded, and returns when it
// has closed. False when it was not shown.
bool ShowPositionViewer(ModSCR& m, Services& services, QWidget* owner);

} // namespace orvel
