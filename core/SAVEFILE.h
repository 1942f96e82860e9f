// Saving a file of the game folder whole (the hall of fame, the settings,
// the history): it is written to a temporary file of its own first, which
// takes the real file's name in one step only once all of it has been
// written, so a save cut short leaves the old file as it was. The caller
// holds the folder's lock (dos::lock_directory) from before it reads what
// it saves until the save is finished.
#pragma once

#include "vga/DOSAPI.h"

namespace brelk {

// Creates the temporary file `Temp` new, for writing in text or binary mode:
// never through a link, never into a file it did not make. A file or a link
// of that name is what a run that ended during its save left (no other save
// writes it while the caller holds the lock) and is removed first; anything
// else there (a folder, a FIFO, a file that cannot be removed) is moved
// aside to a free name, NAME.T01 to NAME.T99, said on standard error, so it
// never stands in the way of every later save. NULL when it cannot be made.
dos::FILE* OpenSave(const char* Temp, BOOL Binary);
// Closes the save made by OpenSave; if all of it was `Written` and closed
// well, `Temp` takes the name `Name` in one step and the result is TRUE;
// otherwise `Temp` is removed and the old file stays.
BOOL FinishSave(dos::FILE* File, BOOL Written, const char* Temp, const char* Name);
// Whether something stands at `Name` that the game does not keep: a folder,
// a FIFO or a device, a dangling link, a link it does not follow, a file it
// may not read. Asked only once something went wrong: each question is a
// DOS call.
BOOL CannotKeep(const char* Name);
// One line on standard error, after the screen has said it.
void TellStandardError(const char* Line);

}  // namespace brelk
