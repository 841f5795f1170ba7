#pragma once
#include "forms/SettingsForm.h"
#include "run/Services.h"
#include "state/ModSCR.h"

#include <QDialog>
#include <functional>
#include <string_view>

namespace orvel {

// The settings dialog: a view over SettingsForm, which decides what the boxes show, what OK
// stores and what the viewer gets. Abbrechen, Escape and the close box store nothing.
class frmOptionen : public QDialog {
    Q_OBJECT
public:
    frmOptionen(ModSCR& m, Services& services, QWidget* parent = nullptr);
    ~frmOptionen() override;

    void Load();     // fill the boxes from the store; Theta and Phi from the store
    void Activate(); // show Theta and Phi in the angle boxes, in degrees

    // Shows the position viewer modally over this dialog; false when it did not open (no
    // object file, or one that does not load). Empty until a viewer exists.
    std::function<bool()> showViewer;

    void OnOK();
    void OnAnzeigen();
    void OnDatei();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowForm(); // the model's texts, checks and enabled states into the controls
    void TakeForm(); // the controls' texts and checks into the model
    void FocusBox(std::string_view control);

    ModSCR& m_;
    Services& services_;
    SettingsForm form_;
};

} // namespace orvel
