#include "saver/frmBildschirm.h"

#include "platform/KeyText.h"
#include "platform/Labels.h"
#include "run/PasswordHash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace orvel {
// Not managed by the window manager (override-redirect on X11), like any screen saver: it
// covers panels and docks, has no task-bar entry, and no window manager can stack anything
// of its own above it or take the focus from it.
frmBildschirm::frmBildschirm(ModSCR& m, Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), m_(m),
      services_(services) {
    setObjectName(QStringLiteral("frmBildschirm"));
    setWindowTitle(QStringLiteral("OrvelBS"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    lblNummer = MakeOverlayLabel(this, "lblNummer", QStringLiteral("0"), SaverLabelFont(),
                                 Qt::AlignHCenter);
    lblRadius =
        MakeOverlayLabel(this, "lblRadius", QStringLiteral("0"), SaverLabelFont(), Qt::AlignLeft);
}

void frmBildschirm::Load(QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    PlaceLabels();
}

void frmBildschirm::PlaceLabels() {
    const SaverLabelLayout labels = SaverLabelsAt(logicalDpiX(), logicalDpiY());
    indent_ = labels.indent;
    nummerBox_ = ToRect(labels.boxes.nummer);
    radiusBox_ = ToRect(labels.boxes.radius);
    lblRadius->setIndent(indent_);
    FitLabels();
    if (lblRate) {
        lblRate->setIndent(indent_);
        lblRate->setGeometry(ToRect(RatePixelBox(labels.boxes, height())));
    }
    PlaceNotice();
}

void frmBildschirm::FitLabels() {
    lblNummer->setGeometry(
        FitSaverLabel(nummerBox_, lblNummer->fontMetrics(), lblNummer->text(), indent_));
    lblRadius->setGeometry(
        FitSaverLabel(radiusBox_, lblRadius->fontMetrics(), lblRadius->text(), indent_));
}

void frmBildschirm::SetNotice(const QString& text) {
    if (!lblHinweis) {
        if (text.isEmpty()) return;
        lblHinweis =
            MakeOverlayLabel(this, "lblHinweis", QString(), SaverLabelFont(), Qt::AlignHCenter);
        lblHinweis->setWordWrap(true);
    }
    lblHinweis->setText(text);
    lblHinweis->setVisible(!text.isEmpty());
    PlaceNotice();
}

void frmBildschirm::PlaceNotice() {
    if (!lblHinweis) return;
    // Across the middle of the screen, where it is seen whatever the cloud does.
    const int margin = width() / 20, w = width() - 2 * margin;
    const int h = lblHinweis->heightForWidth(w);
    lblHinweis->setGeometry(margin, (height() - h) / 2, w, h);
}

void frmBildschirm::SetRate(const std::string& text) {
    if (!lblRate) {
        lblRate = MakeOverlayLabel(this, "lblRate", QString(), SaverLabelFont(), Qt::AlignLeft);
        PlaceLabels();
        lblRate->show();
    }
    lblRate->setText(QString::fromStdString(text));
}

void frmBildschirm::resizeEvent(QResizeEvent*) {
    FitToDevicePixels(buffer_, *this);
    PlaceLabels();
}

void frmBildschirm::SetLabels(const std::string& frameCounter, const std::string& extent) {
    lblNummer->setText(QString::fromStdString(frameCounter));
    lblRadius->setText(QString::fromStdString(extent));
    FitLabels();
}

void frmBildschirm::Present() {
    update();
    // Taken again now and then: a grab can be lost (another client's, the server's reset
    // of it when a window is unmapped), and nothing else tells.
    if (!grab_.Held() || std::chrono::steady_clock::now() - grabbedAt_ > std::chrono::seconds(1))
        HoldInput();
}

void frmBildschirm::HoldInput() {
    // The saver is not managed by the window manager, so it takes the input itself, as soon
    // as the window is mapped (a grab before that fails).
    if (!holdsInput || !windowHandle() || !windowHandle()->isExposed()) return;
    grab_.Take(windowHandle());
    grabbedAt_ = std::chrono::steady_clock::now();
}

void frmBildschirm::hideEvent(QHideEvent* e) {
    // A hidden saver must not keep the input from a message box shown in its place.
    grab_.Release();
    QWidget::hideEvent(e);
}

void frmBildschirm::enterEvent(QEnterEvent* e) {
    // Qt's Wayland plugin sends the empty pointer only when the window's cursor changes after
    // the pointer has entered it: set before, as here, the compositor's pointer stays in
    // sight until the first movement. A change on every entry hides it.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        setCursor(Qt::ArrowCursor);
        setCursor(Qt::BlankCursor);
    }
    QWidget::enterEvent(e);
}

void frmBildschirm::paintEvent(QPaintEvent*) {
    PaintBackBuffer(*this, buffer_);
}

QWidget* frmBildschirm::OpenQuestion() const {
    return openUnlockDialog ? openUnlockDialog() : nullptr;
}

void frmBildschirm::RequestStop() {
    if (OpenQuestion()) return; // asked already
    orvel::RequestStop(m_, services_.settings, showUnlockDialog);
}

void frmBildschirm::keyPressEvent(QKeyEvent* e) {
    // Typed while the question comes up, before it has the focus: the keys are meant for it.
    if (QWidget* question = OpenQuestion()) {
        QWidget* to = question->focusWidget() ? question->focusWidget() : question;
        QCoreApplication::sendEvent(to, e);
        return;
    }
    // Only keys that produce a character: Shift, Ctrl, arrows, function keys, Delete and
    // Alt shortcuts do not stop.
    if (ProducesCharacter(*e)) RequestStop();
}

void frmBildschirm::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    const float x = static_cast<float>(pos.x() / width() * 2 - 1);
    const float y = static_cast<float>(pos.y() / height() * 2 - 1);
    if (mouse_.Moved(x, y)) RequestStop();
}

void frmBildschirm::closeEvent(QCloseEvent* e) {
    // A close request from the window manager is a stop request like any other input.
    e->ignore();
    RequestStop();
}

} // namespace orvel
