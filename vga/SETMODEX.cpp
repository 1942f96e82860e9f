#include "vga/SETMODEX.h"

#include "vga/VGA.h"

namespace brelk {

static const char kAssertModule[] = "SETMODEX";


unsigned char ModeXParams[10 * 2] = {
    0x06, 0x0D,  // vertical total
    0x07, 0x3E,  // overflow
    0x09, 0x41,  // maximum scan line: each line scanned twice
    0x10, 0xEA,  // vertical retrace start
    0x11, 0xAC,  // vertical retrace end (bit 7: registers 0-7 protected again)
    0x12, 0xDF,  // vertical display end
    0x14, 0x00,  // underline location: doubleword addressing off
    0x15, 0xE7,  // start vertical blanking
    0x16, 0x06,  // end vertical blanking
    0x17, 0xE3,  // mode control: byte addressing
};

unsigned char ModeYParams[2 * 2] = {
    0x14, 0x00,  // underline location: doubleword addressing off
    0x17, 0xE3,  // mode control: byte addressing
};

void SetUndocMode(std::int16_t NumParams, unsigned char* ModeParams, unsigned char DotClock) {
  DOS_ASSERT(ModeParams != NULL);

  SetVGAMode(0x13);
  outpw(kSequencerIndex, 0x0604);  // memory mode: chain-4 off, odd/even off, extended memory
  outpw(kSequencerIndex, 0x0100);  // synchronous reset
  if (DotClock != 0) outp(kMiscOutput, DotClock);
  outpw(kSequencerIndex, 0x0300);  // restart the sequencer

  // Lift the write protection of CRT controller registers 0-7.
  outp(kCrtcIndex, 0x11);
  const int RetraceEnd = inp(kCrtcData);
  outp(kCrtcData, RetraceEnd & 0x7F);

  for (int i = 0; i < NumParams; ++i) {
    const std::uint16_t Pair = static_cast<std::uint16_t>(ModeParams[2 * i] | (ModeParams[2 * i + 1] << 8));
    outpw(kCrtcIndex, Pair);
  }

  outpw(kSequencerIndex, 0x0F02);  // map mask: all four planes
  std::uint16_t Offset = 0;
  do {
    pokeb(kVideoSegment, Offset, 0);
  } while (++Offset != 0);
}

void SetModeX() {
  SetUndocMode(10, ModeXParams, 0xE3);
  GVGAMode = 0xFF;
  GScreenWidth = 320;
  GScreenHeight = 240;
  GScreenVirtualWidth = 320;
}

void SetModeY() {
  SetUndocMode(2, ModeYParams, 0);
  GVGAMode = 0xFF;
  GScreenWidth = 320;
  GScreenHeight = 200;
  GScreenVirtualWidth = 320;
}

void SetVGAReg(std::uint16_t IndexReg, unsigned char Index, std::uint16_t DataReg, unsigned char Data) {
  outp(IndexReg, Index);
  outp(DataReg, Data);
}

}  // namespace brelk
