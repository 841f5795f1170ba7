#pragma once
// The Qt dialogs built from the forms' layout table (forms/FormLayout.h), as the Win32 ones
// are: every control of the table made in code with its kind, designed text, behaviour, place
// and tab order; the dialogs add only what the table leaves to a front end.
#include "forms/FormLayout.h"

#include <QString>
#include <QWidget>
#include <string_view>

class QDialog;

namespace orvel {

// Makes the controls of def as children of form, named as in the table, at the forms' design
// resolution (96 dpi, 15 twips per pixel; ApplyTwipLayout then scales them to the screen's),
// and names, titles and sizes the form. topTwips: room above the table's controls, for a
// caption the form draws itself. Controls shown on demand start hidden.
void BuildFromTable(QDialog* form, const FormDef& def, int topTwips = 0);

// The pixels at the design resolution of a length in twips.
constexpr int DesignPixels(int twips) {
    return twips / 15;
}

QString FromUtf8(std::string_view text);

// The form's control of that name and type; never null for a control of its table.
template <class T> T* ControlOf(QWidget* form, std::string_view name) {
    return form->findChild<T*>(FromUtf8(name), Qt::FindDirectChildrenOnly);
}

} // namespace orvel
