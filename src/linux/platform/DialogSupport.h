#pragma once
// Helpers shared by the two password dialogs (Qt side, header only).
#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <sodium.h>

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

} // namespace orvel
