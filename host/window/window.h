// The window front end: the program on the virtual PC in a real window, in
// real time, with the speaker through the sound device and the keyboard of
// the user (host/window/key_input.h).
//
// Pacing: one event source on the machine's clock fires every 4 ms of
// virtual time (on whole milliseconds) while the program works. It waits
// until the wall clock has caught up with the virtual one (so virtual time
// is never more than 4 ms ahead); on X11 the wait watches the connection to
// the X server, and when input arrives the window's events are taken at
// once and their keys pressed into the machine at that tick's virtual
// millisecond (elsewhere events are taken on every tick; see
// host/window/event_wait.h). While the program idles (polling loops, hlt,
// delay) the machine's idle hook sleeps instead, and the tick comes only
// every 8 ms for the sound (the device is closed after 2 s of silence and
// opened again with the next sound) or every 50 ms without it.
//
// Frames: at the end of the active display of every frame the adapter scans
// out (a frame listener on the machine), the window waits for the wall
// clock to reach that moment and draws the frame if it differs from the one
// shown: every emulated frame is shown once, in order, as soon as it is
// complete. A still screen is slept over to the next moment anything else
// can happen (HACKING.md, "What a frame costs the window"). Nothing here
// stands in for the machine's own timing: the virtual clock is the master.
//
// Pausing: the Pause key pauses the PC as the BIOS does (the program stops,
// the timer interrupt runs on) until the next character or function key,
// which is thrown away. The window presses Pause itself when it loses the
// keyboard focus it had, unless the PC is paused already or a key script
// plays (its next key would only end the pause); it is entered and recorded
// like the player's keys. Gaining the focus back leaves the PC paused.
// While the PC is paused the title and a band over the picture say so
// (host/pause_notice.h), in the window alone.
//
// Leaving: Ctrl+C and Ctrl+Break in the window, closing the window (also
// destroying it from outside: host/window/window_gone.h), SIGINT and
// SIGTERM all take the program's control-break path. Closing and the
// signals end a pause first, with a Ctrl+Break that the pause throws away,
// and then send the break (both are recorded). Once the window is
// closed it disappears at once and the rest of that path runs unpaced. A
// SIGINT or SIGTERM that comes once a break was sent stops the program at
// once with exit code 130 (kExitInterrupted), a program still running 10 s
// after the window was closed with 1.
//
// --record FILE writes what the player pressed as a key script
// (host/window/recorder.h); --keys FILE plays one in real time, as the
// headless runner plays it unpaced. Setting BRELK_REPORT_FIRST_FRAME=1 in
// the environment prints "brelk-attack: first frame shown after N ms" on
// standard error when the first picture is shown; BRELK_FRAME_LOG=FILE
// writes the virtual time of every new picture drawn to FILE, one a line.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "host/options.h"

namespace host::window {

// The window's icon: `size` x `size` palette indices (0 transparent) and
// the palette's 6-bit colours.
struct WindowIcon {
  int size = 0;
  const unsigned char* pixels = nullptr;
  const std::array<std::array<std::uint8_t, 3>, 256>* palette = nullptr;
};

// Runs `entry` in the window as `brelk-attack` does with `options`; returns
// the exit code for the process. `icon`, if given, is the window's icon.
int run_window(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err,
               const WindowIcon* icon = nullptr);

}  // namespace host::window
