// The runtime's text streams. Files are opened by DOS on the PC's current
// directory (text mode unless "b" is asked for); the returned streams are
// host stdio streams over DOS's conversion, so every stdio function works on
// them. The host's stdout and stderr, if a program passes them, go to the
// console and the standard error of the machine. A null stream reads as end
// of file and takes no output. Each call is a safe point.
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <string_view>

#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace dos {

using pc::current_machine;

namespace {

pc::Machine& service_call() {
  pc::Machine& m = current_machine();
  m.spend(pc::kServiceCallCost);
  return m;
}

// Output to the standard streams goes to the machine; false for files.
bool write_standard_stream(pc::Machine& m, FILE* stream, std::string_view text) {
  if (stream == stdout) {
    m.dos().console_write(text);
    return true;
  }
  if (stream == stderr) {
    m.write_standard_error(text);
    return true;
  }
  return false;
}

}  // namespace

FILE* fopen(const char* name, const char* mode) { return service_call().dos().files().open_file(name, mode); }

int fclose(FILE* stream) {
  pc::Machine& m = service_call();
  return stream ? m.dos().files().close_file(stream) : EOF;
}

int fgetc(FILE* stream) {
  service_call();
  return stream ? std::fgetc(stream) : EOF;
}

int fputc(int c, FILE* stream) {
  pc::Machine& m = service_call();
  if (!stream) return EOF;
  const char ch = static_cast<char>(c);
  if (write_standard_stream(m, stream, std::string_view(&ch, 1))) return c & 0xFF;
  return std::fputc(c, stream);
}

char* fgets(char* buffer, int size, FILE* stream) {
  service_call();
  if (!stream || !buffer || size <= 0) return nullptr;
  return std::fgets(buffer, size, stream);
}

int fputs(const char* s, FILE* stream) {
  pc::Machine& m = service_call();
  if (!stream || !s) return EOF;
  if (write_standard_stream(m, stream, s)) return 0;
  return std::fputs(s, stream);
}

int fprintf(FILE* stream, const char* format, ...) {
  pc::Machine& m = service_call();
  if (!stream) return -1;
  std::va_list args;
  va_start(args, format);
  int result = 0;
  if (stream == stdout || stream == stderr) {
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    write_standard_stream(m, stream, text);
    result = length;
  } else {
    result = std::vfprintf(stream, format, args);
  }
  va_end(args);
  return result;
}

int fscanf(FILE* stream, const char* format, ...) {
  service_call();
  if (!stream) return EOF;
  std::va_list args;
  va_start(args, format);
  const int result = std::vfscanf(stream, format, args);
  va_end(args);
  return result;
}

int feof(FILE* stream) {
  service_call();
  return stream ? std::feof(stream) : 1;
}

std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream) {
  service_call();
  return stream && buffer ? std::fread(buffer, size, count, stream) : 0;
}

std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, FILE* stream) {
  service_call();
  return stream && buffer && !(stream == stdout || stream == stderr) ? std::fwrite(buffer, size, count, stream) : 0;
}

int access(const char* name, int mode) {
  pc::Machine& m = service_call();
  if (mode != 0) return -1;
  const std::filesystem::path path = m.dos().files().host_path(name);
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, ec)) ? 0 : -1;
}

int rename(const char* from, const char* to) { return service_call().dos().files().rename_file(from, to) ? 0 : -1; }

int remove(const char* name) { return service_call().dos().files().remove_file(name) ? 0 : -1; }

int lock_directory() { return service_call().dos().files().lock_directory() ? 0 : -1; }

void unlock_directory() { service_call().dos().files().unlock_directory(); }

}  // namespace dos
