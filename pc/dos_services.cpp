// PLACEHOLDER until DOS is written.
#include "pc/dos_services.h"

#include "pc/machine.h"

namespace pc {

DosServices::DosServices(Machine& machine) : machine_(machine) {}
DosServices::~DosServices() = default;
void DosServices::power_on() {}
void DosServices::int21(Registers&) {}
void DosServices::check_break() {}
void DosServices::default_break_handler() {}
void DosServices::console_write(std::string_view) {}
DateTime DosServices::now() const { return {}; }
std::FILE* DosServices::open_file(const char*, const char*) { return nullptr; }
int DosServices::close_file(std::FILE*) { return -1; }
void DosServices::close_all_files() {}
void DosServices::discard_all_files() {}
std::filesystem::path DosServices::host_path(const char* name) const { return name; }

}  // namespace pc
