#pragma once
// Helpers shared by the two password dialogs (Qt side, header only).
#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <sodium.h>

#include <cmath>
#include <string_view>

namespace orvel {

// The UTF-8 copy of a typed password that the program itself makes, wiped when it goes.
class TypedPassword {
public:
    explicit TypedPassword(const QString& text) : bytes_(text.toUtf8()) {}
    ~TypedPassword() {
        if (!bytes_.isEmpty()) sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size()));
    }
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;

    std::string_view view() const {
        return {bytes_.constData(), static_cast<size_t>(bytes_.size())};
    }
    bool operator==(const TypedPassword& o) const { return bytes_ == o.bytes_; }

private:
    QByteArray bytes_;
};

// Every typed character shows as "*", whatever the style's own mask character.
inline void MaskWithStars(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

// The forms hold their layout at 15 twips per pixel (96 dpi). Scale dialog and controls to
// the screen's logical dpi (twips x dpi / 1440), fix the dialog's size and place its top-left
// corner at the given twips from the screen's top-left corner.
inline void ApplyTwipLayout(QDialog* dialog, int leftTwips, int topTwips) {
    const double sx = dialog->logicalDpiX() / 96.0, sy = dialog->logicalDpiY() / 96.0;
    auto px = [](double v, double s) { return static_cast<int>(std::lround(v * s)); };
    if (sx != 1.0 || sy != 1.0) {
        for (QObject* o : dialog->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow()) continue;
            const QRect g = w->geometry();
            w->setGeometry(px(g.x(), sx), px(g.y(), sy), px(g.width(), sx), px(g.height(), sy));
        }
    }
    dialog->setFixedSize(px(dialog->width(), sx), px(dialog->height(), sy));
    dialog->move(px(leftTwips / 15.0, sx), px(topTwips / 15.0, sy));
}

} // namespace orvel
