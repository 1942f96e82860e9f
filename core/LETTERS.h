// The level script and the letter list: "lev1.dat" read at the start of
// every game into a singly linked list of characters, dealt to the bombs in
// order, with the first node of each of the twelve levels remembered.
#pragma once

#include <cstdint>

#include "pc/runtime.h"

namespace brelk {

inline constexpr int kLevels = 12;
inline constexpr int kLevelLength = 98;                       // characters per level
inline constexpr int kScriptReads = kLevels * kLevelLength + 1;  // the level characters and one final line break

struct NODE {
  std::int16_t active;  // not used by the game
  char ch;
  NODE* next;
};

extern NODE* head;     // the sentinel ('/') before the first script character
extern NODE* current;  // the node whose character is dealt next
extern NODE* level_ptr[kLevels];  // the first character of each level
extern dos::FILE* fp;  // the script while it is read
extern char c;         // the character last read; kept from game to game
extern std::int16_t startingkills;  // the script characters before the starting level

// A new node from the heap, its fields not set.
NODE* newnode();
void freenode(NODE* obj);

// Reads the script into a new list, puts `current` at the first character of
// `level` (1..12) and sets startingkills. Without the file: prints "Error
// opening lev1.dat" and ends the program with code 0. A short file repeats
// its last character (or the one left from an earlier game) to the end.
void loadletters(std::int16_t level);
// Frees every node of the list.
void freeletters();

}  // namespace brelk
