/*
 * Shows a modal QMessageBox with German button texts and turns the click back into a MsgButton.
 * ToQt serves both directions: it names the Qt button to add, and afterwards each offered button
 * is mapped again and compared with the one clicked.
 */
#include "platform/MessageBox.h"

#include "platform/DialogFrame.h"
#include "platform/Fonts.h"

#include <QMessageBox>
#include <QPushButton>

namespace orvel {
namespace {

QMessageBox::StandardButton ToQt(MsgButton b) {
    switch (b) {
    case MsgButton::Ok:
        return QMessageBox::Ok;
    case MsgButton::Yes:
        return QMessageBox::Yes;
    case MsgButton::No:
        return QMessageBox::No;
    case MsgButton::Cancel:
        return QMessageBox::Cancel;
    }
    // Reached only for a value outside the enumeration.
    return QMessageBox::Ok;
}

// German texts where no translation of Qt's own buttons is loaded.
const char* GermanText(MsgButton b) {
    switch (b) {
    case MsgButton::Ok:
        return "OK";
    case MsgButton::Yes:
        return "Ja";
    case MsgButton::No:
        return "Nein";
    case MsgButton::Cancel:
        return "Abbrechen";
    }
    return "OK";
}

} // namespace

MsgButton QtMessageBox::Show(MsgIcon icon, const std::string& text,
                             const std::vector<MsgButton>& buttons, MsgButton preselected) {
    QMessageBox box(icon == MsgIcon::Warning ? QMessageBox::Warning : QMessageBox::Question,
                    QStringLiteral("OrvelBS"), QString::fromStdString(text), QMessageBox::NoButton,
                    parent_);
    box.setObjectName("OrvelBSMessage");
    box.setFont(DialogFont());
    KeepFromMinimising(&box);
    for (MsgButton b : buttons) {
        QPushButton* btn = box.addButton(ToQt(b));
        // Set after addButton, because that call gives the button Qt's own text.
        btn->setText(QString::fromUtf8(GermanText(b)));
        if (b == preselected) box.setDefaultButton(btn);
    }
    box.exec();
    // With no clicked button this yields NoButton, which matches none of the offered ones and
    // leads to the fallbacks below.
    auto clicked = box.standardButton(box.clickedButton());
    for (MsgButton b : buttons)
        if (ToQt(b) == clicked) return b;
    // Closed without a button: Escape picks the escape button Qt chose, else Cancel/Ok.
    for (MsgButton b : buttons)
        if (b == MsgButton::Cancel) return b;
    // Without Cancel the last button offered counts: Yes and No give No, an empty list gives Ok.
    return buttons.empty() ? MsgButton::Ok : buttons.back();
}

} // namespace orvel
