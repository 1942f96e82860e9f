// The headless runner end to end, with small DOS-style test programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "host/session.h"
#include "pc/rom_data.h"
#include "pc/runtime.h"
#include "tests/host/support.h"

namespace host {
namespace {

namespace programs = host_test::programs;
using host_test::ScratchDir;
using host_test::run_command_line;

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

class Runner : public ::testing::Test {
 protected:
  // Runs `entry` headless in the scratch folder with `extra` arguments and,
  // if given, the key script `keys`.
  RunResult run(int (*entry)(), std::vector<std::string> extra = {}, const std::string& keys = {}) {
    std::vector<std::string> args = {"--headless", "--dir", scratch_.path().string(), "--rtc", "1995-06-01 12:00:00"};
    if (!keys.empty()) {
      scratch_.write("keys.txt", keys);
      args.push_back("--keys");
      args.push_back((scratch_ / "keys.txt").string());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    RunResult r;
    r.code = run_command_line(args, entry, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  ScratchDir scratch_;
};

TEST_F(Runner, ExitCodesPassThrough) {
  EXPECT_EQ(run(programs::return_seven).code, 7);
  programs::g_exit_function_ran = false;
  EXPECT_EQ(run(programs::exit_five).code, 5);
  EXPECT_TRUE(programs::g_exit_function_ran);
  // Returning from the entry is exit processing too.
  programs::g_exit_function_ran = false;
  EXPECT_EQ(run(programs::return_with_exit_function).code, 0);
  EXPECT_TRUE(programs::g_exit_function_ran);
}

TEST_F(Runner, StopAfterEndsTheProgramWith124) {
  programs::g_exit_function_ran = false;
  const RunResult r = run(programs::run_forever, {"--stop-after", "2500"});
  EXPECT_EQ(r.code, 124);
  EXPECT_EQ(r.err, "brelk-attack: stopped: the program still ran after 2500 ms of virtual time (--stop-after)\n");
}

TEST_F(Runner, DefaultTimeLimitIsTenMinutes) {
  const RunResult r = run(programs::run_forever);
  EXPECT_EQ(r.code, 124);
  EXPECT_NE(r.err.find("after 600000 ms"), std::string::npos) << r.err;
}

TEST_F(Runner, PrintsTheFinalTextScreen) {
  const RunResult r = run(programs::print_box);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "\u2554\u2550\u2550\u2557\n\u2551  \u2551  caf\u00E9\n\u255A\u2550\u2550\u255D\n");
}

TEST_F(Runner, KeysArriveAtTheirScriptedTimes) {
  programs::g_received.clear();
  const RunResult r = run(programs::collect_keys, {},
                    "100 key a\n"
                    "+50 type xY\n"
                    "+20 key F1\n"
                    "1000 key Esc\n"
                    "1200 key b\n");
  EXPECT_EQ(r.code, 6) << r.err;
  const std::vector<std::pair<int, long>> expected = {{'a', 100}, {'x', 150}, {'Y', 160}, {0, 180}, {0x3B, 180}, {27, 1000}};
  ASSERT_EQ(programs::g_received.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(programs::g_received[i].code, expected[i].first) << i;
    EXPECT_EQ(programs::g_received[i].ms, expected[i].second) << i;
  }
}

TEST_F(Runner, ControlBreakEndsTheProgram) {
  programs::g_received.clear();
  const RunResult r = run(programs::collect_keys, {}, "100 key a\n200 key Ctrl+C\n300 key Esc\n");
  EXPECT_EQ(r.code, 0) << r.err;  // the default handler of int 23h exits with 0
  EXPECT_EQ(programs::g_received.size(), 1u);
}

TEST_F(Runner, ScreenshotsAtTheModesSizeAndColours) {
  const RunResult r = run(programs::draw_beep_and_wait, {}, "50 shot early.png\n400 shot " + (scratch_ / "late.png").string() +
                                                          "\n500 key q\n");
  EXPECT_EQ(r.code, 'q') << r.err;
  // A relative path is relative to the host's working directory.
  const std::filesystem::path early = std::filesystem::current_path() / "early.png";
  const host_test::RgbImage image = host_test::read_png(scratch_ / "late.png");
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.at(0, 0), 0xAA0000u);    // colour 4 of the default palette
  EXPECT_EQ(image.at(100, 99), 0xAA0000u);
  EXPECT_EQ(image.at(0, 100), 0x0000AAu);  // colour 1
  EXPECT_EQ(image.at(319, 199), 0x0000AAu);
  EXPECT_EQ(image.at(319, 0), 0xFFFFFFu);  // colour 15
  EXPECT_EQ(host_test::read_png(early).width, 320);
  std::filesystem::remove(early);
}

TEST_F(Runner, UnwritableScreenshotStopsTheRun) {
  const RunResult r = run(programs::draw_beep_and_wait, {}, "50 shot /nonexistent/dir/x.png\n500 key q\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(host_test::line_count(r.err), 1);
  EXPECT_NE(r.err.find("cannot save the screenshot /nonexistent/dir/x.png (line 1)"), std::string::npos) << r.err;
}

TEST_F(Runner, AScreenshotsNameIsShownEscaped) {
  const RunResult r = run(programs::draw_beep_and_wait, {}, "50 shot /nonexistent/\x1b]0;x\x07.png\n500 key q\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot save the screenshot /nonexistent/\\x1b]0;x\\x07.png (line 1)"), std::string::npos)
      << r.err;
}

TEST_F(Runner, AudioIsTheSpeakersSquareWave) {
  const std::filesystem::path wav_path = scratch_ / "out.wav";
  SessionSettings settings;
  settings.machine.directory = scratch_.path();
  settings.audio = wav_path;
  settings.stop_after = 10 * pc::kNanosPerSecond;
  programs::g_divisor = 2386;
  std::ostringstream out, err;
  Session session(settings, out, err);
  ASSERT_EQ(session.run(programs::raw_tone), 0) << err.str();

  const auto& timeline = session.machine().speaker().timeline();
  ASSERT_GE(timeline.size(), 4u);
  const pc::Nanos on_at = timeline[0].at;
  EXPECT_TRUE(timeline[0].on);
  EXPECT_EQ(timeline[0].divisor, 2386u);
  const host_test::Wav wav = host_test::read_wav(wav_path);
  ASSERT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.sample_rate, 48'000);
  EXPECT_EQ(wav.bits, 16);
  // The whole run, which ended a few microseconds after 400 ms.
  EXPECT_EQ(wav.samples.size(), 19'201u);
  const auto start = static_cast<std::size_t>((static_cast<__int128>(on_at) * 48'000 + pc::kNanosPerSecond - 1) /
                                              pc::kNanosPerSecond);
  EXPECT_EQ(start, 2401u);  // 50 ms plus the port accesses that switch it on
  for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(wav.samples[i], 0) << i;
  EXPECT_EQ(wav.samples[start], 8000);
  // Rising edges one period (2386 / 1193182 s = 95.98 samples) apart.
  std::vector<std::size_t> edges;
  for (std::size_t i = start + 1; i < 12'000; ++i) {
    if (wav.samples[i] > 0 && wav.samples[i - 1] < 0) edges.push_back(i);
  }
  ASSERT_GT(edges.size(), 90u);
  const double period = 2386.0 * 48'000 / pc::kPitClockHz;
  EXPECT_NEAR(static_cast<double>(edges.back() - edges.front()) / static_cast<double>(edges.size() - 1), period, 0.01);
  EXPECT_NEAR(static_cast<double>(edges.front()), static_cast<double>(start) + period, 1.0);
  // Silent between 250 and 300 ms.
  for (std::size_t i = 12'001; i < 14'400; ++i) ASSERT_EQ(wav.samples[i], 0) << i;
}

TEST_F(Runner, SameScriptGivesTheSameFiles) {
  const std::string keys = "30 shot " + (scratch_ / "SHOT").string() + ".png\n600 key z\n";
  std::string first_png, first_wav, first_out;
  for (int i = 0; i < 2; ++i) {
    const std::string suffix = std::to_string(i);
    std::string script = keys;
    script.replace(script.find("SHOT"), 4, "shot" + suffix);
    // The second run also writes a frame trace: the trace changes nothing.
    std::vector<std::string> args = {"--audio", (scratch_ / ("out" + suffix + ".wav")).string()};
    if (i == 1) args.insert(args.end(), {"--frame-trace", (scratch_ / "frames.txt").string()});
    const RunResult r = run(programs::draw_beep_and_wait, args, script);
    EXPECT_EQ(r.code, 'z') << r.err;
    const std::string png = host_test::read_file(scratch_ / ("shot" + suffix + ".png"));
    const std::string wav = host_test::read_file(scratch_ / ("out" + suffix + ".wav"));
    EXPECT_GT(png.size(), 100u);
    EXPECT_GT(wav.size(), 48'000u);
    if (i == 0) {
      first_png = png;
      first_wav = wav;
      first_out = r.out;
    } else {
      EXPECT_EQ(png, first_png);
      EXPECT_EQ(wav, first_wav);
      EXPECT_EQ(r.out, first_out);
    }
  }
  // One line per frame at 70 Hz over the 600 ms run.
  EXPECT_NEAR(host_test::line_count(host_test::read_file(scratch_ / "frames.txt")), 600 * 70 / 1000, 2);
}

TEST_F(Runner, AShotShowsTheLastFinishedFrameNeverAPaletteUploadUnderWay) {
  // Where the upload falls is worked out from a first run; the second run
  // shoots in the middle of it and once the next frame has finished.
  ASSERT_EQ(run(programs::upload_after_retrace).code, 0);
  const pc::Nanos began = programs::g_upload_began, ended = programs::g_upload_ended;
  const pc::Nanos during = (began / pc::kNanosPerMilli + 1) * pc::kNanosPerMilli;
  ASSERT_LT(during, ended) << "a whole millisecond within the upload";
  const pc::Nanos later = during + 20 * pc::kNanosPerMilli;
  const RunResult r = run(programs::upload_after_retrace, {},
                          std::to_string(during / pc::kNanosPerMilli) + " shot " + (scratch_ / "during.png").string() +
                              "\n" + std::to_string(later / pc::kNanosPerMilli) + " shot " +
                              (scratch_ / "later.png").string() + "\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(programs::g_upload_began, began);
  const host_test::RgbImage before = host_test::read_png(scratch_ / "during.png");
  const host_test::RgbImage after = host_test::read_png(scratch_ / "later.png");
  ASSERT_EQ(before.width, 320);
  ASSERT_EQ(after.width, 320);
  // The frame before the upload, with none of it (the BIOS palette), and
  // the first frame after it, with all of it.
  const auto eight_bit = [](unsigned v) { return (v << 2) | (v >> 4); };
  int old_colours = 0, new_colours = 0;
  for (int x = 0; x < 256; ++x) {
    const auto& e = pc::default_palette()[static_cast<std::size_t>(x)];
    old_colours += before.at(x, 10) == (eight_bit(e[0]) << 16 | eight_bit(e[1]) << 8 | eight_bit(e[2]));
    new_colours += after.at(x, 10) == 0xFF0000;
  }
  EXPECT_EQ(old_colours, 256);
  EXPECT_EQ(new_colours, 256);
}

// A file the run writes that cannot be created is a file that could not be
// written (exit code 1, as when writing it fails at the end), said in one
// line before the program starts.
TEST_F(Runner, UnwritableOutputFilesAreRefusedBeforeTheStartWithExitCode1) {
  struct Case {
    const char* option;
    const char* line;
  };
  const Case cases[] = {
      {"--audio", "brelk-attack: cannot create the sound file /nonexistent/dir/out: No such file or directory\n"},
      {"--frame-trace", "brelk-attack: cannot create the frame trace /nonexistent/dir/out\n"},
      // Created, but its header cannot be written.
      {"--audio", "brelk-attack: cannot create the sound file /dev/full: cannot write the file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string path = std::string(c.line).find("/dev/full") != std::string::npos ? "/dev/full" : "/nonexistent/dir/out";
    programs::g_started = false;
    const RunResult r = run(programs::return_seven, {c.option, path});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(r.err, c.line);
  }
}

// The frame trace's pixels: one picture changes in one pixel at 100 ms, in
// each way the program can write to the screen, with the DAC and the start
// address left alone.
enum class PixelWay { kMode13Pointer, kUnchainedPlane, kTextBuffer };
PixelWay g_pixel_way = PixelWay::kMode13Pointer;
constexpr long kPixelChangeMs = 100;

int change_one_pixel() {
  dos::REGS r{};
  r.x.ax = g_pixel_way == PixelWay::kTextBuffer ? 0x0003 : 0x0013;
  dos::int86(0x10, &r, &r);
  if (g_pixel_way == PixelWay::kUnchainedPlane) {
    dos::outp(0x3C4, 0x04);  // sequencer memory mode: chain 4 off
    dos::outp(0x3C5, 0x06);
    dos::outp(0x3D4, 0x14);  // CRTC: byte addressing
    dos::outp(0x3D5, 0x00);
    dos::outp(0x3D4, 0x17);
    dos::outp(0x3D5, 0xE3);
    dos::outp(0x3C4, 0x02);  // map mask: plane 2 only
    dos::outp(0x3C5, 0x04);
  }
  dos::delay(kPixelChangeMs);
  switch (g_pixel_way) {
    case PixelWay::kMode13Pointer: dos::MK_FP(0xA000, 0)[100 * 320 + 160] = 9; break;
    case PixelWay::kUnchainedPlane: dos::pokeb(0xA000, 50 * 80 + 20, 9); break;
    case PixelWay::kTextBuffer: dos::pokeb(0xB800, 2 * 81, 'X'); break;
  }
  dos::delay(100);
  return 0;
}

TEST_F(Runner, TheFrameTraceHashesThePixelsOfEveryFrameShown) {
  const struct {
    PixelWay way;
    const char* name;
  } cases[] = {{PixelWay::kMode13Pointer, "mode 13h through a pointer"},
               {PixelWay::kUnchainedPlane, "unchained, through a plane"},
               {PixelWay::kTextBuffer, "text mode, a character"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_pixel_way = c.way;
    const std::filesystem::path trace = scratch_ / "frames.txt";
    const RunResult r = run(change_one_pixel, {"--frame-trace", trace.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each frame's registers and its pixels, before and after the change.
    std::set<std::string> registers, before, after;
    std::istringstream lines(host_test::read_file(trace));
    for (std::string line; std::getline(lines, line);) {
      long long number = 0, at = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lld %lld", &number, &at), 2) << line;
      const std::size_t registers_at = line.find(" start="), pixels_at = line.find(" pixels=");
      ASSERT_NE(registers_at, std::string::npos) << line;
      ASSERT_NE(pixels_at, std::string::npos) << line;
      if (at < 50 * pc::kNanosPerMilli) continue;  // the mode set
      registers.insert(line.substr(registers_at, pixels_at - registers_at));
      (at < kPixelChangeMs * pc::kNanosPerMilli ? before : after).insert(line.substr(pixels_at));
    }
    EXPECT_EQ(registers.size(), 1u) << "the start address, line compare and DAC stay as they were";
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(*before.begin(), *after.begin());
  }
}

// The hash changes with a pixel anywhere, in any of its word lanes and in
// the bytes past the last whole group of words, and with the picture's
// shape.
TEST(PictureHash, ChangesWithAnyPixelAndWithTheShape) {
  pc::Picture base;
  base.width = 33;
  base.height = 7;  // 231 pixels: seven groups of four words and seven bytes past them
  base.pixels.assign(231, 5);
  std::set<std::uint64_t> seen = {Session::picture_hash(base)};
  for (const std::size_t at : {0u, 7u, 8u, 16u, 24u, 31u, 32u, 223u, 224u, 230u}) {
    pc::Picture changed = base;
    changed.pixels[at] = 6;
    EXPECT_TRUE(seen.insert(Session::picture_hash(changed)).second) << "pixel " << at;
  }
  pc::Picture turned = base;
  turned.width = 7;
  turned.height = 33;
  EXPECT_TRUE(seen.insert(Session::picture_hash(turned)).second);
  // Two equal pictures give the same hash, whatever else the records hold.
  pc::Picture copy = base;
  copy.pixel_version = 99;
  copy.palette[5] = 0xFFFFFF;
  EXPECT_EQ(Session::picture_hash(copy), Session::picture_hash(base));
}

}  // namespace
}  // namespace host
