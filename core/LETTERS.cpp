#include "core/LETTERS.h"

namespace brelk {

using dos::exit;
using dos::free;
using dos::malloc;
using dos::printf;

NODE* head = nullptr;
NODE* current = nullptr;
NODE* level_ptr[kLevels];
dos::FILE* fp = nullptr;
char c = 0;
std::int16_t startingkills = 0;

// The whole node: its layout on this machine is larger than the 7 bytes of
// a 16-bit one.
NODE* newnode() { return static_cast<NODE*>(malloc(sizeof(NODE))); }

void freenode(NODE* obj) { free(obj); }

void loadletters(std::int16_t level) {
  head = newnode();
  head->ch = '/';
  current = head;
  level_ptr[0] = head;

  fp = dos::fopen("lev1.dat", "r");
  if (fp == NULL) {
    printf("Error opening lev1.dat\n");
    exit(0);
  }
  for (int i = 0; i < kScriptReads; ++i) {
    NODE* node = newnode();
    current->next = node;
    current = node;
    // At the end of the file nothing is stored and `c` keeps its last value:
    // a short level script is filled with its last character, an empty one
    // with the last character an earlier game read. Kept on purpose
    // (docs/KEPT-ON-PURPOSE.md).
    dos::fscanf(fp, "%c", &c);
    current->ch = c;
    if (i % kLevelLength == 0 && i / kLevelLength < kLevels) level_ptr[i / kLevelLength] = current;
  }
  dos::fclose(fp);
  fp = nullptr;
  current->next = nullptr;

  current = head->next;
  if (level > 1) current = level_ptr[level - 1];
  startingkills = static_cast<std::int16_t>((level - 1) * kLevelLength);
}

void freeletters() {
  current = head;
  while (current->next != nullptr) {
    current = current->next;
    freenode(head);
    head = current;
  }
  freenode(head);
  head = nullptr;
  current = nullptr;
}

}  // namespace brelk
