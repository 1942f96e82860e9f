#include "pc/folder_index.h"

#include <cctype>
#include <ctime>
#include <system_error>

namespace pc {

namespace {

std::string folded(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool same_folder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && same_time(a.st_mtim, b.st_mtim) &&
         same_time(a.st_ctim, b.st_ctim);
}

// A folder's times come from a clock that may step only every few
// milliseconds, so a change made in the same step as the reading would
// leave them as they were. A reading is trusted only when the folder last
// changed well before it: any later change then shows in the times.
constexpr long kSettledNanos = 50'000'000;

bool settled(const struct stat& folder) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age = (static_cast<long long>(now.tv_sec) - folder.st_mtim.tv_sec) * 1'000'000'000LL +
                        (now.tv_nsec - folder.st_mtim.tv_nsec);
  return age > kSettledNanos;
}

}  // namespace

bool FolderIndex::current(const std::filesystem::path& folder) const {
  if (!valid_ || folder != folder_) return false;
  struct stat now {};
  return ::stat(folder.c_str(), &now) == 0 && same_folder(now, times_);
}

void FolderIndex::read(const std::filesystem::path& folder) {
  names_.clear();
  folder_ = folder;
  struct stat before {}, after {};
  const bool known = ::stat(folder.c_str(), &before) == 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    names_[folded(entry)].insert(entry);
  }
  // Kept only if the folder stood still while it was read, and long enough
  // before it for a later change to show.
  valid_ = !ec && known && ::stat(folder.c_str(), &after) == 0 && same_folder(before, after) && settled(before);
  times_ = before;
}

void FolderIndex::record_times() {
  // As for a reading: the times just recorded stand for the index only if
  // the folder's last change was well before them, else another program's
  // change in the same step of the clock would go unseen.
  if (::stat(folder_.c_str(), &times_) != 0 || !settled(times_)) valid_ = false;
}

std::string FolderIndex::find(const std::filesystem::path& folder, std::string_view name) {
  if (!current(folder)) read(folder);
  const auto it = names_.find(folded(name));
  return it == names_.end() || it->second.empty() ? std::string() : *it->second.begin();
}

void FolderIndex::changed(bool was_current, const std::string& gone, const std::string& made) {
  if (!was_current || !valid_) {
    valid_ = false;
    return;
  }
  if (!gone.empty()) {
    const auto it = names_.find(folded(gone));
    if (it != names_.end()) it->second.erase(gone);
  }
  if (!made.empty()) names_[folded(made)].insert(made);
  record_times();
}

}  // namespace pc
