// Golden replays: a recorded session (a key script starting with its
// battery clock) replayed headless, and what it produced reduced to a text
// digest, one line per moment in virtual time: every second of the frame
// trace (--frame-trace: the frames the VGA scanned out, their start
// address, line compare, DAC and pixels), every second of the speaker's
// sound, each screenshot's pixels, and at the end the exit code and the
// output. The digest is compared with the expected one kept beside the
// script, and the first moment that differs is reported.
//
//   golden_replay BRELK_ATTACK LEV1.DAT SCRIPT.keys EXPECTED [--record]
//
// With --record the digest is written to EXPECTED instead (scripts/
// record-goldens does this for every golden replay).
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/key_script.h"

namespace {

namespace fs = std::filesystem;

constexpr long long kNanosPerSecond = 1000000000LL;
constexpr int kSampleRateHz = 48000;
constexpr std::size_t kWavHeaderBytes = 44;

// FNV-1a, 64 bits: a digest that changes with any byte, not a secure hash.
struct Hash {
  std::uint64_t h = 14695981039346656037ULL;
  void add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  }
  void add(const std::string& s) { add(s.data(), s.size()); }
  std::string hex() const {
    char out[17];
    std::snprintf(out, sizeof out, "%016" PRIX64, h);
    return out;
  }
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Moment {
  pc::Nanos at;  // virtual time, ns
  int order;     // at the same time: frames, sound, shots, the end
  std::string text;
};

std::string seconds(pc::Nanos at) {
  char out[32];
  std::snprintf(out, sizeof out, "%9.3f", static_cast<double>(at) / kNanosPerSecond);
  return out;
}

// The frame trace, one moment per second of virtual time: how many frames
// were shown in it, the digest of their lines and the last frame's registers.
void frame_moments(const std::string& trace, std::vector<Moment>& out) {
  std::istringstream in(trace);
  std::string line;
  long long second = -1;
  int frames = 0;
  Hash hash;
  std::string last;
  auto flush = [&] {
    if (second < 0) return;
    out.push_back({(second + 1) * kNanosPerSecond - 1, 0,
                   "frames " + std::to_string(frames) + " " + hash.hex() + " last " + last});
  };
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long number = 0, at = 0;
    fields >> number >> at;
    if (at / kNanosPerSecond != second) {
      flush();
      second = at / kNanosPerSecond;
      frames = 0;
      hash = Hash{};
    }
    ++frames;
    hash.add(line);
    std::string rest;
    std::getline(fields, rest);
    last = rest.empty() ? rest : rest.substr(1);
  }
  flush();
}

// The speaker, one moment per second: the digest of its samples and how
// many of them sound (are not silence).
void sound_moments(const std::string& wav, std::vector<Moment>& out) {
  if (wav.size() < kWavHeaderBytes) {
    out.push_back({0, 1, "sound: no WAV file"});
    return;
  }
  const std::size_t per_second = kSampleRateHz * 2;
  for (std::size_t at = kWavHeaderBytes, s = 0; at < wav.size(); at += per_second, ++s) {
    const std::size_t n = std::min(per_second, wav.size() - at);
    Hash hash;
    hash.add(wav.data() + at, n);
    std::size_t sounding = 0;
    for (std::size_t i = 0; i + 1 < n; i += 2) sounding += wav[at + i] != 0 || wav[at + i + 1] != 0;
    out.push_back({static_cast<long long>(s + 1) * kNanosPerSecond - 1, 1,
                   "sound " + hash.hex() + " " + std::to_string(sounding) + " of " + std::to_string(n / 2) +
                       " samples sounding"});
  }
}

// A screenshot's pixels as RGB (not its PNG bytes, which depend on the
// compressor's version).
std::string shot_digest(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return "missing";
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return "unreadable";
  Hash hash;
  hash.add(pixels.data(), pixels.size());
  return std::to_string(image.width) + "x" + std::to_string(image.height) + " " + hash.hex();
}

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::vector<std::string> digest_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6 || (argc == 6 && std::string(argv[5]) != "--record")) {
    std::cerr << "usage: golden_replay BRELK_ATTACK LEV1.DAT SCRIPT.keys EXPECTED [--record]\n";
    return 2;
  }
  const bool record = argc == 6;
  const fs::path program = fs::absolute(argv[1]);
  const fs::path levels = fs::absolute(argv[2]);
  const fs::path script = fs::absolute(argv[3]);
  const fs::path expected = fs::absolute(argv[4]);
  // A session played with settings of its own has them in NAME.settings
  // beside its script; the runner's --settings makes them the game
  // folder's SETTINGS.DAT.
  fs::path settings = script;
  settings.replace_extension(".settings");
  const std::string settings_option = fs::exists(settings) ? " --settings " + quoted(settings) : "";

  const host::ParsedScript parsed = host::load_key_script(script);
  if (!parsed.script) {
    std::cerr << script.string() << ":" << parsed.error_line << ": " << parsed.error << "\n";
    return 2;
  }
  if (!parsed.script->rtc) {
    std::cerr << script.string() << ": a golden replay starts with its battery clock (0 rtc ...)\n";
    return 2;
  }

  const fs::path work = fs::temp_directory_path() / ("brelk-golden-" + script.stem().string() + "-" +
                                                     std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "game");
  fs::copy_file(levels, work / "game" / "lev1.dat");
  const int code = run("cd " + quoted(work) + " && " + quoted(program) + " --headless --dir game" + settings_option +
                       " --keys " + quoted(script) + " --audio sound.wav --frame-trace frames.txt >stdout.txt 2>stderr.txt");

  std::vector<Moment> moments;
  frame_moments(read_file(work / "frames.txt"), moments);
  sound_moments(read_file(work / "sound.wav"), moments);
  pc::Nanos end = 0;
  for (const host::ScriptEvent& e : parsed.script->events) {
    end = std::max(end, e.at);
    if (e.kind == host::ScriptEvent::Kind::kShot)
      moments.push_back({e.at, 2, "shot " + e.shot.filename().string() + " " + shot_digest(work / e.shot)});
  }
  for (const Moment& m : moments) end = std::max(end, m.at);
  Hash out, err;
  out.add(read_file(work / "stdout.txt"));
  err.add(read_file(work / "stderr.txt"));
  moments.push_back({end, 3, "end: exit code " + std::to_string(code) + ", output " + out.hex() + ", errors " + err.hex()});
  std::stable_sort(moments.begin(), moments.end(),
                   [](const Moment& a, const Moment& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
  std::string digest;
  for (const Moment& m : moments) digest += seconds(m.at) + " s  " + m.text + "\n";
  fs::remove_all(work);

  if (record) {
    std::ofstream file(expected, std::ios::binary);
    file << "# The golden replay of " << script.filename().string()
         << " (scripts/record-goldens writes this file; HACKING.md: golden replays)\n"
         << digest;
    std::cout << "recorded " << expected.string() << " (" << moments.size() << " moments)\n";
    return file ? 0 : 1;
  }

  const std::vector<std::string> want = digest_lines(read_file(expected));
  const std::vector<std::string> got = digest_lines(digest);
  if (want.empty()) {
    std::cerr << "no expected digest in " << expected.string() << " (scripts/record-goldens records it)\n";
    return 1;
  }
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(nothing)";
    const std::string g = i < got.size() ? got[i] : "(nothing)";
    if (w == g) continue;
    std::size_t differing = 0;
    for (std::size_t j = i; j < std::max(want.size(), got.size()); ++j)
      differing += j >= want.size() || j >= got.size() || want[j] != got[j];
    std::cerr << script.filename().string() << ": the replay differs first at this moment (of "
              << std::max(want.size(), got.size()) << ", " << differing << " differ):\n"
              << "  expected: " << w << "\n"
              << "  replayed: " << g << "\n";
    return 1;
  }
  std::cout << script.filename().string() << ": all " << got.size() << " moments as recorded\n";
  return 0;
}
