/*
 * Pairs an exclusive create with a closing rename, so a save replaces the old file only after a
 * successful close.
 */
#include "core/SAVEFILE.h"

namespace brelk {

dos::FILE* OpenSave(const char* Temp, BOOL Binary) {
  dos::remove(Temp);
  return dos::fopen(Temp, Binary ? "wbx" : "wx");
}

BOOL FinishSave(dos::FILE* File, BOOL Written, const char* Temp, const char* Name) {
  // Buffered data may reach the disk only at the close, so a failure here also cancels the rename.
  if (dos::fclose(File) != 0) Written = FALSE;
  if (Written && dos::rename(Temp, Name) == 0) return TRUE;
  dos::remove(Temp);
  return FALSE;
}

}  // namespace brelk
