// A fresh PC per test, with its standard error captured, and helpers for
// port traces and for running library code that must end the program.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/time.h"

namespace brelk_test {

class PcTest : public ::testing::Test {
 protected:
  explicit PcTest(const pc::MachineConfig& config = {}) : m(config), scope(m) {
    m.set_output([this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; });
  }

  // Runs `fn`, which must end the program; returns how it ended.
  pc::ProgramTerminated expect_termination(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const pc::ProgramTerminated& t) {
      return t;
    }
    ADD_FAILURE() << "the program did not end";
    return {};
  }

  // The port writes of a trace to one port.
  static std::vector<std::uint16_t> writes_to(const std::vector<pc::PortAccess>& trace, std::uint16_t port) {
    std::vector<std::uint16_t> values;
    for (const auto& a : trace) {
      if (a.write && a.port == port) values.push_back(a.value);
    }
    return values;
  }

  // Timer ticks between two virtual times.
  static std::int64_t ticks_between(pc::Nanos from, pc::Nanos to) {
    return pc::cycles_at(to, pc::kPitClockHz) - pc::cycles_at(from, pc::kPitClockHz);
  }

  pc::Machine m;
  pc::MachineScope scope;
  std::string out;
  std::string err;
};

inline pc::PortAccess write_byte(std::uint16_t port, std::uint16_t value) { return {0, port, value, true, false}; }
inline pc::PortAccess write_word(std::uint16_t port, std::uint16_t value) { return {0, port, value, true, true}; }
inline pc::PortAccess read_byte(std::uint16_t port, std::uint16_t value) { return {0, port, value, false, false}; }

// A trace with the times cleared, for comparing sequences.
inline std::vector<pc::PortAccess> untimed(std::vector<pc::PortAccess> trace) {
  for (auto& a : trace) a.at = 0;
  return trace;
}

}  // namespace brelk_test

namespace pc {
inline void PrintTo(const PortAccess& a, std::ostream* os) {
  *os << (a.write ? (a.word ? "outpw(" : "outp(") : "inp(") << std::hex << a.port << "h, " << a.value << "h) @"
      << std::dec << a.at;
}
}  // namespace pc
