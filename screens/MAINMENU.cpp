#include "screens/MAINMENU.h"

#include "core/GAMELOOP.h"
#include "core/GAMEVARS.h"
#include "panel/GAMEPAL.h"
#include "screens/BOMBFUNC.h"
#include "screens/HISCORE.h"
#include "screens/SETUP.h"
#include "screens/STORY.h"
#include "vga/VGA.h"

namespace brelk {

using dos::kbhit;

namespace {

constexpr int kItemColumn = 5;
constexpr int kHighlightColour = 15;
constexpr int kItemColour = 4;
constexpr char kNoChoice = '/';

const char* const kMenuItems[8] = {
    "Start Game                 1", "Choose starting level      2", "Instructions               3",
    "Setup                      4", "High Scores                5", "Credits                    6",
    "Order Game                 7", "Quit                       8",
};

void DrawMenuItem(char Item, int Color) {
  DrawString(kMenuItems[Item - '1'], 6 + 2 * (Item - '1'), kItemColumn, Color);
}

}  // namespace

char MoveHighlight(KEY_CODE temp, char Item, char Last) {
  const char Next = Item >= Last ? '1' : static_cast<char>(Item + 1);
  const char Previous = Item <= '1' ? Last : static_cast<char>(Item - 1);
  if (temp.ascii == kTab) return Next;
  switch (temp.scan) {
    case 0x48:  // Up
    case 0x4B:  // Left
    case 0x0F:  // Shift+Tab
      return Previous;
    case 0x50:  // Down
    case 0x4D:  // Right
      return Next;
    default:
      return Item;
  }
}

void drawmenu(char key) {
  for (char Item = '1'; Item <= '8'; ++Item) DrawMenuItem(Item, Item == key ? kHighlightColour : kItemColour);
}

void updatemenu(KEY_CODE temp, char* key) {
  const char Old = *key;
  *key = MoveHighlight(temp, Old, '8');
  if (*key == Old) return;
  DrawMenuItem(*key, kHighlightColour);
  DrawMenuItem(Old, kItemColour);
}

void mainmenu() {
  // The highlighted item, kept from one showing of the menu to the next.
  static char key = '1';
  // After a game the menu is built afresh from here, so however many games
  // are played the calls never nest deeper than one game.
  for (;;) {
    SetMode13h();
    ClearMode13hScreen();
    draw_mode13_tiles();
    BlackOutNewScreen();
    drawmenu(key);
    FadeIn(1500);

    char tmp = kNoChoice;
    while (tmp != '1' && tmp != '2' && tmp != '8') {
      while (!kbhit()) {
      }
      const KEY_CODE temp = keycode();
      if (temp.ascii == kEscape) {
        tmp = '8';
      } else if (temp.ascii == kEnter) {
        tmp = key;
      } else if (temp.ascii == 0 || temp.ascii == kTab) {
        updatemenu(temp, &key);
        tmp = kNoChoice;
      } else if (temp.ascii >= '1' && temp.ascii <= '8') {
        tmp = static_cast<char>(temp.ascii);
      } else {
        tmp = kNoChoice;
      }

      switch (tmp) {
        case '1':
          level = 1;
          break;
        case '2': {
          const int Chosen = choosestartinglevel();
          // A starting level outside 1..12, or none typed, silently gives
          // level 1: kept on purpose (docs/KEPT-ON-PURPOSE.md).
          if (Chosen > 12 || Chosen <= 0) {
            level = 1;
            tmp = '1';
          } else {
            level = static_cast<std::int16_t>(Chosen);
          }
          break;
        }
        case '3':
          draw_story();
          key = '3';
          tmp = kNoChoice;
          break;
        case '4':
          gamesetupmenu();
          drawmenu(key);
          tmp = kNoChoice;
          break;
        case '5':
          LoadHighScores();
          DisplayHighScoreScreen();
          ClearMode13hScreen();
          draw_mode13_tiles();
          drawmenu(key);
          FadeIn(1500);
          tmp = kNoChoice;
          break;
        case '6':
          Credits();
          drawmenu(key);
          tmp = kNoChoice;
          break;
        case '7':
          OrderGame();
          drawmenu(key);
          tmp = kNoChoice;
          break;
        default:
          break;
      }
    }

    // The item that ended the loop is highlighted when the menu comes back.
    key = tmp;
    if (tmp == '8') return;
    play();
  }
}

}  // namespace brelk
