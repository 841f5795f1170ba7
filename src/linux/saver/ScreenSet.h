#pragma once
#include "forms/PasswordForms.h"
#include "rendering/DrawSurface.h"
#include "run/Services.h"
#include "state/ModSCR.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QScreen;

namespace orvel {

class frmBildschirm;
class UnlockPrompt;

// The saver on every screen: one frmBildschirm per screen, each with the -1..1 coordinates
// of its own screen, all drawing the same frame. They share the table and Running, so input
// on any of them is a stop request; the unlock dialog opens over the window that got it.
// Screens that come during a run get a window at once; the window of a screen that went is
// hidden and kept until the run ends, since an open unlock dialog may belong to it.
class ScreenSet : public QObject, public DrawSurface {
    Q_OBJECT
public:
    ScreenSet(ModSCR& m, Services& services);
    ~ScreenSet() override;

    void Show(); // every window on its screen, the primary one with the keyboard focus
    void Hide(); // before a message box at the end of a run
    void ScreenAdded(QScreen* screen);
    void ScreenRemoved(QScreen* screen);
    std::vector<frmBildschirm*> Windows() const; // one per current screen
    const UnlockGate& Gate() const { return gate_; }

    // DrawSurface: every call goes to every current window.
    void Clear() override;
    void SetPixel(float x, float y, Colour c) override;
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override;
    void DrawPoints(std::span<const PointItem> items) override;
    void DrawLines(std::span<const LineItem> items) override;
    void SetLabels(const std::string& frameCounter, const std::string& extent) override;
    void Present() override;
    void SetRate(const std::string& text) override;

private:
    struct Entry {
        QScreen* screen = nullptr;
        std::unique_ptr<frmBildschirm> window;
        std::unique_ptr<UnlockPrompt> unlock; // goes before its owner window
        ~Entry();
    };
    void ShowOne(Entry& e);
    // Keys typed now come to this program alone (or no other client could take them).
    bool KeyboardOurs() const;
    void SetNotice(bool on);

    ModSCR& m_;
    Services& services_;
    // One count of wrong passwords for the run, whichever screen's question they were typed
    // into: a question per screen must not give a guesser a delay per screen.
    UnlockGate gate_;
    bool shown_ = false;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> retired_;
    // A question asked for while another program held the keyboard: opened once it is ours.
    std::function<void()> pendingUnlock_;
};

} // namespace orvel
