// The runtime's text streams on the PC's current directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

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
  // Both names were matched to existing files: the source to hi_score.tmp, the target to
  // HI_SCORE.DAT, which now holds the new bytes.
  EXPECT_EQ(read_host("HI_SCORE.DAT"), "new\r\n");
  EXPECT_FALSE(fs::exists(dir / "hi_score.tmp"));
  EXPECT_FALSE(fs::exists(dir / "hi_score.dat"));

  // A new name is created as given.
  EXPECT_EQ(dos::rename("HI_SCORE.DAT", "Fame.Dat"), 0);
  EXPECT_EQ(read_host("Fame.Dat"), "new\r\n");

  // Failures: no such file, a folder either side, a name outside the folder.
  EXPECT_EQ(dos::rename("missing", "other"), -1);
  EXPECT_FALSE(fs::exists(dir / "other"));
  EXPECT_EQ(dos::rename("Fame.Dat", "inner"), -1);
  EXPECT_EQ(dos::rename("inner", "x"), -1);
  EXPECT_EQ(dos::rename("Fame.Dat", "../escape"), -1);
  // None of the refused renames may have moved or changed the source.
  EXPECT_EQ(read_host("Fame.Dat"), "new\r\n");

  EXPECT_EQ(dos::remove("fame.dat"), 0);
  EXPECT_FALSE(fs::exists(dir / "Fame.Dat"));
  EXPECT_EQ(dos::remove("fame.dat"), -1);
  EXPECT_EQ(dos::remove("inner"), -1);
  EXPECT_TRUE(fs::is_directory(dir / "inner"));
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

}  // namespace
