// The runtime names the library's modules use, brought into namespace brelk,
// and the basic types and constants of the library's interfaces.
#pragma once

#include <cstddef>  // NULL
#include <cstdint>

#include "pc/runtime.h"

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

namespace brelk {

// A boolean is a 16-bit integer: FALSE = 0, TRUE = 1.
typedef std::int16_t BOOL;

using dos::disable;
using dos::enable;
using dos::farfree;
using dos::farmalloc;
using dos::getvect;
using dos::inp;
using dos::int86;
using dos::InterruptHandler;
using dos::MK_FP;
using dos::outp;
using dos::outpw;
using dos::peekb;
using dos::pokeb;
using dos::REGS;
using dos::restore_flags;
using dos::save_flags_disable;
using dos::setvect;
using dos::wait_port;

// Segment of the VGA's CPU window.
inline constexpr unsigned kVideoSegment = 0xA000;

}  // namespace brelk
