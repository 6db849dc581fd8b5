#pragma once
// The folder the program was meant to start in. A shortcut names its "Start in" folder, and
// where that folder is gone (removed, or a Documents folder not there yet), the system starts
// the program somewhere else (the folder of whatever started it), and a new empty data file
// would appear there without a word while the user's own folder stays missing.

#include <string>

namespace velstrom {

struct StartFolderCheck {
    // False: the folder is missing and could not be made; the program must not start elsewhere.
    bool usable = true;
    // What the user is told; empty where nothing was amiss.
    std::string notice;
};

// Where the system tells what started the program and its start folder is missing, makes the
// folder (with the folders above it) and makes it the working folder. Windows: the shortcut
// that the shell names in the start-up information (STARTF_TITLEISLINKNAME), its working
// directory. POSIX: nothing to do; the launcher makes the folder itself.
StartFolderCheck restoreStartFolder();

} // namespace velstrom
