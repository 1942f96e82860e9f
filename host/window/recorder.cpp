/*
 * Writes the session as text lines, flushed as they are made. Only a failure to create the file is
 * reported at once; a later write error stays in the stream until close() reports it.
 */
#include "host/window/recorder.h"

#include <cstdio>

#include "host/terminal_text.h"

namespace host::window {

std::string Recorder::open(const std::filesystem::path& path, const pc::DateTime& rtc_start) {
  path_ = path;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return "cannot create the recording " + printable(path.string());
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", rtc_start.year, rtc_start.month, rtc_start.day,
                rtc_start.hour, rtc_start.minute, rtc_start.second);
  out_ << "# A session of brelk-attack, recorded in the window: replay it with\n"
       << "#   brelk-attack --headless --keys FILE   (or in the window with --keys FILE)\n"
       << "0 rtc " << date << "\n";
  out_.flush();
  return {};
}

// Without an open recording this does nothing, so callers need not check. A key that has no script
// name is left out.
void Recorder::key(pc::Nanos at, const ScriptKey& key) {
  if (!out_.is_open()) return;
  const auto name = key_name_for(key.key, key.mods);
  if (!name) return;
  // The division drops the fraction: a key at 1.9 ms is written as 1.
  out_ << at / pc::kNanosPerMilli << " key " << *name << "\n";
  out_.flush();  // a session that crashes still leaves what was pressed
}

// With no recording open, this returns an empty string, as success does.
std::string Recorder::close(pc::Nanos at) {
  if (!out_.is_open()) return {};
  out_ << "# the session ended at " << at / pc::kNanosPerMilli << " ms\n";
  out_.close();
  // A failed write leaves the stream failed from then on, the close too.
  if (out_.fail()) return "cannot write the recording " + printable(path_.string());
  return {};
}

}  // namespace host::window
