#pragma once
// What the window manager may do with the program's dialogs.
class QWidget;

namespace orvel {

// The dialog comes back at once whenever it is minimised. The dialogs ask for a frame with a
// close box only (no minimise, no maximise button), but some window managers offer minimise
// anyway; a minimised modal dialog without a task-bar entry would leave the program running
// with nothing on the screen and no way back to it.
void KeepFromMinimising(QWidget* dialog);

} // namespace orvel
