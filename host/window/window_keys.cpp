#include "host/window/window_keys.h"

namespace host::window {

WindowKeys::WindowKeys(pc::Machine& machine, Recorder& recorder)
    : machine_(machine),
      entry_(machine, KeyEntry::Form::kAsReplayed,
             [&recorder](pc::Nanos at, const ScriptKey& key) { recorder.key(at, key); }) {}

void WindowKeys::control_break(pc::Nanos now) {
  entry_.then(now, [this](pc::Nanos at) {
    pc::Modifiers ctrl;
    ctrl.ctrl = true;
    const KeyPress brk{pc::PcKey::kPause, ctrl};
    // While the PC is paused the BIOS's pause loop takes a key before its
    // break check: Ctrl+Break only ends the pause and is thrown away. The
    // way out ends the pause with one Ctrl+Break and breaks with a second;
    // both are recorded, so that a replay leaves the same way.
    if (machine_.keyboard().paused()) entry_.press(at, brk);
    entry_.press(at, brk);
  });
  break_requested_ = true;
}

}  // namespace host::window
