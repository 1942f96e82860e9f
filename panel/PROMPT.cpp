#include "panel/PROMPT.h"

#include <cstring>

#include "core/GAMEVARS.h"
#include "core/KEYS.h"
#include "core/SPRITES.h"
#include "panel/GAMEPAL.h"
#include "playfield/TILEMAP.h"

namespace brelk {

using dos::halt;
using dos::kbhit;

namespace {

struct PromptLine {
  const char* text;
  int x;
  int y;
};

constexpr PromptLine kStartPrompt = {"PRESS SPACEBAR TO START GAME", 60, 100};
constexpr PromptLine kPracticeStart = {"PRESS SPACEBAR TO START PRACTICE", 48, 100};
constexpr PromptLine kLevelPrompt[4] = {
    {"PRESS SPACEBAR TO CONTINUE", 65, 84},
    {"TO THE NEXT LEVEL", 95, 100},
    {"PRESS ENTER TO REPEAT THE LAST LEVEL", 26, 116},
    {"PRESS ESCAPE TO QUIT", 87, 132},
};
constexpr int kPitch = 7;  // a plate's width

// The lines added to y on page 0 and page 1.
void LineOffsets(int level, int offset[2]) {
  // The start prompt: the page shown one line lower; the others: the hidden page.
  const int lower = level <= 1 ? 1 - HiddenPage : HiddenPage;
  offset[0] = lower == 0 ? 1 : 0;
  offset[1] = lower == 1 ? 1 : 0;
}

void DrawLine(const PromptLine& line, int yoffset, int page) {
  int x = line.x;
  for (const char* ch = line.text; *ch != '\0'; ++ch) {
    PLANAR_BITMAP* plate = DrawCharBomb(*ch, 100);
    BltPlanarNoTransparent(plate, static_cast<std::int16_t>(x), static_cast<std::int16_t>(line.y + yoffset),
                           PageOffset[page]);
    farfree(plate);
    x += kPitch;
  }
}

void EraseLine(PLANAR_BITMAP* eraser, const PromptLine& line, int yoffset, int page) {
  const int length = static_cast<int>(std::strlen(line.text));
  for (int i = 0; i < length; ++i)
    BltPlanarNoTransparent(eraser, static_cast<std::int16_t>(line.x + i * kPitch),
                           static_cast<std::int16_t>(line.y + yoffset), PageOffset[page]);
}

bool IsAnswer(char k) { return k == kEnter || k == kEscape || k == kSpace; }

}  // namespace

void prompt(int level) {
  for (int i = 8; i <= 11; ++i) BlackEntry(p, i);
  int offset[2];
  LineOffsets(level, offset);
  for (int page = 0; page < 2; ++page) {
    // A game started above level 1 opens with the four lines, "REPEAT THE
    // LAST LEVEL" among them; Enter then starts the level as Space does.
    // Kept on purpose (docs/KEPT-ON-PURPOSE.md).
    if (level == 1) DrawLine(kStartPrompt, offset[page], page);
    else if (level == kPracticePrompt) DrawLine(kPracticeStart, offset[page], page);
    else
      for (const PromptLine& line : kLevelPrompt) DrawLine(line, offset[page], page);
  }
}

void eraseprompt(int level) {
  RedEntry(p, 4);
  GreyEntry(p, 8);
  Grey9_11();
  int offset[2];
  LineOffsets(level, offset);
  PLANAR_BITMAP* eraser = DrawCharBomb(kEraseChar, 160);
  if (level > 1)
    for (int page = 0; page < 2; ++page)
      for (const PromptLine& line : kLevelPrompt) EraseLine(eraser, line, offset[page], page);
  farfree(eraser);
}

int query(int level) {
  prompt(level);
  // Only a key typed while the prompt is up answers it: whatever `key` holds
  // from play (a Space or Enter typed at the level's end) does not.
  do {
    while (!kbhit()) halt();
    key = static_cast<char>(keycode().ascii);
  } while (!IsAnswer(key));
  GreyEntry(p, 8);
  Grey9_11();
  // The start text of level 1 is not erased: it stays in both pages as part
  // of the background and scrolls off the playfield. Kept on purpose
  // (docs/KEPT-ON-PURPOSE.md).
  if (level > 1) eraseprompt(level);
  return key;
}

}  // namespace brelk
