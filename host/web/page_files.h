// The page's files: the game folder kept in the browser's storage
// (host/web/storage.js), files fetched from the site into the page's file
// system, and the page address's query values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "pc/folder_keeper.h"

namespace host::web {

// Mounts the game folder `path` from the browser's storage; false when the
// page may not store anything (then the folder lives in memory for the
// visit, and the page says so).
bool mount_game_folder(const std::string& path);

// The game folder's keeper for the machine's file services: the folder's
// lock is the page's lock across tabs, and what the program changes is
// stored (host/web/storage.js).
class StoredFolder final : public pc::FolderKeeper {
 public:
  void locked() override;
  void changed(const std::string& name) override;
  void unlocking() override;
};

// Fetches `url` into the file `path`, refusing a file of more than
// `most_bytes`: "" on success, else what went wrong, in words.
std::string load_file(const std::string& url, const std::string& path, std::size_t most_bytes);

// A query value of the page's address.
struct QueryValue {
  bool present = false;
  std::string value;    // when present and readable
  std::string problem;  // when present and refused (a NUL, or bytes that are not UTF-8)
};
QueryValue query(const std::string& name);

// Shows `text` on the page's status line.
void say(const std::string& text);

}  // namespace host::web
