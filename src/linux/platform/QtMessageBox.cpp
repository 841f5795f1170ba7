#include "platform/QtMessageBox.h"

#include "platform/DialogFrame.h"
#include "platform/Fonts.h"
#include "state/MessageText.h"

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

// A message stays short enough to read and narrow enough for the screen, whatever it quotes:
// cut when very long, and a zero-width space in every long run without a blank, so that a
// long path or value can wrap.
QString FitForBox(const std::string& text) {
    const QString cut = QString::fromStdString(ShortenForMessage(text, 2000));
    QString out;
    out.reserve(cut.size() + cut.size() / 40);
    int run = 0;
    for (QChar c : cut) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > 40) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

} // namespace

MsgButton QtMessageBox::Show(MsgIcon icon, const std::string& text,
                             const std::vector<MsgButton>& buttons, MsgButton preselected) {
    QMessageBox box(icon == MsgIcon::Warning ? QMessageBox::Warning : QMessageBox::Question,
                    QStringLiteral("OrvelBS"), FitForBox(text), QMessageBox::NoButton, parent_);
    box.setObjectName("OrvelBSMessage");
    box.setFont(DialogFont());
    KeepFromMinimising(&box);
    for (MsgButton b : buttons) {
        QPushButton* btn = box.addButton(ToQt(b));
        btn->setText(QString::fromUtf8(GermanText(b)));
        if (b == preselected) box.setDefaultButton(btn);
    }
    box.exec();
    auto clicked = box.standardButton(box.clickedButton());
    for (MsgButton b : buttons)
        if (ToQt(b) == clicked) return b;
    // Closed without a button: Escape picks the escape button Qt chose, else Cancel/Ok.
    for (MsgButton b : buttons)
        if (b == MsgButton::Cancel) return b;
    return buttons.empty() ? MsgButton::Ok : buttons.back();
}

} // namespace orvel
