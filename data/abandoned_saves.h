#pragma once
// What saves that never finished left behind: a save killed mid-way leaves its temporary file,
// up to the size of the whole data file, until something removes it.

namespace velstrom {

// Removes the temporary files of saves of the data file and of its side files whose process
// has certainly ended (writerHasEnded): in the working folder, in the user's home folder (side
// files only), and beside the file that a data file kept elsewhere through a link leads to.
// Temporary files of a save that still runs, and every other file, are left.
void removeAbandonedSaves();

} // namespace velstrom
