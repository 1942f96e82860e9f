#include "host/web/page_files.h"

#include <vector>

extern "C" {
// Mounts the game folder `path` from the browser's storage: 1, or 0 when
// the page may not store anything (then the folder lives in memory). (An
// Asyncify import.)
int web_mount_game_folder(const char* path);
// Waits until the page holds the game folder's lock across tabs and has
// read back what other tabs stored. (An Asyncify import.)
void web_folder_lock();
// The program changed the file `name` of the game folder: it is stored.
void web_folder_changed(const char* name);
// The program lets the game folder's lock go: what it changed is stored first.
void web_folder_unlock();
// Fetches `url` into the file `path`: 0; the HTTP status; -1 when the
// request failed; -2 when the file is larger than `most_bytes`. (An
// Asyncify import.)
int web_load_file(const char* url, const char* path, double most_bytes);
// The page address's query parameter `name`: its length in UTF-8, written
// into the buffer when it fits; -1 when the address has none; -2 when its
// value holds a NUL or bytes that are not UTF-8.
int web_query(const char* name, char* value, int value_size);
// Shows the UTF-8 `text` on the page's status line.
void web_say(const char* text);
}

namespace host::web {

bool mount_game_folder(const std::string& path) { return web_mount_game_folder(path.c_str()) != 0; }

void StoredFolder::locked() { web_folder_lock(); }
void StoredFolder::changed(const std::string& name) { web_folder_changed(name.c_str()); }
void StoredFolder::unlocking() { web_folder_unlock(); }

std::string load_file(const std::string& url, const std::string& path, std::size_t most_bytes) {
  const int status = web_load_file(url.c_str(), path.c_str(), static_cast<double>(most_bytes));
  switch (status) {
    case 0:
      return "";
    case -1:
      return "the request failed";
    case -2:
      return "it is larger than " + std::to_string(most_bytes) + " bytes";
    default:
      return "the server answered " + std::to_string(status);
  }
}

QueryValue query(const std::string& name) {
  std::vector<char> buffer(256);
  for (;;) {
    const int n = web_query(name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    if (n == -1) return {};
    if (n == -2) return {true, "", "holds a NUL or bytes that are not UTF-8"};
    if (static_cast<std::size_t>(n) < buffer.size()) return {true, std::string(buffer.data(), static_cast<std::size_t>(n)), ""};
    buffer.resize(static_cast<std::size_t>(n) + 1);
  }
}

void say(const std::string& text) { web_say(text.c_str()); }

}  // namespace host::web
