#include "dialogs/frmOptionen.h"

#include "forms/FormLayout.h"
#include "forms/ObjectFileChoice.h"
#include "platform/DialogFrame.h"
#include "platform/TableForm.h"
#include "platform/TwipLayout.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace orvel {
frmOptionen::frmOptionen(ModSCR& m, Services& services, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_(m), services_(services), form_(services.settings, services.locale) {
    BuildFromTable(this, forms::frmOptionen);
    setModal(true);
    ApplyTwipLayout(this, forms::frmOptionen);
    KeepFromMinimising(this);

    for (const SettingsField& f : SettingsFields())
        if (f.kind == FieldKind::Check)
            connect(findChild<QCheckBox*>(FromUtf8(f.control)), &QCheckBox::toggled, this, [this] {
                TakeForm();
                ShowForm();
            });
    auto button = [this](const char* name) { return ControlOf<QPushButton>(this, name); };
    connect(button("cmdOK"), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(button("cmdAbbrechen"), &QPushButton::clicked, this, [this] { reject(); });
    connect(button("cmdAnzeigen"), &QPushButton::clicked, this, [this] { OnAnzeigen(); });
    connect(button("cmdDatei"), &QPushButton::clicked, this, [this] { OnDatei(); });

    Load();
}

frmOptionen::~frmOptionen() = default;

void frmOptionen::ShowForm() {
    for (const SettingsField& f : SettingsFields()) {
        QWidget* w = findChild<QWidget*>(FromUtf8(f.control));
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(form_.Checked(f.control));
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            // A text the program puts into a box shows from its start (a long number's digits
            // trail off to the right), whatever the box's alignment.
            const QString text = QString::fromStdString(form_.Text(f.control));
            if (box->text() != text) {
                box->setText(text);
                box->setCursorPosition(0);
            }
        }
        w->setEnabled(form_.Enabled(f.control));
    }
}

void frmOptionen::TakeForm() {
    for (const SettingsField& f : SettingsFields()) {
        QWidget* w = findChild<QWidget*>(FromUtf8(f.control));
        if (auto* check = qobject_cast<QCheckBox*>(w))
            form_.SetChecked(f.control, check->isChecked());
        else if (auto* box = qobject_cast<QLineEdit*>(w))
            form_.SetText(f.control, box->text().toStdString());
    }
}

void frmOptionen::FocusBox(std::string_view control) {
    if (control.empty()) return;
    if (auto* box = findChild<QLineEdit*>(FromUtf8(control))) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void frmOptionen::Load() {
    form_.Load(m_);
    ShowForm();
}

void frmOptionen::Activate() {
    TakeForm();
    form_.Activate(m_);
    ShowForm();
}

void frmOptionen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) Activate();
}

void frmOptionen::OnOK() {
    TakeForm();
    const SettingsForm::Outcome r = form_.Ok(services_.messages);
    if (r.done) accept();
    FocusBox(r.focus);
}

void frmOptionen::OnAnzeigen() {
    TakeForm();
    const SettingsForm::Outcome r = form_.PrepareViewer(m_, services_.messages);
    FocusBox(r.focus);
    // The viewer may have turned the view; when it did not open, the boxes stay as typed.
    if (r.done && showViewer && showViewer()) Activate();
}

void frmOptionen::OnDatei() {
    ChooseObjectFile(services_);
}

} // namespace orvel
