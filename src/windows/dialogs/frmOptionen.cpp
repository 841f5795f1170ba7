/*
 * Runs the settings dialog as a view on form_, which holds the state and the rules. A click copies
 * the controls into form_, lets it act on the button, and copies it back, so that texts, check
 * marks and enabling on screen follow whatever form_ changed.
 */
#include "dialogs/Dialogs.h"

#include "forms/ObjectFileChoice.h"

namespace orvel::win {

frmOptionen::frmOptionen(ModSCR& m, Services& services)
    : WinForm(forms::frmOptionen), m_(m), services_(services),
      form_(services.settings, services.locale) {}

void frmOptionen::ShowForm() {
    for (const SettingsField& f : SettingsFields()) {
        if (f.kind == FieldKind::Check)
            SetChecked(f.control, form_.Checked(f.control));
        else if (Text(f.control) != form_.Text(f.control))
            SetText(f.control, form_.Text(f.control));
        Enable(f.control, form_.Enabled(f.control));
    }
}

void frmOptionen::TakeForm() {
    for (const SettingsField& f : SettingsFields()) {
        if (f.kind == FieldKind::Check)
            form_.SetChecked(f.control, Checked(f.control));
        else
            form_.SetText(f.control, Text(f.control));
    }
}

void frmOptionen::OnInit() {
    form_.Load(m_);
    form_.Activate(m_);
    ShowForm();
}

void frmOptionen::OnClick(std::string_view control) {
    // Taken before the button is looked at: Ok and PrepareViewer work on what is typed now, and
    // the ShowForm below does not put older values over it.
    TakeForm();
    if (control == "cmdOK") {
        const SettingsForm::Outcome r = form_.Ok(services_.messages);
        if (r.done) End(IDOK);
        if (!r.focus.empty()) Focus(r.focus);
    } else if (control == "cmdAbbrechen") {
        End(IDCANCEL);
    } else if (control == "cmdDatei") {
        ChooseObjectFile(services_);
    } else if (control == "cmdAnzeigen") {
        const SettingsForm::Outcome r = form_.PrepareViewer(m_, services_.messages);
        if (!r.focus.empty()) Focus(r.focus);
        // The viewer may have turned the view; when it did not open, the boxes stay as typed.
        if (r.done && ShowPositionViewer(m_, services_, Window())) form_.Activate(m_);
    }
    ShowForm();
}

} // namespace orvel::win
