#pragma once
#include "platform/Services.h"
#include "state/ModSCR.h"
#include "state/SettingsTable.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace Ui {
class frmOptionen;
}

namespace orvel {

// The settings dialog: edits the nine run parameters, chooses the object file and opens the
// position viewer. OK stores all parameters at once, and only when every box converts;
// Abbrechen, Escape and the close box store nothing.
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
    // A box that shows a stored text as it is, and the setting it holds.
    struct NumberBox {
        const SettingDef& def;
        QLineEdit* box;
    };
    std::vector<NumberBox> TextBoxes() const;
    void UpdateAngleBoxes();
    // The box's number (a count: its whole part, within the setting's range), or no value
    // after a warning naming the field and focusing the box.
    std::optional<double> NumberIn(QLineEdit* box, const SettingDef& def);
    std::nullopt_t Refuse(QLineEdit* box, const std::string& warning);

    ModSCR& m_;
    Services& services_;
    std::unique_ptr<Ui::frmOptionen> ui_;
};

} // namespace orvel
