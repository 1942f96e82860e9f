/*
 * Lets keys and front-end steps into the machine at whole milliseconds of virtual time. Both enter
 * and then wrap an item as an Entry; enter_or_hold passes it straight to enter_one, or queues it
 * in held_ and schedules source_, whose event runs enter_held to empty the queue. Keys end in
 * press, which applies the pause rules, tells entered_ and then presses the key.
 */
#include "host/key_entry.h"

#include <utility>

#include "host/pacing.h"
#include "host/script_key.h"

namespace host {

KeyEntry::KeyEntry(pc::Machine& machine, Form form, Entered entered)
    : machine_(machine), form_(form), entered_(std::move(entered)) {
  source_ = machine_.scheduler().add_source([this] { enter_held(); });
}

void KeyEntry::cancel() { machine_.scheduler().cancel(source_); }

void KeyEntry::enter(pc::Nanos now, const std::vector<KeyPress>& presses) {
  for (const KeyPress& press : presses) enter_or_hold(now, Entry{press, {}});
}

// Esc only fills the press field, which enter_one ignores while step holds a function.
void KeyEntry::then(pc::Nanos now, Step step) { enter_or_hold(now, Entry{KeyPress{pc::PcKey::kEsc, {}}, std::move(step)}); }

void KeyEntry::enter_or_hold(pc::Nanos now, Entry entry) {
  // A non-empty queue forces holding even at a whole millisecond; entering now would overtake the
  // earlier entries.
  if (now % pc::kNanosPerMilli == 0 && held_.empty()) {
    enter_one(now, entry);
    return;
  }
  held_.push_back(std::move(entry));
  machine_.scheduler().schedule(source_, whole_ms(now));
}

void KeyEntry::enter_one(pc::Nanos now, const Entry& entry) {
  if (entry.step) {
    entry.step(now);
  } else {
    press(now, entry.press);
  }
}

void KeyEntry::press(pc::Nanos now, const KeyPress& press) {
  const pc::Modifiers locks = machine_.keyboard().modifiers();
  ScriptKey key{press.key, press.mods};
  if (form_ == Form::kAsReplayed) {
    const auto script = script_key_for(press.key, press.mods, locks);
    if (!script) return;
    key = *script;
  }
  pc::Modifiers mods = key.mods;
  mods.caps_lock = locks.caps_lock;
  mods.num_lock = locks.num_lock;
  const bool paused = machine_.keyboard().paused();
  // A key that does nothing while paused (Pause again, a front end's own
  // Pause when the player has paused already) is neither pressed nor told
  // of; one that ends the pause is thrown away by the BIOS.
  if (paused && !pc::ends_pause(key.key, mods)) return;
  if (!paused && pc::is_control_break(key.key, mods)) break_entered_ = true;
  if (entered_) entered_(now, key);
  machine_.press_key(key.key, mods);
}

void KeyEntry::enter_held() {
  const pc::Nanos now = machine_.now();
  if (now % pc::kNanosPerMilli != 0) {
    machine_.scheduler().schedule(source_, whole_ms(now));
    return;
  }
  std::vector<Entry> entries;
  // Emptied before the walk, so a step that calls enter or then cannot grow the vector being
  // iterated.
  entries.swap(held_);
  for (const Entry& entry : entries) enter_one(now, entry);
}

}  // namespace host
