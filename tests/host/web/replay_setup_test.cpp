// A replay's folders in the page (host/web/replay_setup.h): each folder is
// made, and the first that cannot be made is named, whatever follows it.
#include "host/web/replay_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplaySetup, EveryFolderIsMade) {
  test_support::ScratchDir scratch;
  EXPECT_EQ(host::web::make_folders({scratch.path() / "replay/game", scratch.path() / "replay-input"}), "");
  EXPECT_TRUE(fs::is_directory(scratch.path() / "replay/game"));
  EXPECT_TRUE(fs::is_directory(scratch.path() / "replay-input"));
}

// A file where a folder must go: the failure is reported even when a later
// folder is made without a fault.
TEST(ReplaySetup, AFolderThatCannotBeMadeIsNamedThoughTheNextOneIsMade) {
  test_support::ScratchDir scratch;
  std::ofstream(scratch.path() / "replay") << "a file";
  const std::string problem =
      host::web::make_folders({scratch.path() / "replay/game", scratch.path() / "replay-input"});
  EXPECT_NE(problem.find("cannot make " + (scratch.path() / "replay/game").string()), std::string::npos) << problem;
}

}  // namespace
