#include "saver/ScreenSet.h"

#include "dialogs/frmPWAbfrage.h"
#include "platform/InputGrab.h"
#include "saver/frmBildschirm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

namespace orvel {

ScreenSet::Entry::~Entry() {
    unlock.reset(); // the dialog is a child of the window
    window.reset();
}

ScreenSet::ScreenSet(ModSCR& m, Services& services)
    : m_(m), services_(services), gate_(services.settings) {
    for (QScreen* s : QGuiApplication::screens()) ScreenAdded(s);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    connect(app, &QGuiApplication::screenAdded, this, &ScreenSet::ScreenAdded);
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenSet::ScreenRemoved);
}

ScreenSet::~ScreenSet() = default;

void ScreenSet::ScreenAdded(QScreen* screen) {
    if (!screen) return;
    for (const auto& e : entries_)
        if (e->screen == screen) return;
    auto e = std::make_unique<Entry>();
    e->screen = screen;
    e->window = std::make_unique<frmBildschirm>(m_, services_);
    frmBildschirm* w = e->window.get();
    e->unlock = std::make_unique<UnlockPrompt>(m_, services_, w, gate_);
    UnlockPrompt* unlock = e->unlock.get();
    w->showUnlockDialog = [this, w, unlock] {
        // The saver keeps holding keyboard and pointer for the program's windows while the
        // question is open, so no other window and not the window manager gets the keys.
        for (const auto& other : entries_) other->window->HoldInput();
        // Where another program holds the keyboard, a password typed into the question would
        // go to it: the question waits (each frame tries the grab again), the screen says why.
        if (!KeyboardOurs()) {
            pendingUnlock_ = [w] { w->showUnlockDialog(); };
            SetNotice(true);
            return;
        }
        pendingUnlock_ = {};
        SetNotice(false);
        // A Wayland compositor gives a window that opens under a full-screen one no focus,
        // and may not show it at all (sway): the saver that asks leaves full screen while the
        // question is open.
        const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland");
        if (wayland) w->showNormal();
        unlock->Show();
        if (wayland && shown_ && m_.Running && w->isVisible()) w->showFullScreen();
        w->activateWindow(); // keys go to the saver again, also without a window manager
    };
    w->openUnlockDialog = [this]() -> QWidget* {
        for (const auto* list : {&entries_, &retired_})
            for (const auto& other : *list)
                if (frmPWAbfrage* d = other->unlock->Dialog(); d && d->isVisible()) return d;
        return nullptr;
    };
    // The window follows its screen's size (a new resolution, a turned monitor).
    connect(screen, &QScreen::geometryChanged, w, [w, screen] { w->Load(screen); });
    // The frame counter carries over, so a late window shows the same count as the others.
    w->lblNummer->setText(entries_.empty() ? QStringLiteral("0")
                                           : entries_[0]->window->lblNummer->text());
    w->lblRadius->setText(entries_.empty() ? QStringLiteral("0")
                                           : entries_[0]->window->lblRadius->text());
    entries_.push_back(std::move(e));
    if (shown_) ShowOne(*entries_.back());
}

void ScreenSet::ScreenRemoved(QScreen* screen) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [screen](const auto& e) { return e->screen == screen; });
    if (it == entries_.end()) return;
    (*it)->window->hide();
    (*it)->screen = nullptr;
    retired_.push_back(std::move(*it));
    entries_.erase(it);
}

void ScreenSet::ShowOne(Entry& e) {
    e.window->Load(e.screen);
    // A Wayland client cannot place its windows or bypass the compositor: it asks for full
    // screen on the window's own output, and the compositor sizes and stacks it. On X11 the
    // unmanaged window covers its screen by its geometry alone.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        e.window->showFullScreen();
    } else {
        e.window->show();
        e.window->raise();
    }
}

void ScreenSet::Show() {
    shown_ = true;
    for (auto& e : entries_) ShowOne(*e);
    // The primary screen's window takes the keys; the others stop on movement or on keys when
    // the pointer gives them the focus.
    QScreen* primary = QGuiApplication::primaryScreen();
    frmBildschirm* focus = entries_.empty() ? nullptr : entries_.front()->window.get();
    for (auto& e : entries_)
        if (e->screen == primary) focus = e->window.get();
    if (focus) {
        focus->holdsInput = true;
        focus->activateWindow();
    }
}

void ScreenSet::Hide() {
    shown_ = false;
    for (auto& e : entries_) e->window->hide();
}

std::vector<frmBildschirm*> ScreenSet::Windows() const {
    std::vector<frmBildschirm*> out;
    for (const auto& e : entries_) out.push_back(e->window.get());
    return out;
}

void ScreenSet::Clear() {
    for (auto& e : entries_) e->window->Clear();
}

void ScreenSet::SetPixel(float x, float y, Colour c) {
    for (auto& e : entries_) e->window->SetPixel(x, y, c);
}

void ScreenSet::DrawLine(float x1, float y1, float x2, float y2, Colour c) {
    for (auto& e : entries_) e->window->DrawLine(x1, y1, x2, y2, c);
}

void ScreenSet::DrawPoints(std::span<const PointItem> items) {
    for (auto& e : entries_) e->window->DrawPoints(items);
}

void ScreenSet::DrawLines(std::span<const LineItem> items) {
    for (auto& e : entries_) e->window->DrawLines(items);
}

void ScreenSet::SetRate(const std::string& text) {
    for (auto& e : entries_) e->window->SetRate(text);
}

void ScreenSet::SetLabels(const std::string& frameCounter, const std::string& extent) {
    for (auto& e : entries_) e->window->SetLabels(frameCounter, extent);
}

void ScreenSet::Present() {
    for (auto& e : entries_) e->window->Present();
    if (pendingUnlock_ && KeyboardOurs() && m_.Running) {
        const auto open = std::move(pendingUnlock_);
        pendingUnlock_ = {};
        open();
    }
}

bool ScreenSet::KeyboardOurs() const {
    if (!InputGrab::Possible()) return true;
    for (const auto& e : entries_)
        if (e->window->HoldsKeyboard()) return true;
    return false;
}

void ScreenSet::SetNotice(bool on) {
    const QString text = on ? QStringLiteral("Die Tastatur ist von einem anderen Programm belegt.\n"
                                             "Die Passwortabfrage erscheint, sobald sie frei ist.")
                            : QString();
    for (auto& e : entries_) e->window->SetNotice(text);
}

} // namespace orvel
