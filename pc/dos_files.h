// DOS's files in text mode on the host folder that is the PC's current
// directory: the streams the runtime's file functions use, renaming and
// removing, and the folder's lock.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/folder_index.h"
#include "pc/folder_keeper.h"

namespace pc {

struct DosFileCookie;

class DosFiles {
 public:
  // `directory` is the PC's current directory; it outlives this object.
  explicit DosFiles(const std::filesystem::path& directory);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Opens `name` (a plain file name, no directory part; matched without
  // regard to case, as DOS does) with a C `mode` ("r", "w", "a", "r+", ...).
  // Reading turns CR LF into LF; writing turns LF into CR LF ("b" in `mode`
  // opens it unconverted). Only a regular file opens: never a folder, a
  // FIFO or a device, and a link only where the link and the file it leads
  // to both belong to the user the program runs as (so no link planted by
  // someone else in a shared folder is followed). A new file gets mode 0644
  // less the umask. "x" after "w" creates the file exclusively: the open
  // fails if anything has the name already, a file, a folder or a link
  // (dangling or not), so it never writes through a link or into another
  // program's file; such a file is its owner's alone (0600) until it is
  // renamed. Returns a host stream that the runtime's stream functions use,
  // or nullptr with errno ENOENT when nothing has the name, another value
  // when something does that is not opened (EEXIST for "x").
  std::FILE* open_file(const char* name, const char* mode);
  int close_file(std::FILE* stream);
  // Renames the file `from` to `to`, replacing a file `to` in one step, so
  // that `to` is at every moment either the old file or the whole new one;
  // the new contents are on the disk before the name moves. The file moved
  // is checked on its descriptor, never through a link: a file made with
  // "wx" is the very file made, and a link put at its name is never what
  // takes the new name. The file takes the permission bits of the one it
  // replaces (a file made with "wx" and replacing none: 0644 less the
  // umask). What `to` may be is what open_file may write: a file that is
  // not read-only, or the user's own link to one, which is replaced
  // itself. A link at `from` never moves; anything else but a file (a
  // folder, a FIFO) only moves to a name nothing has, unless the program
  // made a file of that name to rename. Plain file names only, as for
  // open_file. True on success.
  bool rename_file(const char* from, const char* to);
  // Deletes the file `name`; a link of that name is deleted itself, never
  // what it points to. True on success.
  bool remove_file(const char* name);
  // The current directory's lock, for a program that reads, changes and
  // replaces files there while other programs may do the same: it waits
  // while another program (or another machine of this one) holds it. The
  // lock is the host's advisory lock on the folder, so it leaves no file
  // behind and goes with the process that held it, however that ends.
  // False when the folder cannot be locked (the caller goes on unlocked).
  bool lock_directory();
  void unlock_directory();
  // The host's keeper of the folder, told of the lock and of every file
  // the program changes there (none: the folder is all there is).
  void set_folder_keeper(FolderKeeper* keeper) { folder_keeper_ = keeper; }
  // Exit processing: flushes and closes every file the program left open.
  void close_all_files();
  // Abnormal termination: closes every file without writing buffered data.
  void discard_all_files();
  // The host file that `name` opens: an existing file matched without regard
  // to case (the name as given first, so that only a name with no entry of
  // its own spelling reads the folder), else the name as given in the
  // current directory; empty for a name that is not a plain file name.
  std::filesystem::path host_path(const char* name) const;

 private:
  struct OpenFile {
    std::FILE* stream;
    DosFileCookie* cookie;
    std::string name;  // in the folder
    bool writes;       // opened for writing: its closing changes the folder
  };
  void tell_changed(const std::filesystem::path& path) const {
    if (folder_keeper_) folder_keeper_->changed(path.filename().string());
  }
  // A file made with "wx", by the descriptor kept of it until it is renamed
  // or removed.
  struct MadeFile {
    std::filesystem::path path;
    int fd;
  };

  void forget_made(const std::filesystem::path& path);

  const std::filesystem::path& directory_;
  std::vector<OpenFile> open_files_;
  std::vector<MadeFile> made_;
  int directory_lock_ = -1;  // the folder's descriptor while the lock is held
  mutable FolderIndex folder_index_;
  FolderKeeper* folder_keeper_ = nullptr;
};

}  // namespace pc
