// Every check of the library: its message on standard error, the module
// that reports it, and the end of the program with code 3 and no exit
// processing. Where several checks fail at once, the first listed reports.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "tests/vga/bitmap_support.h"
#include "tests/vga/vga_test_support.h"
#include "vga/ANIMATE.h"
#include "vga/BITBLT.h"
#include "vga/PALETTE.h"
#include "vga/SETMODEX.h"
#include "vga/TIMER.h"
#include "vga/VGA.h"
#include "vga/VRSYNC.h"

namespace brelk_test {
namespace {

using namespace brelk;

// Static storage starts as zeros, so every colour component is below 64 and these palettes pass
// the range checks. A case that uses them fails only for the argument it gets wrong.
unsigned char g_palette[256][3];
unsigned char g_other[256][3];
RGB_TUPLE g_rgb{1, 2, 3};
// The DAC takes six bits per component, 0 to 63. Each of these three colours has one component at
// 64, the first value out of range, and the others at 0, so just one of the r, g and b checks can
// fail.
RGB_TUPLE g_red64{64, 0, 0};
RGB_TUPLE g_green64{0, 64, 0};
RGB_TUPLE g_blue64{0, 0, 64};
// A well-formed rectangle, so that in the ClipRect cases the null bitmap is what gets reported.
RECT g_rect{0, 0, 10, 10};
void NoHandler() {}

// One failing call and the report it must give. The name becomes part of the GoogleTest test name,
// so it must be unique and hold only letters, digits and underscores. The expression must equal
// the text of the check in the library character for character, spaces included, so rewording a
// check there means changing it here too.
struct AssertCase {
  const char* name;
  const char* expression;
  const char* module;
  std::function<void()> call;
};

// GoogleTest calls this while it registers the tests, before any fixture has set up a machine. It
// may therefore only build the closures; the library calls inside them wait until the test body
// runs.
std::vector<AssertCase> Cases() {
  static TestBitmap* linear = nullptr;
  if (!linear) linear = new TestBitmap(8, 2, pattern_pixel);  // lives for the test program
  // The closures copy this pointer, not the bitmap, so the bitmap must outlive them all; it is
  // never deleted.
  LINEAR_BITMAP* bm = linear->get();
  unsigned char screen_byte = 0;
  (void)screen_byte;
  // Calls with several bad arguments pin the order of the checks: SetVGAPaletteEntry(-1, NULL)
  // must report the index, not the null colour. The limits are tried one past the edge: 250 + 7
  // and 200 + 57 both give 257, above 256. 255 + 32767 is 33022, which would turn negative in a
  // signed 16-bit sum and pass, so that case needs a wider sum. In the timer modes the top two
  // bits select the timer and bits 4 and 5 the byte access: 0xF6 selects timer 3, while 0x00 and
  // 0xC6 have no access bits set.
  return {
      // SETMODEX
      {"SetUndocMode", "ModeParams != NULL", "SETMODEX", [] { SetUndocMode(2, NULL, 0); }},
      // BITBLT
      {"LinearToPlanar", "LinearBM != NULL", "BITBLT", [] { LinearToPlanar(NULL); }},
      {"LinearToVideoMemory_bitmap", "LinearBM != NULL", "BITBLT", [] { LinearToVideoMemory(NULL, 0, NULL); }},
      {"LinearToVideoMemory_storage", "Storage != NULL", "BITBLT", [bm] { LinearToVideoMemory(bm, 0, NULL); }},
      {"BltPlanar", "PlanarBM != NULL", "BITBLT", [] { BltPlanar(NULL, 0, 0, 0); }},
      {"BltPlanarNoTransparent", "PlanarBM != NULL", "BITBLT", [] { BltPlanarNoTransparent(NULL, 0, 0, 0); }},
      {"BltPlanarClipRect", "PlanarBM != NULL", "BITBLT", [] { BltPlanarClipRect(NULL, 0, 0, 0, &g_rect); }},
      {"BltLinear_bitmap", "LinearBM != NULL", "BITBLT", [] { BltLinear(NULL, 0, 0, NULL); }},
      {"BltLinear_screen", "ScreenBase != NULL", "BITBLT", [bm] { BltLinear(bm, 0, 0, NULL); }},
      {"BltLinearNoTransparent_bitmap", "LinearBM != NULL", "BITBLT", [] { BltLinearNoTransparent(NULL, 0, 0, NULL); }},
      {"BltLinearNoTransparent_screen", "ScreenBase != NULL", "BITBLT", [bm] { BltLinearNoTransparent(bm, 0, 0, NULL); }},
      {"BltLinearClipRect", "LinearBM != NULL", "BITBLT", [] { BltLinearClipRect(NULL, 0, 0, NULL, &g_rect); }},
      {"BltVideoMem", "VideoBM != NULL", "BITBLT", [] { BltVideoMem(NULL, 0, 0, 0); }},
      {"BltVideoMemNoTransparent", "VideoBM != NULL", "BITBLT", [] { BltVideoMemNoTransparent(NULL, 0, 0, 0); }},
      // ANIMATE
      {"CopyRects_rows", "Top <= Bottom", "ANIMATE",
       [] {
         static unsigned char buffer[64000];
         // The first rectangle is valid, so the check has to reach the second, whose Top of 5 lies
         // below its Bottom of 4. Its columns, 0 to 1, are in order, which leaves the row check as
         // the one to fail.
         RECT rects[] = {{0, 0, 1, 1}, {5, 0, 4, 1}};
         CopyRects(rects, 2, buffer);
       }},
      {"CopyRects_columns", "Left <= Right", "ANIMATE",
       [] {
         static unsigned char buffer[64000];
         // Rows 0 to 1 are in order, so the row check passes and the column check fails on Left 5
         // against Right 4.
         RECT rects[] = {{0, 5, 1, 4}};
         CopyRects(rects, 1, buffer);
       }},
      // TIMER
      {"ProgramTimer_readback", "Timer != 0x3", "TIMER", [] { ProgramTimer(0xF6, 0); }},
      {"ProgramTimer_latch", "Bytes != 0x0", "TIMER", [] { ProgramTimer(0x00, 0); }},
      {"HookAndProgramSysTimer", "GET_RWL(Mode) != 0", "TIMER", [] { HookAndProgramSysTimer(NoHandler, 0xC6, 0); }},
      // VRSYNC
      {"RetraceTimerInit_twice", "RetraceTimerInstalled == FALSE", "VRSYNC",
       [] {
         // Setting the flag by hand makes the check fail without a timer being hooked first. The
         // two cases that follow need the flag not to be TRUE when they start, so this value must
         // not carry over into them.
         RetraceTimerInstalled = TRUE;
         RetraceTimerInit(NoHandler);
       }},
      {"RetraceTimerReinit", "RetraceTimerInstalled == TRUE", "VRSYNC", [] { RetraceTimerReinit(); }},
      {"RetraceTimerStop", "RetraceTimerInstalled == TRUE", "VRSYNC", [] { RetraceTimerStop(); }},
      // PALETTE: the DAC
      {"SetVGAPaletteEntry_low", "0 <= Index && Index <= 255", "PALETTE", [] { SetVGAPaletteEntry(-1, NULL); }},
      {"SetVGAPaletteEntry_high", "0 <= Index && Index <= 255", "PALETTE", [] { SetVGAPaletteEntry(256, &g_rgb); }},
      {"SetVGAPaletteEntry_rgb", "Rgb != NULL", "PALETTE", [] { SetVGAPaletteEntry(0, NULL); }},
      {"SetVGAPaletteEntry_r", "Rgb->r < 64", "PALETTE", [] { SetVGAPaletteEntry(0, &g_red64); }},
      {"SetVGAPaletteEntry_g", "Rgb->g < 64", "PALETTE", [] { SetVGAPaletteEntry(0, &g_green64); }},
      {"SetVGAPaletteEntry_b", "Rgb->b < 64", "PALETTE", [] { SetVGAPaletteEntry(255, &g_blue64); }},
      {"GetVGAPaletteEntry_index", "0 <= Index && Index <= 255", "PALETTE", [] { GetVGAPaletteEntry(300, NULL); }},
      {"GetVGAPaletteEntry_rgb", "Rgb != NULL", "PALETTE", [] { GetVGAPaletteEntry(3, NULL); }},
      {"SetVGAPaletteBlock_palette", "Palette != NULL", "PALETTE", [] { SetVGAPaletteBlock(NULL, -1, 0); }},
      {"SetVGAPaletteBlock_start", "0 <= Start && Start <= 255", "PALETTE", [] { SetVGAPaletteBlock(g_palette, 256, 0); }},
      {"SetVGAPaletteBlock_length", "Length > 0", "PALETTE", [] { SetVGAPaletteBlock(g_palette, 0, 0); }},
      {"SetVGAPaletteBlock_end", "Start + Length <= 256", "PALETTE", [] { SetVGAPaletteBlock(g_palette, 250, 7); }},
      {"SetVGAPaletteBlock_long", "Start + Length <= 256", "PALETTE", [] { SetVGAPaletteBlock(g_palette, 255, 32767); }},
      {"GetVGAPaletteBlock_palette", "Palette != NULL", "PALETTE", [] { GetVGAPaletteBlock(NULL, 0, 1); }},
      {"GetVGAPaletteBlock_start", "0 <= Start && Start <= 255", "PALETTE", [] { GetVGAPaletteBlock(g_palette, -1, 1); }},
      {"GetVGAPaletteBlock_length", "Length > 0", "PALETTE", [] { GetVGAPaletteBlock(g_palette, 0, -1); }},
      {"GetVGAPaletteBlock_end", "Start + Length <= 256", "PALETTE", [] { GetVGAPaletteBlock(g_palette, 1, 256); }},
      // PALETTE: palettes in memory
      {"SetPaletteEntry_palette", "Palette != NULL", "PALETTE", [] { SetPaletteEntry(NULL, -1, NULL); }},
      {"SetPaletteEntry_index", "0 <= Index && Index <= 255", "PALETTE", [] { SetPaletteEntry(g_palette, 256, NULL); }},
      {"SetPaletteEntry_rgb", "Rgb != NULL", "PALETTE", [] { SetPaletteEntry(g_palette, 0, NULL); }},
      {"SetPaletteEntry_g", "Rgb->g < 64", "PALETTE", [] { SetPaletteEntry(g_palette, 0, &g_green64); }},
      {"GetPaletteEntry_palette", "Palette != NULL", "PALETTE", [] { GetPaletteEntry(NULL, 0, &g_rgb); }},
      {"GetPaletteEntry_index", "0 <= Index && Index <= 255", "PALETTE", [] { GetPaletteEntry(g_palette, -1, &g_rgb); }},
      {"GetPaletteEntry_rgb", "Rgb != NULL", "PALETTE", [] { GetPaletteEntry(g_palette, 1, NULL); }},
      {"FillPaletteBlock_palette", "Palette != NULL", "PALETTE", [] { FillPaletteBlock(NULL, 0, 0, NULL); }},
      {"FillPaletteBlock_length", "Length > 0", "PALETTE", [] { FillPaletteBlock(g_palette, 0, 0, NULL); }},
      {"FillPaletteBlock_rgb", "Rgb != NULL", "PALETTE", [] { FillPaletteBlock(g_palette, 0, 1, NULL); }},
      {"FillPaletteBlock_r", "Rgb->r < 64", "PALETTE", [] { FillPaletteBlock(g_palette, 0, 1, &g_red64); }},
      {"FillPaletteBlock_b", "Rgb->b < 64", "PALETTE", [] { FillPaletteBlock(g_palette, 0, 1, &g_blue64); }},
      {"CopyPaletteBlock_dest", "DestPalette != NULL", "PALETTE", [] { CopyPaletteBlock(NULL, NULL, 0, 1); }},
      {"CopyPaletteBlock_source", "SourcePalette != NULL", "PALETTE", [] { CopyPaletteBlock(g_palette, NULL, 0, 1); }},
      {"CopyPaletteBlock_start", "0 <= Start && Start <= 255", "PALETTE", [] { CopyPaletteBlock(g_palette, g_other, 999, 1); }},
      {"ComputeFadeStep_start", "StartPalette != NULL", "PALETTE", [] { ComputeFadeStep(NULL, NULL, 0, 1, 0, 0, NULL); }},
      {"ComputeFadeStep_end", "EndPalette != NULL", "PALETTE", [] { ComputeFadeStep(g_palette, NULL, 0, 1, 0, 0, NULL); }},
      {"ComputeFadeStep_block", "Start + Length <= 256", "PALETTE",
       [] { ComputeFadeStep(g_palette, g_other, 200, 57, 0, 0, NULL); }},
      {"ComputeFadeStep_steps", "NumSteps > 0", "PALETTE", [] { ComputeFadeStep(g_palette, g_other, 0, 1, 0, 0, NULL); }},
      {"ComputeFadeStep_step_low", "0 <= CurrentStep && CurrentStep <= NumSteps", "PALETTE",
       [] { ComputeFadeStep(g_palette, g_other, 0, 1, 5, -1, NULL); }},
      {"ComputeFadeStep_step_high", "0 <= CurrentStep && CurrentStep <= NumSteps", "PALETTE",
       [] { ComputeFadeStep(g_palette, g_other, 0, 1, 5, 6, NULL); }},
      {"ComputeFadeStep_result", "FadeStepPalette != NULL", "PALETTE",
       [] { ComputeFadeStep(g_palette, g_other, 0, 1, 5, 5, NULL); }},
      {"FadePaletteBlock_start", "StartPalette != NULL", "PALETTE", [] { FadePaletteBlock(NULL, NULL, 0, 1, 0); }},
      {"FadePaletteBlock_end", "EndPalette != NULL", "PALETTE", [] { FadePaletteBlock(g_palette, NULL, 0, 1, 0); }},
      {"FadePaletteBlock_length", "Length > 0", "PALETTE", [] { FadePaletteBlock(g_palette, g_other, 0, 0, 0); }},
      {"FadePaletteBlock_ms", "Milliseconds > 0", "PALETTE", [] { FadePaletteBlock(g_palette, g_other, 0, 1, 0); }},
      // Too short a fade computes no steps.
      {"FadePaletteBlock_16ms", "NumSteps > 0", "PALETTE", [] { FadePaletteBlock(g_palette, g_other, 0, 128, 16); }},
      {"FadePaletteBlock_33ms_long", "NumSteps > 0", "PALETTE", [] { FadePaletteBlock(g_palette, g_other, 0, 129, 33); }},
      {"RotatePaletteBlock_palette", "Palette != NULL", "PALETTE", [] { RotatePaletteBlock(NULL, 0, 1, 1); }},
      {"RotatePaletteBlock_start", "0 <= Start && Start <= 255", "PALETTE", [] { RotatePaletteBlock(g_palette, -3, 1, 1); }},
      {"RotatePaletteBlock_length", "Length > 0", "PALETTE", [] { RotatePaletteBlock(g_palette, 3, 0, 1); }},
  };
}

class AssertionTest : public PcTest, public ::testing::WithParamInterface<AssertCase> {
 protected:
  // Sets a video mode and registers an exit function whose only job is to show whether exit
  // processing took place. It captures this, so it must not be called after the fixture is gone.
  void SetUp() override {
    SetMode13h();
    m.add_exit_function([this] { exit_processing_ran_ = true; });
  }
  bool exit_processing_ran_ = false;
};

// Runs one row of the table: the call must end the program, and both the way it ended and the text
// on standard error are compared with the row.
TEST_P(AssertionTest, ReportsTheExpressionAndEndsWithCodeThree) {
  const AssertCase& c = GetParam();
  const pc::ProgramTerminated end = expect_termination(c.call);
  // 3 is the exit code of abort() in the Microsoft C runtime, which also prints the "Abnormal
  // program termination" line.
  EXPECT_EQ(end.exit_code, 3);
  EXPECT_FALSE(end.exit_processing);
  // Checks the same rule from the other side: the flag in the termination record could be right
  // while a registered function had run all the same.
  EXPECT_FALSE(exit_processing_ran_);
  std::smatch match;
  // The file is given as a bare upper-case module name, so a path or an extension would not match.
  // The expression is captured and compared as plain text below, so parentheses as in
  // GET_RWL(Mode) need no escaping.
  const std::regex format("Assertion failed: (.*), file ([A-Z]+), line ([0-9]+)\nAbnormal program termination\n");
  // The pattern must cover the whole output, so a second message or any stray text fails too. The
  // match points into err, which must stay unchanged until the captures have been read.
  ASSERT_TRUE(std::regex_match(err, match, format)) << err;
  EXPECT_EQ(match[1].str(), c.expression);
  EXPECT_EQ(match[2].str(), c.module);
  // Only a positive number is asked for, so that edits which move a check within its module do not
  // break the test.
  EXPECT_GT(std::stoi(match[3].str()), 0);
}

// Names each test after its row, so a failure or a filter points straight at the check concerned.
INSTANTIATE_TEST_SUITE_P(Checks, AssertionTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelk_test
