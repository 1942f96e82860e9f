/*
 * A caller writes between OpenSave and FinishSave and passes on whether its writes succeeded.
 * Until the closing rename, the steps here work on the temporary name alone, so an earlier failure
 * costs just the new copy.
 */
#include "core/SAVEFILE.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brelk {

namespace {

constexpr int kAsideNames = 99;

// Moves what stands at Temp to the first of NAME.T01 .. NAME.T99 that
// nothing has; TRUE if it moved.
BOOL MoveAside(const char* Temp) {
  char Aside[16];
  const char* Dot = std::strchr(Temp, '.');
  const int Base = Dot ? static_cast<int>(Dot - Temp) : static_cast<int>(std::strlen(Temp));
  // Eight characters, ".T99" and the terminator take 13 bytes of Aside; PRACTICE.TMP just passes,
  // becoming PRACTICE.T01.
  if (Base > 8) return FALSE;
  for (int i = 1; i <= kAsideNames; ++i) {
    std::snprintf(Aside, sizeof Aside, "%.*s.T%02d", Base, Temp, i);
    if (dos::access(Aside, 0) == 0) continue;
    if (dos::rename(Temp, Aside) != 0) return FALSE;
    char Line[64];
    std::snprintf(Line, sizeof Line, "%s was in the way of a save: moved to %s", Temp, Aside);
    TellStandardError(Line);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

dos::FILE* OpenSave(const char* Temp, BOOL Binary) {
  const char* Mode = Binary ? "wbx" : "wx";
  dos::remove(Temp);
  dos::FILE* File = dos::fopen(Temp, Mode);
  // The x mode refuses an existing name, so EEXIST means the remove did not clear it; after other
  // errors nothing is moved.
  if (File == NULL && errno == EEXIST && MoveAside(Temp)) File = dos::fopen(Temp, Mode);
  return File;
}

BOOL FinishSave(dos::FILE* File, BOOL Written, const char* Temp, const char* Name) {
  // Closing flushes the last buffered bytes, so a failure here must cancel the rename.
  if (dos::fclose(File) != 0) Written = FALSE;
  if (Written && dos::rename(Temp, Name) == 0) return TRUE;
  dos::remove(Temp);
  return FALSE;
}

BOOL CannotKeep(const char* Name) {
  if (dos::access(Name, 0) != 0) return FALSE;
  dos::FILE* File = dos::fopen(Name, "rb");
  if (File == NULL) return TRUE;
  dos::fclose(File);
  return FALSE;
}

void TellStandardError(const char* Line) { dos::fprintf(stderr, "%s\n", Line); }

}  // namespace brelk
