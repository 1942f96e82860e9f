/*
 * Makes the folders in the order given and stops at the first failure, leaving those already made
 * in place.
 */
#include "host/web/replay_setup.h"

#include <system_error>

namespace host::web {

std::string make_folders(std::initializer_list<std::filesystem::path> folders) {
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot make " + folder.string() + ": " + ec.message();
  }
  return "";
}

}  // namespace host::web
