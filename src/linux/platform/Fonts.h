#pragma once
#include <QFont>
#include <QStringList>

namespace orvel {

// The windows' designed sans-serif font ("MS Sans Serif") at the given size, falling back to
// DejaVu Sans or any sans-serif where it is not installed (as on Linux).
QFont DesignSansFont(double points);

// The font of every dialog and message box: the designed sans serif at 8 points.
QFont DialogFont();

} // namespace orvel
