// The setup menu (game speed, sprite speed, sound, saving them), the store
// of those settings in the game folder, and the starting-level prompt.
#pragma once

#include "core/KEYS.h"

namespace brelk {

// The setup menu: runs until Esc, then clears the screen and draws a new
// backdrop for the main menu.
void gamesetupmenu();
// Clears the screen, draws a new backdrop and the setup menu with item `key`
// ('1'..'4') highlighted.
void drawsetupmenu(int key);
// Moves the setup menu's highlight and redraws the two items that change.
void updatesetupmenu(KEY_CODE temp, char* key);

// The game-speed screen: Enter stores the highlighted speed in frame_skip,
// Esc leaves it as it was.
void ChooseGameSpeed();
// Draws the game-speed screen over the setup menu (no clearing), speed item
// `key` ('1'..'4') highlighted.
void DrawSpeedMenu(int key);
// Moves the game-speed screen's highlight ('1'..'4'); draws nothing.
void updatespeed(KEY_CODE temp, char* key);
// The sprite-speed screen: Space toggles v between 1 (slow) and 2 (fast).
void ChooseSpriteSpeed();
// The sound screen: Space toggles SoundOn.
void ChooseSound();

// Writes the game speed, sprite speed, sound and results screen to
// "SETTINGS.DAT" in the game folder, one name=value line each, keeping every
// other line of the file as it was (a line whose value the game did not
// take too, while the setting is as it started), and says on the setup
// screen for about a second whether that worked; then clears the screen and
// draws a new backdrop. A file larger than the game keeps, or one that
// cannot be read whole, is not replaced.
void SaveSettings();
// Saves the settings as SaveSettings does, without a word on the screen:
// TRUE when the file was saved.
BOOL WriteSettings();
// Reads "SETTINGS.DAT" back, once at start-up. A missing file, an unknown
// name or a value out of range leaves that setting as it is, silently.
void LoadSettings();

// The starting-level prompt; returns the number typed (saturating at 32767,
// never wrapping), 0 when no digit was typed.
int choosestartinglevel();

}  // namespace brelk
