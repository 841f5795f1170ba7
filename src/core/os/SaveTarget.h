#pragma once
#include <string>

namespace orvel::os {

// Whether a save at path could work, looked at before a run rather than after it.
struct SaveTargetCheck {
    enum class Problem {
        None,
        FolderUntrusted,    // the default place's folder is one that culprit lets others change
        FolderUnopenable,   // the default place's folder exists but cannot be opened (error)
        FolderCannotBeMade, // the default place's folder is missing and cannot be made (error)
        UnsafeLink,         // a link that another user planted in a shared folder
        PathFailed,         // the way to the file fails (error; ENOENT: its folder is missing)
        NotRegular,         // a FIFO, a device, a folder
        NotWritable,        // neither the file nor its folder may be written (error)
        DanglingLink,       // a link that leads to no file
    };
    Problem problem = Problem::None;
    int error = 0;
    std::string culprit;
};

// In the default place (defaultPlace) the folder is made when missing, and must be one that no
// other user controls.
SaveTargetCheck CheckSaveTarget(const std::string& path, bool defaultPlace);

} // namespace orvel::os
