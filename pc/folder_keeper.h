// What a host keeps of the game folder beyond the folder itself. The page
// keeps the folder in the browser's storage, which other tabs share: the
// runtime's file services tell it when the program takes the folder's
// lock, changes a file there and lets the lock go, so that it reads back
// what others stored before the program reads, and stores what the
// program changed.
#pragma once

#include <string>

namespace pc {

class FolderKeeper {
 public:
  virtual ~FolderKeeper() = default;
  // The program holds the folder's lock: the folder is brought up to date
  // before the program reads it.
  virtual void locked() = 0;
  // The program has written (and closed), renamed or removed the file
  // `name` of the folder (its name in the folder, as the host spells it).
  virtual void changed(const std::string& name) = 0;
  // The program lets the folder's lock go: what changed under it is kept.
  virtual void unlocking() = 0;
};

}  // namespace pc
