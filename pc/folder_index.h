// The entries of the host folder that is the PC's current directory, by
// their names folded to lower case, for DOS's matching of file names
// without regard to case: a name with no entry of its own spelling is
// looked up here instead of reading the whole folder at every open.
//
// The index is read from the folder when first needed and read again when
// the folder has changed since (its modification or change time differs
// from the one recorded). Changes this program makes itself (a file
// created, renamed or removed) are entered as they are made, and the
// folder's new times recorded with them. Times are trusted only when the
// folder's last change lies well before the moment they were taken, after
// a reading and after a change alike: the clock behind them steps only
// every few milliseconds, and another program's change within the same
// step would leave them as they were.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace pc {

class FolderIndex {
 public:
  // The entry of `folder` that `name` matches without regard to case (the
  // first in byte order when several do); empty when none does.
  std::string find(const std::filesystem::path& folder, std::string_view name);
  // Whether the index matches `folder` as it is now: asked before a change
  // this program makes, and told to `changed` after it.
  bool current(const std::filesystem::path& folder) const;
  // This program changed the folder: `gone` is no longer an entry, `made`
  // is a new one (either may be empty). `was_current` is what `current`
  // said before the change; if false, the index is read again when next
  // needed.
  void changed(bool was_current, const std::string& gone, const std::string& made);

 private:
  void read(const std::filesystem::path& folder);
  void record_times();

  bool valid_ = false;
  std::filesystem::path folder_;
  struct stat times_ {};  // the folder when the index last matched it
  std::map<std::string, std::set<std::string>> names_;  // folded name -> the entries spelt so
};

}  // namespace pc
