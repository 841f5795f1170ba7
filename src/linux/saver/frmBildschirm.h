#pragma once
#include "platform/ImageSurfaceQt.h"
#include "platform/InputGrab.h"
#include "platform/Labels.h"
#include "run/Services.h"
#include "run/StopRule.h"
#include "state/ModSCR.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <functional>

class QLabel;
class QScreen;

namespace orvel {

// The full-screen saver window: black, borderless, no pointer, the frame counter and the
// extent in its top-left corner. Frames are drawn into a back buffer of the screen's device
// pixels; painting only copies it. Key presses and real mouse movements are stop requests.
class frmBildschirm : public QWidget, public ImageSurface {
    Q_OBJECT
public:
    frmBildschirm(ModSCR& m, Services& services, QWidget* parent = nullptr);

    void Load(QScreen* screen = nullptr); // cover that screen (the primary one), place the labels

    // DrawSurface (the drawing itself goes into the back buffer)
    void SetLabels(const std::string& frameCounter, const std::string& extent) override;
    void Present() override;
    void SetRate(const std::string& text) override;

    void RequestStop();

    // Shows the unlock dialog modally over this window; set where a password can be asked.
    std::function<void()> showUnlockDialog;
    // The unlock dialog that is open now over any saver window, or null. While one is open,
    // this window asks for nothing and hands every key on to it.
    std::function<QWidget*()> openUnlockDialog;

    QLabel* lblNummer = nullptr;
    QLabel* lblRadius = nullptr;
    QLabel* lblRate = nullptr; // made on the first SetRate
    // This window holds the keyboard and the pointer once it is on screen, for the program's
    // windows alone (itself and the unlock dialog), whatever the window manager does.
    bool holdsInput = false;
    void HoldInput(); // take them now, where this window holds them and is on screen
    const MouseMoveRule& Mouse() const { return mouse_; }
    // The keyboard is this program's: keys typed now reach its windows and nobody else's.
    bool HoldsKeyboard() const { return holdsInput && grab_.KeyboardHeld(); }
    // A line on the window that says why no question opens (another program holds the
    // keyboard); an empty text takes it away.
    void SetNotice(const QString& text);
    QLabel* lblHinweis = nullptr; // made on the first notice

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void enterEvent(QEnterEvent* e) override;

private:
    void PlaceLabels();
    void FitLabels(); // each status label in its box, or wider where its text needs it
    void PlaceNotice();
    QWidget* OpenQuestion() const;
    ModSCR& m_;
    Services& services_;
    InputGrab grab_;
    MouseMoveRule mouse_;
    QRect nummerBox_, radiusBox_; // the status labels' boxes at this screen's resolution
    int indent_ = 0;
    std::chrono::steady_clock::time_point grabbedAt_{};
};

} // namespace orvel
