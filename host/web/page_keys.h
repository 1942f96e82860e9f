// The keys the page took (host/web/keys.js), read from its queue and turned
// into the PC's key presses (host/web/keys.h), which enter the machine at
// whole milliseconds as in the window (host::KeyEntry).
#pragma once

#include <vector>

#include "host/key_entry.h"
#include "host/typed_key.h"
#include "pc/machine.h"

namespace host::web {

class PageKeys {
 public:
  explicit PageKeys(pc::Machine& machine) : entry_(machine, KeyEntry::Form::kAsReplayed) {}

  // Reads the page's queue; true if any of its keys is one of the PC's.
  bool take();
  // Enters the keys taken at virtual time `now`.
  void enter(pc::Nanos now) { entry_.enter(now, presses_); }
  // Keys not yet entered are dropped (the run ends).
  void cancel() { entry_.cancel(); }

 private:
  KeyEntry entry_;
  std::vector<KeyPress> presses_;
};

}  // namespace host::web
