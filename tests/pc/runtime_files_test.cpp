// The runtime's text streams on the PC's current directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pc/dos_services.h"
#include "pc/folder_index.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kSomeoneElse = 65534;

// The bits of a host file, as lstat has them.
unsigned bits(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

// Makes `path` (a link itself, not what it leads to) belong to another
// user; false where this user cannot (only root gives files away).
bool give_away(const fs::path& path) {
  return ::geteuid() == 0 && ::lchown(path.c_str(), kSomeoneElse, kSomeoneElse) == 0;
}

// A file that belongs to another user: made and given away by root, else
// one of the system's (which an ordinary user does not own).
fs::path others_file(const fs::path& made) {
  if (::geteuid() != 0) return "/etc/passwd";
  std::ofstream(made) << "private\n";
  fs::permissions(made, fs::perms::owner_read | fs::perms::owner_write);
  give_away(made);
  return made;
}

// Runs the dos:: file calls on a real scratch folder and compares them with the raw bytes on the
// host, so that newline translation, name matching and buffering become visible. Tests prepare
// files with write_host, work through the runtime, then look with read_host; what the runtime
// wrote is expected there once the stream is closed or the program has exited.
struct RuntimeFilesTest : ::testing::Test {
  // Members are built in the order they are declared, so the folder and dir exist before
  // config_for uses them, and the machine before its scope.
  RuntimeFilesTest() : m(config_for(dir)), scope(m) {}

  static pc::MachineConfig config_for(const fs::path& dir) {
    // The subfolder serves the tests that need a name which is a folder, not a file.
    fs::create_directories(dir / "inner");
    pc::MachineConfig config;
    config.directory = dir;
    return config;
  }
  void write_host(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR and LF as given; the temporary stream closes at the end of the
    // statement, so the bytes are there for the next call.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string read_host(const std::string& name) { return test_support::read_file(dir / name); }

  test_support::ScratchDir folder;
  fs::path dir = folder.path();
  pc::Machine m;
  pc::MachineScope scope;
};

TEST_F(RuntimeFilesTest, WritingInTextModeTurnsLfIntoCrLf) {
  dos::FILE* f = dos::fopen("HI_SCORE.DAT", "w");
  ASSERT_NE(f, nullptr);
  dos::fprintf(f, "%s %ld\n", "ANNA", 12345L);
  dos::fputs("BOB\n", f);
  // A newline written as a single character is translated as well, which gives the last CR LF.
  dos::fputc('\n', f);
  EXPECT_EQ(dos::fclose(f), 0);
  EXPECT_EQ(read_host("HI_SCORE.DAT"), "ANNA 12345\r\nBOB\r\n\r\n");
}

TEST_F(RuntimeFilesTest, ReadingInTextModeTurnsCrLfIntoLfAndStopsAtCtrlZ) {
  // The escape ends before the first Z, which is no hex digit: byte 1A, then three letters that
  // text mode must not deliver.
  write_host("lev1.dat", "AB\r\nC\rD\r\n\x1AZZZ");
  dos::FILE* f = dos::fopen("lev1.dat", "r");
  ASSERT_NE(f, nullptr);
  char c = 0;
  // Unlike most conversions, %c does not skip white space, so the line ends are collected too.
  std::string chars;
  while (dos::fscanf(f, "%c", &c) == 1) chars += c;
  EXPECT_EQ(chars, "AB\nC\rD\n");  // a lone CR stays
  EXPECT_TRUE(dos::feof(f));
  dos::fclose(f);

  f = dos::fopen("lev1.dat", "rb");
  ASSERT_NE(f, nullptr);
  char line[16];
  ASSERT_NE(dos::fgets(line, sizeof line, f), nullptr);
  // Binary mode leaves the CR in place; fgets stops after the LF.
  EXPECT_STREQ(line, "AB\r\n");
  dos::fclose(f);
}

TEST_F(RuntimeFilesTest, TextRoundTripThroughFgetsAndFscanf) {
  dos::FILE* f = dos::fopen("scores", "w");
  ASSERT_NE(f, nullptr);
  // About 6.7 KB in all, enough for names and numbers to fall across the edges of a small buffer.
  for (int i = 0; i < 500; ++i) dos::fprintf(f, "NAME%d %d\n", i, i * 7);
  dos::fclose(f);
  f = dos::fopen("scores", "r");
  ASSERT_NE(f, nullptr);
  char name[32];
  int score = 0;
  for (int i = 0; i < 500; ++i) {
    // The width of 31 leaves room for the terminating zero; %s first skips the newline that the
    // previous %d left unread.
    ASSERT_EQ(dos::fscanf(f, "%31s %d", name, &score), 2);
    EXPECT_EQ(name, "NAME" + std::to_string(i));
    EXPECT_EQ(score, i * 7);
  }
  // No further %s follows the last score, so its newline is still in the stream.
  EXPECT_EQ(dos::fgetc(f), '\n');
  EXPECT_EQ(dos::fgetc(f), EOF);
  dos::fclose(f);
}

TEST_F(RuntimeFilesTest, NamesOutsideTheFolderAreRejected) {
  write_host("inner/x", "secret");
  // A parent path, a subfolder with either slash, a drive prefix, the dot names, an empty name and
  // a folder; inner/x is refused although it exists.
  for (const char* name : {"../escape", "inner/x", "inner\\x", "c:x", "..", ".", "", "inner"}) {
    EXPECT_EQ(dos::fopen(name, "r"), nullptr) << name;
    EXPECT_EQ(dos::fopen(name, "w"), nullptr) << name;
  }
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape"));
  EXPECT_EQ(dos::fopen("missing.dat", "r"), nullptr);
  EXPECT_EQ(dos::fopen("x", "q"), nullptr);
}

TEST_F(RuntimeFilesTest, ExistingFilesMatchWithoutRegardToCaseNewOnesKeepTheirName) {
  write_host("HI_SCORE.DAT", "X\r\n");
  dos::FILE* f = dos::fopen("hi_score.dat", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fgetc(f), 'X');
  dos::fclose(f);
  // Appending under another spelling must extend the existing file, not create a second one beside
  // it.
  f = dos::fopen("Hi_Score.Dat", "a");
  ASSERT_NE(f, nullptr);
  dos::fputs("Y\n", f);
  dos::fclose(f);
  EXPECT_EQ(read_host("HI_SCORE.DAT"), "X\r\nY\r\n");
  f = dos::fopen("New.Txt", "w");
  ASSERT_NE(f, nullptr);
  dos::fclose(f);
  EXPECT_TRUE(fs::exists(dir / "New.Txt"));
}

TEST_F(RuntimeFilesTest, ExitFlushesOpenFilesAnAbnormalEndDiscardsTheirBuffers) {
  dos::FILE* kept = dos::fopen("kept", "w");
  ASSERT_NE(kept, nullptr);
  dos::fputs("saved\n", kept);
  // The program's end arrives as an exception; the stream was never closed, so only the flush in
  // exit can have written the text.
  EXPECT_THROW(dos::exit(0), pc::ProgramTerminated);
  EXPECT_EQ(read_host("kept"), "saved\r\n");

  // The first machine's program has ended, so a second one on the same folder plays the abnormal
  // end; the inner scope makes it current.
  pc::Machine other(config_for(dir));
  pc::MachineScope other_scope(other);
  other.set_output(nullptr, nullptr);
  dos::FILE* lost = dos::fopen("lost", "w");
  ASSERT_NE(lost, nullptr);
  dos::fputs("buffered\n", lost);
  EXPECT_THROW(dos::assertion_failed("x", "TEST", 1), pc::ProgramTerminated);
  // Opening for writing created the file, but the text was still in the buffer and is dropped.
  EXPECT_EQ(read_host("lost"), "");
}

TEST_F(RuntimeFilesTest, RenameReplacesAnExistingFileInOneStepAndRemoveDeletes) {
  write_host("HI_SCORE.DAT", "old\r\n");
  write_host("hi_score.tmp", "new\r\n");
  // Names match without regard to case: the existing target keeps its name.
  EXPECT_EQ(dos::rename("HI_SCORE.TMP", "hi_score.dat"), 0);
  EXPECT_EQ(read_host("HI_SCORE.DAT"), "new\r\n");
  EXPECT_FALSE(fs::exists(dir / "hi_score.tmp"));
  EXPECT_FALSE(fs::exists(dir / "hi_score.dat"));

  // A new name is created as given.
  EXPECT_EQ(dos::rename("HI_SCORE.DAT", "Fame.Dat"), 0);
  EXPECT_EQ(read_host("Fame.Dat"), "new\r\n");

  // Failures: no such file, a file over a folder or a folder over a file, a
  // name outside the folder.
  EXPECT_EQ(dos::rename("missing", "other"), -1);
  EXPECT_FALSE(fs::exists(dir / "other"));
  EXPECT_EQ(dos::rename("Fame.Dat", "inner"), -1);
  EXPECT_EQ(dos::rename("inner", "fame.dat"), -1);
  EXPECT_EQ(dos::rename("Fame.Dat", "../escape"), -1);
  EXPECT_EQ(read_host("Fame.Dat"), "new\r\n");
  // A folder moves only to a name nothing has, whole.
  write_host("inner/kept", "k");
  EXPECT_EQ(dos::rename("inner", "Aside"), 0);
  EXPECT_EQ(read_host("Aside/kept"), "k");

  EXPECT_EQ(dos::remove("fame.dat"), 0);
  EXPECT_FALSE(fs::exists(dir / "Fame.Dat"));
  EXPECT_EQ(dos::remove("fame.dat"), -1);
  EXPECT_EQ(dos::remove("aside"), -1);
  EXPECT_TRUE(fs::is_directory(dir / "Aside"));
}

TEST_F(RuntimeFilesTest, AReadOnlyFileOrFolderIsNeitherWrittenNorReplacedForAnyUser) {
  // The owner's write permission is the read-only attribute, kept for root
  // too (who would otherwise write through it).
  write_host("HI_SCORE.DAT", "kept\r\n");
  write_host("HI_SCORE.TMP", "new\r\n");
  fs::permissions(dir / "HI_SCORE.DAT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(dos::fopen("HI_SCORE.DAT", "w"), nullptr);
  EXPECT_EQ(dos::fopen("HI_SCORE.DAT", "a"), nullptr);
  EXPECT_EQ(dos::fopen("HI_SCORE.DAT", "r+"), nullptr);
  // The folder is still writable here, so a plain POSIX rename would replace the file; the
  // target's own attribute has to stop it.
  EXPECT_EQ(dos::rename("HI_SCORE.TMP", "HI_SCORE.DAT"), -1);
  EXPECT_EQ(dos::remove("HI_SCORE.DAT"), -1);
  EXPECT_EQ(read_host("HI_SCORE.DAT"), "kept\r\n");
  dos::FILE* read = dos::fopen("HI_SCORE.DAT", "r");
  ASSERT_NE(read, nullptr) << "it still reads";
  dos::fclose(read);

  // A read-only folder: no new file in it, none renamed or removed; an
  // existing writable file can still be written in place.
  fs::permissions(dir / "HI_SCORE.DAT", fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(dos::fopen("NEW.DAT", "w"), nullptr);
  EXPECT_EQ(dos::rename("HI_SCORE.TMP", "HI_SCORE.DAT"), -1);
  EXPECT_EQ(dos::remove("HI_SCORE.TMP"), -1);
  // Writing in place changes no folder entry, so the folder's attribute does not matter.
  dos::FILE* write = dos::fopen("HI_SCORE.TMP", "w");
  EXPECT_NE(write, nullptr);
  if (write) dos::fclose(write);
  // Restored before the fixture goes, as files cannot be deleted from a read-only folder. The
  // check above is an EXPECT so that a failure still gets here.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_FALSE(fs::exists(dir / "NEW.DAT"));
  EXPECT_EQ(read_host("HI_SCORE.DAT"), "kept\r\n");
}

TEST_F(RuntimeFilesTest, ExclusiveCreationTakesNoExistingNameAndRemoveTakesALinkNotItsTarget) {
  // Beside the scratch folder, not in it, so the test deletes it itself; the scratch folder's name
  // keeps it distinct.
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  std::ofstream(outside) << "elsewhere";
  write_host("OLD.TMP", "left behind");
  fs::create_symlink(outside, dir / "LINK.TMP");
  fs::create_symlink("nowhere", dir / "DANGLING.TMP");
  for (const char* name : {"OLD.TMP", "old.tmp", "LINK.TMP", "DANGLING.TMP", "inner"})
    EXPECT_EQ(dos::fopen(name, "wx"), nullptr) << name;
  EXPECT_EQ(test_support::read_file(outside), "elsewhere");
  // An open that followed the dangling link would have created its target.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));

  // A new name is created, and written as any text file.
  dos::FILE* f = dos::fopen("NEW.TMP", "wx");
  ASSERT_NE(f, nullptr);
  dos::fputs("new\n", f);
  dos::fclose(f);
  EXPECT_EQ(read_host("NEW.TMP"), "new\r\n");

  // Removing a link removes the link, dangling or not; the file it pointed
  // to stays.
  EXPECT_EQ(dos::remove("link.tmp"), 0);
  EXPECT_EQ(dos::remove("DANGLING.TMP"), 0);
  // symlink_status looks at the link itself; a plain exists follows it and would call a dangling
  // link absent even if it were still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "LINK.TMP")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "DANGLING.TMP")));
  EXPECT_EQ(test_support::read_file(outside), "elsewhere");
  fs::remove(outside);
}

TEST_F(RuntimeFilesTest, NamesMatchWithoutRegardToCaseAsTheFolderChangesEitherWay) {
  // The folder as it stands long after its last change, so that what is
  // read of it is kept between opens.
  const auto settle = [&] {
    // Leaves the access time alone and sets the modification time one hour back.
    const timespec long_ago[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), long_ago, 0), 0);
  };
  const auto first_char = [](const char* name) {
    dos::FILE* f = dos::fopen(name, "r");
    // Longer than one character, so it cannot be mistaken for a file's content.
    if (!f) return std::string("(none)");
    const int c = dos::fgetc(f);
    dos::fclose(f);
    return std::string(1, static_cast<char>(c));
  };
  write_host("Fame.Dat", "A");
  settle();
  EXPECT_EQ(first_char("FAME.DAT"), "A");
  // A failed lookup must not be remembered past the next change: the same name is found below once
  // the file exists.
  EXPECT_EQ(first_char("LEV1.DAT"), "(none)");

  // Changes made behind the program's back are seen at the next open.
  write_host("lev1.dat", "L");
  EXPECT_EQ(first_char("LEV1.DAT"), "L");
  fs::remove(dir / "Fame.Dat");
  // Same name in other case and with other content: B shows that the new file was opened, not a
  // remembered spelling.
  write_host("fAME.dAT", "B");
  EXPECT_EQ(first_char("FAME.DAT"), "B");

  // And the program's own: a file it makes, renames and removes.
  settle();
  dos::FILE* f = dos::fopen("Made.Tmp", "wx");
  ASSERT_NE(f, nullptr);
  dos::fputs("M", f);
  dos::fclose(f);
  EXPECT_EQ(first_char("MADE.TMP"), "M");
  EXPECT_EQ(dos::rename("made.tmp", "Kept.Dat"), 0);
  EXPECT_EQ(first_char("MADE.TMP"), "(none)");
  EXPECT_EQ(first_char("KEPT.DAT"), "M");
  EXPECT_EQ(dos::remove("kept.dat"), 0);
  EXPECT_EQ(first_char("KEPT.DAT"), "(none)");
  EXPECT_EQ(first_char("FAME.DAT"), "B");
}

// What stands at a game file's name, and whether it opens: only a regular
// file, or a link where the link and its file are the player's. A name
// that does not open says whether anything has it (errno ENOENT or not),
// and nothing waits on a FIFO.
TEST_F(RuntimeFilesTest, OnlyAFileOrThePlayersOwnLinkToTheirFileOpens) {
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  const fs::path foreign = dir.parent_path() / (dir.filename().string() + "-foreign");
  std::ofstream(outside) << "mine\n";
  struct Case {
    const char* name;
    std::function<bool(const fs::path&)> make;  // false: cannot be made by this user
    bool opens;
  };
  const Case cases[] = {
      {"a file", [&](const fs::path& p) { return !!(std::ofstream(p) << "mine\n"); }, true},
      {"my link to my file", [&](const fs::path& p) { fs::create_symlink(outside, p); return true; }, true},
      {"my link to another's file", [&](const fs::path& p) { fs::create_symlink(others_file(foreign), p); return true; },
       false},
      {"another's link to my file",
       [&](const fs::path& p) {
         fs::create_symlink(outside, p);
         return give_away(p);
       },
       false},
      {"a dangling link", [&](const fs::path& p) { fs::create_symlink("nowhere", p); return true; }, false},
      {"a link to a folder", [&](const fs::path& p) { fs::create_symlink(dir / "inner", p); return true; }, false},
      {"a folder", [&](const fs::path& p) { return fs::create_directory(p); }, false},
      {"a FIFO", [&](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, false},
      {"a device", [&](const fs::path& p) { fs::create_symlink("/dev/zero", p); return true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / "STATS.CSV";
    fs::remove(path);
    if (!c.make(path)) {
      std::printf("(not tried as this user: %s)\n", c.name);
      fs::remove(path);
      continue;
    }
    for (const char* mode : {"r", "rb", "r+", "a"}) {
      errno = 0;
      dos::FILE* f = dos::fopen("stats.csv", mode);
      EXPECT_EQ(f != nullptr, c.opens) << mode;
      if (f) {
        dos::fclose(f);
      } else {
        EXPECT_NE(errno, ENOENT) << mode << ": something has the name";
      }
    }
    fs::remove(path);
  }
  errno = 0;
  EXPECT_EQ(dos::fopen("STATS.CSV", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(test_support::read_file(outside), "mine\n");
  fs::remove(outside);
  fs::remove(foreign);
}

// A saved file takes the permission bits of the one it replaces, never
// wider; one that replaces nothing gets 0644 less the umask; while it is
// written it is its owner's alone.
TEST_F(RuntimeFilesTest, ARenamedFileKeepsThePermissionBitsOfTheOneItReplaces) {
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  struct Case {
    const char* name;
    std::function<void()> make;  // what stands at HI_SCORE.DAT
    unsigned mode_after;
  };
  const mode_t umask_before = ::umask(027);
  const Case cases[] = {
      {"nothing", [] {}, 0640},
      {"a private file", [&] { write_host("HI_SCORE.DAT", "old"); fs::permissions(dir / "HI_SCORE.DAT", fs::perms(0600)); },
       0600},
      {"a shared file", [&] { write_host("HI_SCORE.DAT", "old"); fs::permissions(dir / "HI_SCORE.DAT", fs::perms(0664)); },
       0664},
      {"my link to my private file",
       [&] {
         std::ofstream(outside) << "old";
         fs::permissions(outside, fs::perms(0600));
         fs::create_symlink(outside, dir / "HI_SCORE.DAT");
       },
       0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    dos::FILE* f = dos::fopen("HI_SCORE.TMP", "wx");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(bits(dir / "HI_SCORE.TMP"), 0600u);
    dos::fputs("new\n", f);
    dos::fclose(f);
    EXPECT_EQ(dos::rename("HI_SCORE.TMP", "HI_SCORE.DAT"), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "HI_SCORE.DAT")));
    EXPECT_EQ(read_host("HI_SCORE.DAT"), "new\r\n");
    EXPECT_EQ(bits(dir / "HI_SCORE.DAT"), c.mode_after);
    fs::remove(dir / "HI_SCORE.DAT");
  }
  ::umask(umask_before);
  EXPECT_EQ(test_support::read_file(outside), "old");  // the link was replaced, not written through
  fs::remove(outside);
}

// The file a save made is the one renamed: a link or another file put at
// its name meanwhile never takes the saved file's name, and what stands at
// the target and is not a file the program may replace is left alone.
TEST_F(RuntimeFilesTest, TheRenameMovesTheFileTheProgramMadeNeverWhatWasPutInItsPlace) {
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  std::ofstream(outside) << "outside";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> swap;  // done to HI_SCORE.TMP after it was written
  };
  const Case cases[] = {
      {"nothing: the file made is renamed", nullptr},
      {"a link to a file outside",
       [&](const fs::path& p) {
         fs::create_symlink(outside, dir / "planted");
         fs::rename(dir / "planted", p);
       }},
      {"another file", [&](const fs::path& p) {
         std::ofstream(dir / "planted") << "planted";
         fs::rename(dir / "planted", p);
       }},
  };
  // A file made by that name before, and removed behind the program's back,
  // does not stand in the way of the next one.
  dos::FILE* first = dos::fopen("HI_SCORE.TMP", "wx");
  ASSERT_NE(first, nullptr);
  dos::fclose(first);
  fs::remove(dir / "HI_SCORE.TMP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_host("HI_SCORE.DAT", "table");
    dos::FILE* f = dos::fopen("HI_SCORE.TMP", "wx");
    ASSERT_NE(f, nullptr);
    dos::fputs("new\n", f);
    dos::fclose(f);
    if (c.swap == nullptr) {
      EXPECT_EQ(dos::rename("HI_SCORE.TMP", "HI_SCORE.DAT"), 0);
      EXPECT_EQ(read_host("HI_SCORE.DAT"), "new\r\n");
      continue;
    }
    c.swap(dir / "HI_SCORE.TMP");
    EXPECT_EQ(dos::rename("HI_SCORE.TMP", "HI_SCORE.DAT"), -1);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "HI_SCORE.DAT")));
    EXPECT_EQ(read_host("HI_SCORE.DAT"), "table");
    EXPECT_EQ(dos::remove("HI_SCORE.TMP"), 0);
  }
  EXPECT_EQ(test_support::read_file(outside), "outside");

  // Targets that are left alone.
  const Case targets[] = {
      {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"another's link", [&](const fs::path& p) {
         fs::create_symlink(outside, p);
         if (!give_away(p)) {
           fs::remove(p);
           fs::create_symlink(others_file(dir.parent_path() / (dir.filename().string() + "-foreign")), p);
         }
       }},
  };
  for (const Case& c : targets) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "HI_SCORE.DAT");
    c.swap(dir / "HI_SCORE.DAT");
    const auto before = fs::symlink_status(dir / "HI_SCORE.DAT").type();
    write_host("HI_SCORE.TMP", "new");
    EXPECT_EQ(dos::rename("HI_SCORE.TMP", "HI_SCORE.DAT"), -1);
    EXPECT_EQ(fs::symlink_status(dir / "HI_SCORE.DAT").type(), before);
    fs::remove(dir / "HI_SCORE.TMP");
    fs::remove(dir / "HI_SCORE.DAT");
  }
  EXPECT_EQ(test_support::read_file(outside), "outside");
  fs::remove(outside);
  fs::remove(dir.parent_path() / (dir.filename().string() + "-foreign"));
}

// The folder's times stand for the index only when its last change lies
// well before they were taken, after the program's own change as after a
// reading: another program's change within the same step of the clock
// would leave them as they were.
TEST_F(RuntimeFilesTest, TheIndexTrustsTheFoldersTimesOnlyOnceTheFolderHasSettled) {
  const timespec long_ago[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), long_ago, 0), 0);
  pc::FolderIndex index;
  EXPECT_EQ(index.find(dir, "nosuch"), "");
  ASSERT_TRUE(index.current(dir)) << "a settled folder's reading is kept";
  write_host("Made.Tmp", "m");  // this program's change, just now
  index.changed(true, {}, "Made.Tmp");
  EXPECT_EQ(index.find(dir, "made.tmp"), "Made.Tmp");
  EXPECT_FALSE(index.current(dir)) << "times taken right after a change are not trusted";
  write_host("OTHER.DAT", "o");  // another program's, at once
  EXPECT_EQ(index.find(dir, "other.dat"), "OTHER.DAT");

  // Whatever the folder's clock: a name another program makes right after
  // one of this program's own is found at the next open.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), long_ago, 0), 0);
    const std::string n = std::to_string(i);
    EXPECT_EQ(dos::fopen(("NOSUCH" + n).c_str(), "r"), nullptr);
    dos::FILE* made = dos::fopen(("Made" + n + ".Tmp").c_str(), "wx");
    ASSERT_NE(made, nullptr);
    dos::fclose(made);
    write_host("OTHER" + n + ".DAT", "o");
    dos::FILE* other = dos::fopen(("other" + n + ".dat").c_str(), "r");
    EXPECT_NE(other, nullptr);
    if (other) dos::fclose(other);
  }
}

}  // namespace
