// The host's keeper of the game folder (pc::FolderKeeper) is told of the
// folder's lock and of each file the program changes there, in order, and
// of nothing the program only reads or fails to change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos_services.h"
#include "pc/folder_keeper.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Puts all three kinds of call in one list of strings, so a single comparison checks their order,
// their names and that nothing extra was told.
class Recorder final : public pc::FolderKeeper {
 public:
  void locked() override { calls.push_back("locked"); }
  void changed(const std::string& name) override { calls.push_back("changed " + name); }
  void unlocking() override { calls.push_back("unlocking"); }
  std::vector<std::string> calls;
};

struct FolderKeeperTest : ::testing::Test {
  // The keeper is registered in the body because it is declared last: only there are both it and
  // the machine constructed.
  FolderKeeperTest() : m(config_for(folder.path())), scope(m) { m.dos().files().set_folder_keeper(&keeper); }
  static pc::MachineConfig config_for(const fs::path& dir) {
    pc::MachineConfig config;
    config.directory = dir;
    return config;
  }
  // Must stay declared before the machine, whose configuration takes this folder's path during
  // initialisation.
  test_support::ScratchDir folder;
  pc::Machine m;
  pc::MachineScope scope;
  Recorder keeper;
};

TEST_F(FolderKeeperTest, ASaveUnderTheLockIsToldInOrder) {
  // Written through the host's own stream, not the PC's DOS calls, so this setup adds nothing to
  // the list.
  std::ofstream(folder.path() / "HI_SCORE.DAT") << "old\r\n";
  ASSERT_EQ(dos::lock_directory(), 0);
  dos::FILE* in = dos::fopen("hi_score.dat", "r");  // read only: no change
  ASSERT_NE(in, nullptr);
  dos::fclose(in);
  dos::FILE* out = dos::fopen("HI_SCORE.TMP", "wx");
  ASSERT_NE(out, nullptr);
  dos::fputs("new\n", out);
  dos::fclose(out);
  // The target already exists, so this rename replaces it; the change is told under the new name,
  // just before the unlocking.
  ASSERT_EQ(dos::rename("HI_SCORE.TMP", "HI_SCORE.DAT"), 0);
  dos::unlock_directory();
  EXPECT_EQ(keeper.calls, (std::vector<std::string>{"locked", "changed HI_SCORE.TMP", "changed HI_SCORE.TMP",
                                                    "changed HI_SCORE.DAT", "unlocking"}));
}

// No lock is taken here: changes are told without one, and the list holds no "locked" or
// "unlocking".
TEST_F(FolderKeeperTest, RemovingAndAppendingAreChangesAndFailuresAreNot) {
  std::ofstream(folder.path() / "STATS.CSV") << "date\r\n";
  // Nothing is written before the close, yet opening to append still counts as one change; the
  // successful remove below gives the second.
  dos::FILE* f = dos::fopen("STATS.CSV", "a");
  ASSERT_NE(f, nullptr);
  dos::fclose(f);
  EXPECT_NE(dos::remove("NOSUCH.TMP"), 0);
  EXPECT_NE(dos::rename("NOSUCH.TMP", "OTHER.DAT"), 0);
  EXPECT_EQ(dos::fopen("NOSUCH.DAT", "r"), nullptr);
  EXPECT_EQ(dos::remove("STATS.CSV"), 0);
  EXPECT_EQ(keeper.calls, (std::vector<std::string>{"changed STATS.CSV", "changed STATS.CSV"}));
}

}  // namespace
