#pragma once
// What the object-file chooser decides: the save dialog's question, what an existing file
// makes it ask, and what it stores and deletes.
#include "run/Services.h"

#include <string>

namespace orvel {

inline const std::string kObjectFileFilter = "Daten für Orvel-BS (*.dat)";
inline const std::string kOverwriteQuestion =
    "Datei existiert bereits. Vorhandene Datei neu erstellen?";

// The path with ".dat" appended when its file name has no extension at all.
std::string WithDataExtension(const std::string& path);

struct ChooserResult {
    enum class Outcome {
        Cancelled,         // the save dialog was cancelled: nothing stored, nothing touched
        QuestionCancelled, // the file exists and the question was cancelled: the same
        Stored,            // "Datei" holds the path
        NotStored,         // the store refused the path
    } outcome = Outcome::Cancelled;
    std::string path;   // the chosen path, when one was chosen
    bool asked = false; // the file existed and the question was asked
    bool deleted = false;
};

// Asks for the object file in folder, proposing the stored "Datei" (or proposedDefault), and
// stores the choice under "Datei" at once. An existing file is deleted when the user answers
// Yes (a read-only one stays, its path is stored all the same); No keeps it.
ChooserResult ChooseObjectFile(Services& services, const std::string& folder,
                               const std::string& proposedDefault);

// "Ein/Ausgabe-Datei": the chooser in the program's default folder (made first when that is
// the data folder, so that the dialog opens there), proposing the program title's file there.
ChooserResult ChooseObjectFile(Services& services);

} // namespace orvel
