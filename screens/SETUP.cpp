#include "screens/SETUP.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/GAMEVARS.h"
#include "core/SAVEFILE.h"
#include "formats/settings_lines.h"
#include "screens/BOMBFUNC.h"
#include "screens/MAINMENU.h"

namespace brelk {

using dos::delay;
using dos::kbhit;

namespace {

constexpr int kItemColumn = 5;
constexpr int kHighlightColour = 15;
constexpr int kTextColour = 4;

const char* const kSetupItems[4] = {
    "Game Speed              1",
    "Sprite Speed            2",
    "Sound on / off          3",
    "Save Settings           4",
};

const char* const kSpeedItems[4] = {
    "Very Fast Game Speed     1",
    "Fast Game Speed          2",
    "Medium Game Speed        3",
    "Slow Game Speed          4",
};

const char* const kCurrentSpeed[4] = {
    "Current speed setting is Very FAST",
    "Current speed setting is Fast",
    "Current speed setting is Medium",
    "Current speed setting is Slow",
};

int ItemRow(char Item) { return 9 + 2 * (Item - '1'); }

void NewBackdrop() {
  ClearMode13hScreen();
  draw_mode13_tiles();
}

KEY_CODE WaitKeyCode() {
  while (!kbhit()) {
  }
  return keycode();
}

// ---- The settings store ----
//
// "SETTINGS.DAT", a text file of name=value lines (formats/settings_lines.h):
//   game_speed=very_fast|fast|medium|slow   (frame_skip 0..3)
//   sprite_speed=slow|fast                  (v 1 or 2)
//   sound=on|off                            (SoundOn)
//   results_screen=on|off                   (ResultsScreen)
// among any lines of the player's own, which a save keeps.
const char kSettingsFile[] = "SETTINGS.DAT";
// Written first and then renamed over the real file.
const char kSettingsTempFile[] = "SETTINGS.TMP";

// Something stands at SETTINGS.DAT that the game does not keep (a folder, a
// FIFO, a link it does not follow): found at start-up, said once a run on
// the setup menu, where the settings are.
BOOL CannotKeepSettings = FALSE;
BOOL ToldCannotKeep = FALSE;
constexpr int kNoteRow = 19;  // between the items and the last line
constexpr int kNoteColour = 14;

// The file as a save reads it (one byte more than the game keeps, to tell
// a file that is larger) and as it writes it.
char OldSettings[formats::kSettingsFileLimit + 1];
char NewSettings[formats::kSettingsFileLimit];

void ApplySetting(int Setting, int Value) {
  switch (Setting) {
    case formats::kGameSpeed:
      frame_skip = static_cast<std::int16_t>(Value);
      break;
    case formats::kSpriteSpeed:
      v = static_cast<std::int16_t>(Value + 1);
      SlowSprites = v == 1;
      break;
    case formats::kSound:
      SoundOn = static_cast<BOOL>(Value);
      break;
    case formats::kResultsScreen:
      ResultsScreen = static_cast<BOOL>(Value);
      break;
  }
}

formats::SettingValues CurrentSettings() {
  formats::SettingValues Now;
  Now.value[formats::kGameSpeed] = frame_skip;
  Now.value[formats::kSpriteSpeed] = v - 1;
  Now.value[formats::kSound] = SoundOn ? 1 : 0;
  Now.value[formats::kResultsScreen] = ResultsScreen ? 1 : 0;
  return Now;
}

// The old file's bytes into OldSettings: their number, 0 when there is no
// file to read, -1 when it is larger than the game keeps or a read fails
// (the save then leaves it as it is).
long ReadOldSettings() {
  dos::FILE* File = dos::fopen(kSettingsFile, "rb");
  if (File == NULL) return 0;
  std::size_t Length = 0;
  std::size_t Got;
  while (Length < sizeof OldSettings &&
         (Got = dos::fread(OldSettings + Length, 1, sizeof OldSettings - Length, File)) > 0)
    Length += Got;
  const BOOL Whole = Length < sizeof OldSettings && dos::feof(File);
  dos::fclose(File);
  return Whole ? static_cast<long>(Length) : -1;
}

// Saved whole as the hall of fame is (core/SAVEFILE), under the game
// folder's lock, so that two copies of the game never write the same file
// at once (the last save wins). Every line of the old file that is not the
// game's own setting is kept as it was (formats::save_settings_text).
BOOL WriteSettingsFile() {
  const long OldLength = ReadOldSettings();
  if (OldLength < 0) return FALSE;
  std::size_t Length = 0;
  if (!formats::save_settings_text(OldSettings, static_cast<std::size_t>(OldLength), CurrentSettings(), NewSettings,
                                   sizeof NewSettings, Length))
    return FALSE;
  dos::FILE* File = OpenSave(kSettingsTempFile, TRUE);
  if (File == NULL) return FALSE;
  const BOOL Written = dos::fwrite(NewSettings, 1, Length, File) == Length;
  return FinishSave(File, Written, kSettingsTempFile, kSettingsFile);
}

}  // namespace

// ---- Setup menu ----

void drawsetupmenu(int key) {
  NewBackdrop();
  CenterString("BRELK ATTACK", 3, kTextColour);
  CenterString("GAME SETUP MENU", 5, kTextColour);
  for (char Item = '1'; Item <= '4'; ++Item)
    DrawString(kSetupItems[Item - '1'], ItemRow(Item), kItemColumn, Item == key ? kHighlightColour : kTextColour);
  CenterString("Press ESCape to return to Main Menu", 23, kTextColour);
}

void updatesetupmenu(KEY_CODE temp, char* key) {
  const char Old = *key;
  *key = MoveHighlight(temp, Old, '4');
  if (*key == Old) return;
  DrawString(kSetupItems[*key - '1'], ItemRow(*key), kItemColumn, kHighlightColour);
  DrawString(kSetupItems[Old - '1'], ItemRow(Old), kItemColumn, kTextColour);
}

void gamesetupmenu() {
  // The highlighted item, kept for the whole run.
  static char key = '1';
  drawsetupmenu(key);
  if (CannotKeepSettings && !ToldCannotKeep) {
    ToldCannotKeep = TRUE;
    const char Note[] = "The game cannot keep SETTINGS.DAT";
    CenterString(Note, kNoteRow, kNoteColour);
    TellStandardError(Note);
  }
  for (;;) {
    const KEY_CODE temp = WaitKeyCode();
    if (temp.ascii == kEscape) break;
    char Chosen = 0;
    if (temp.ascii == kEnter) {
      Chosen = key;
    } else if (temp.ascii == 0 || temp.ascii == kTab) {
      updatesetupmenu(temp, &key);
    } else if (temp.ascii >= '1' && temp.ascii <= '4') {
      Chosen = static_cast<char>(temp.ascii);
    }
    if (Chosen == 0) continue;
    switch (Chosen) {
      case '1':
        ChooseGameSpeed();
        break;
      case '2':
        ChooseSpriteSpeed();
        break;
      case '3':
        ChooseSound();
        break;
      default:
        SaveSettings();
        break;
    }
    key = Chosen;
    drawsetupmenu(key);
  }
  NewBackdrop();
}

// ---- Game speed ----

void DrawSpeedMenu(int key) {
  CenterString("BRELK ATTACK", 3, kTextColour);
  CenterString("Choose Game Speed", 5, kTextColour);
  // The stored setting, which changes only on Enter.
  if (frame_skip >= 0 && frame_skip <= 3) DrawString(kCurrentSpeed[frame_skip], 7, kItemColumn, kHighlightColour);
  for (char Item = '1'; Item <= '4'; ++Item)
    DrawString(kSpeedItems[Item - '1'], ItemRow(Item), kItemColumn, Item == key ? kHighlightColour : kTextColour);
  CenterString("Press ESCape to return to Main Menu", 23, kTextColour);
}

void updatespeed(KEY_CODE temp, char* key) { *key = MoveHighlight(temp, *key, '4'); }

void ChooseGameSpeed() {
  // The highlighted item is always a character '1'..'4', so what Enter
  // stores is always a speed 0..3.
  char Item = frame_skip >= 0 && frame_skip <= 3 ? static_cast<char>('1' + frame_skip) : '3';
  DrawSpeedMenu(Item);
  for (;;) {
    const KEY_CODE temp = WaitKeyCode();
    if (temp.ascii == kEscape) return;
    if (temp.ascii == kEnter) break;
    if (temp.ascii == 0 || temp.ascii == kTab) {
      updatespeed(temp, &Item);
    } else if (temp.ascii >= '1' && temp.ascii <= '4') {
      Item = static_cast<char>(temp.ascii);
    }
    DrawSpeedMenu(Item);
  }
  frame_skip = static_cast<std::int16_t>(Item - '1');
  NewBackdrop();
}

// ---- Sprite speed and sound ----

void ChooseSpriteSpeed() {
  NewBackdrop();
  CenterString("BRELK ATTACK", 3, kTextColour);
  CenterString("Choose Sprite Speed", 5, kTextColour);
  DrawString("Slow Sprite speed:", 9, 1, kTextColour);
  DrawString("Use this speed with fast computers", 11, 1, kTextColour);
  DrawString("or if the user is a very slow typer", 13, 1, kTextColour);
  DrawString("Fast Sprite Speed", 16, 1, kTextColour);
  DrawString("Use this speed on slower or older", 18, 1, kTextColour);
  // "nics" is the game's own text, kept on purpose (docs/KEPT-ON-PURPOSE.md).
  DrawString("computers or to get a nics 3-D effect", 20, 1, kTextColour);
  DrawString("Press SPACEBAR to toggle Sprite Speed,", 22, 1, kHighlightColour);
  DrawString("Press ESCape to return to Main Menu,", 24, 1, kTextColour);
  SlowSprites = v == 1;
  int Char;
  do {
    CenterString(SlowSprites ? "Current Sprite speed setting = SLOW" : "Current Sprite speed setting = FAST", 7,
                 kHighlightColour);
    Char = GetWholeKey();
    if (Char == ' ') {
      if (v == 1) {
        v = 2;
        SlowSprites = FALSE;
      } else {
        v = 1;
        SlowSprites = TRUE;
      }
    }
  } while (Char != kEscape && Char != kEnter);
  NewBackdrop();
}

void ChooseSound() {
  NewBackdrop();
  CenterString("BRELK ATTACK", 3, kTextColour);
  CenterString("Choose Speaker Sound", 5, kTextColour);
  DrawString("Press SPACEBAR to toggle Sound On or Off", 24, 0, kTextColour);
  int Char;
  do {
    DrawString(SoundOn ? "Current setting = Sound On " : "Current setting = Sound Off ", 7, kItemColumn,
               kHighlightColour);
    Char = GetWholeKey();
    if (Char == ' ') SoundOn = !SoundOn;
  } while (Char != kEscape && Char != kEnter);
  NewBackdrop();
}

// ---- The settings store ----

BOOL WriteSettings() {
  if (frame_skip < 0 || frame_skip > 3) return FALSE;
  const BOOL Locked = dos::lock_directory() == 0;
  const BOOL Written = WriteSettingsFile();
  if (Locked) dos::unlock_directory();
  return Written;
}

void SaveSettings() {
  // Said on the setup screen, between its items and its last line.
  if (WriteSettings()) {
    CenterString("Settings saved", kNoteRow, kHighlightColour);
  } else {
    CenterString("Settings could not be saved", kNoteRow, kNoteColour);
    TellStandardError("Settings could not be saved in SETTINGS.DAT");
  }
  delay(1000);
  NewBackdrop();
}

void LoadSettings() {
  dos::FILE* File = dos::fopen(kSettingsFile, "r");
  CannotKeepSettings = File == NULL && errno != ENOENT;
  if (File == NULL) return;
  constexpr int kSettingsLine = formats::kSettingLineLimit + 1;
  char Line[kSettingsLine];
  for (;;) {
    // fgets fills the buffer to its last byte only when the line does not
    // end before it; that byte, not the text's length, tells a line cut
    // short, so that a NUL in a line ends that line and no other.
    Line[kSettingsLine - 1] = 'x';
    if (dos::fgets(Line, kSettingsLine, File) == NULL) break;
    if (Line[kSettingsLine - 1] == '\0' && Line[kSettingsLine - 2] != '\n') {
      // A line longer than any setting: skip the rest of it, so that none of
      // it is read as a line of its own.
      int c;
      BOOL Cut = FALSE;
      while ((c = dos::fgetc(File)) != EOF && c != '\n') Cut = TRUE;
      if (Cut) continue;
    }
    const formats::SettingLine Setting = formats::read_setting_line(Line, std::strlen(Line));
    if (Setting.value >= 0) ApplySetting(Setting.setting, Setting.value);
  }
  dos::fclose(File);
}

// ---- Starting level ----

int choosestartinglevel() {
  constexpr int kLargest = 32767;  // the value saturates here instead of wrapping
  constexpr int kRow = 12;
  constexpr int kLastColumn = 39;
  NewBackdrop();
  DrawString("Enter a number between 1 & 12 ", kRow, kItemColumn, kTextColour);
  int Value = 0;
  int Column = 35;
  int Char;
  do {
    Char = GetWholeKey();
    // Keys after the last column of the row are still read, but not drawn.
    const BOOL Visible = Column <= kLastColumn;
    if (Visible) SetCursorPosition(kRow, Column);
    if (Char >= '0' && Char <= '9') {
      if (Visible) DrawChar(static_cast<char>(Char), kTextColour);
      const int Digit = Char - '0';
      Value = Value > (kLargest - Digit) / 10 ? kLargest : Value * 10 + Digit;
    }
    if (Column <= kLastColumn) ++Column;
  } while (Char != kEnter);
  return Value;
}

}  // namespace brelk
