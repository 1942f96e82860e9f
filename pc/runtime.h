// The runtime a DOS C compiler's library gave the program, on the current
// machine (pc/machine.h). The game's code sees only these functions: port
// I/O, software interrupts, interrupt vectors, the console and keyboard,
// timing and the speaker, the heap, random numbers, the clock, text streams
// on the current directory, exit, and the assertion macro.
//
// Everything is in namespace `dos`; a module brings the names it uses into
// its own namespace with using-declarations, so they do not collide with the
// host C library's `rand`, `time`, `exit`, `printf` and streams.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "pc/cpu.h"

namespace dos {

// ---- Registers for int86 ----
struct WORDREGS {
  unsigned short ax, bx, cx, dx, si, di, cflag, flags;
};
struct BYTEREGS {
  unsigned char al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
  WORDREGS x;
  BYTEREGS h;
};

// A software interrupt with the register values of `in`; the results go to `out`.
int int86(int intno, REGS* in, REGS* out);

// ---- Ports (each access costs about one I/O cycle of virtual time) ----
int inp(unsigned port);
int outp(unsigned port, int value);
unsigned outpw(unsigned port, unsigned value);  // low byte to port, high byte to port + 1
// The polling loop `while ((inp(port) & mask) == value) {}` as one call,
// for the waits on a status port (the video library's retrace waits):
// returns the value of the read that ended it. Same reads, same time as the
// loop; the machine skips the reads that could not end it (pc/machine.h).
int wait_port(unsigned port, int mask, int value);

// ---- Interrupts ----
using InterruptHandler = pc::InterruptHandler;  // `void interrupt handler()`
void disable();  // cli
void enable();   // sti (pending interrupts are delivered at once)
InterruptHandler getvect(int intno);
void setvect(int intno, InterruptHandler handler);
void halt();     // hlt: wait until an interrupt has been serviced
// pushf/cli: the processor flags as they were (bit 9, 200h, is the interrupt
// flag), with interrupts disabled; and popf: the flags put back, so interrupts
// are enabled again only if they were enabled when the flags were saved.
unsigned save_flags_disable();
void restore_flags(unsigned flags);

// ---- Video memory ----
// A far pointer to segment:offset for the segments the program uses: A000h
// gives the chain-4 linear view of video memory (mode 13h); without chain-4
// addressing (the unchained mode, text mode) it fails the assertion
// "vga.chain4() && ..." (use pokeb/peekb there). The text buffer at B800h
// is reached through pokeb/peekb only.
unsigned char* MK_FP(unsigned segment, unsigned offset);
// Byte access through the VGA's CPU window (A000h: map mask, write modes,
// latches) or the text buffer (B800h).
unsigned char peekb(unsigned segment, unsigned offset);
void pokeb(unsigned segment, unsigned offset, unsigned char value);

// ---- Keyboard and console (each a console call: a pending control break
// runs interrupt 23h first) ----
int kbhit();
int getch();  // a function or cursor key gives 0, then its scan code at the next call
void gotoxy(int x, int y);  // 1-based column and row on the 80x25 text screen
int putch(int c);
int putchar(int c);
int puts(const char* s);
int cputs(const char* s);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Timing and sound ----
void delay(unsigned milliseconds);
void sound(unsigned frequency_hz);
void nosound();

// ---- Heap ----
void* farmalloc(unsigned long bytes);
void farfree(void* block);
void* malloc(unsigned bytes);
void free(void* block);

// ---- Random numbers: the ISO C example generator, 0..32767 ----
int rand();
void srand(unsigned seed);

// ---- Clock ----
using time_t = long;
time_t time(time_t* out);  // seconds since 1970-01-01 by the DOS clock

// ---- Text streams on the current directory ----
using FILE = std::FILE;
// `mode` as in C: "r", "w", "a", with "+" and "b"; "wx" creates the file
// exclusively (no open if the name exists in any form: a file, a folder, a
// link). Only a regular file opens, through a link only where the link and
// its file belong to the user the program runs as. On failure errno is
// ENOENT when nothing has the name, another value when something does.
FILE* fopen(const char* name, const char* mode);
int fclose(FILE* stream);
int fgetc(FILE* stream);
int fputc(int c, FILE* stream);
char* fgets(char* buffer, int size, FILE* stream);
int fputs(const char* s, FILE* stream);
int fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fscanf(FILE* stream, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int feof(FILE* stream);
// Whole blocks of `size` bytes, as C has them: the count read or written.
std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream);
std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, FILE* stream);
// Whether a file of that name exists in the current directory (mode 0): 0
// if it does (or anything else has the name), -1 otherwise.
int access(const char* name, int mode);
// Renames the file `from` to `to`, replacing an existing `to` in one step
// (never a moment without one or the other), the file taking the
// permission bits of the one it replaces; a link never moves, a folder or
// anything else but a file only to a name nothing has. 0 on success, -1
// otherwise.
int rename(const char* from, const char* to);
// Deletes a file (a link: the link itself); 0 on success, -1 otherwise.
int remove(const char* name);
// The current directory's lock, held by one program at a time between the
// two calls, for reading, changing and replacing its files while another
// copy of the program may do the same; lock_directory waits while another
// holds it. 0 on success, -1 when the folder cannot be locked.
int lock_directory();
void unlock_directory();

// ---- Leaving ----
[[noreturn]] void exit(int status);  // exit processing runs: files flushed and closed
int atexit(void (*fn)());
// The assertion convention: message on standard error, then "Abnormal program
// termination", exit code 3 at once, without exit processing.
[[noreturn]] void assertion_failed(const char* expression, const char* module, int line);

}  // namespace dos

// Checks a precondition of a library module. Each module defines, before
// using it, the name it reports:  static const char kAssertModule[] = "BITBLT";
#define DOS_ASSERT(expr) \
  ((expr) ? static_cast<void>(0) : ::dos::assertion_failed(#expr, kAssertModule, __LINE__))
