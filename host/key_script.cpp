/*
 * Turns the text of a key script into a time-ordered list of key presses and shots, plus an
 * optional clock start, or into one error with its line. load_key_script reads a file, pipe or
 * device in pieces, refusing it at the first limit passed, and hands the text to parse_key_script,
 * which runs a fresh ScriptParser over it. The parser cuts the text into lines, reads the time,
 * then lets the action's reader add events. The steps share last_, which no later line may
 * precede, and an empty string from a step means success. The first problem ends the parse, and no
 * partial script is returned.
 */
#include "host/key_script.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "host/cp437.h"
#include "host/options.h"
#include "host/script_key.h"
#include "host/terminal_text.h"

namespace host {

namespace {

// A quarter of kNever, so that read_time can add a step at this limit to a previous time near it
// (about half of kNever) and compare the sum afterwards.
constexpr std::int64_t kMaxTimeMs = pc::kNever / pc::kNanosPerMilli / 4;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_front(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  s = trim_front(s);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word of `s` (which starts with a non-blank).
std::string_view take_word(std::string_view& s) {
  std::size_t n = 0;
  while (n < s.size() && !is_blank(s[n])) ++n;
  std::string_view word = s.substr(0, n);
  s.remove_prefix(n);
  return word;
}

// The rest of a line after an action's argument: nothing, or a comment.
bool only_comment(std::string_view rest) {
  rest = trim(rest);
  // Words end only at a blank, so a `#` touching a key or file name belongs to it: `key a #x` has
  // a comment, `key a#x` asks for a key named `a#x`.
  return rest.empty() || rest.front() == '#';
}

// A piece of the script in a message, its control characters escaped.
std::string in_quotes(std::string_view s) {
  std::string quoted(1, '\'');
  quoted.append(printable(s));
  quoted += '\'';
  return quoted;
}

const std::string& limits_text() {
  static const std::string text = "key scripts are limited to " + std::to_string(kMaxScriptBytes / (1024 * 1024)) +
                                  " MiB and " + std::to_string(kMaxScriptLines) + " lines";
  return text;
}

std::string too_large() {
  return "the key script is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB (" +
         limits_text() + ")";
}

std::string too_many_lines() {
  return "the key script has more than " + std::to_string(kMaxScriptLines) + " lines (" + limits_text() + ")";
}

// Decodes the next UTF-8 character of `s`; nothing if it is malformed.
std::optional<char32_t> next_utf8(std::string_view& s) {
  // `s` must not be empty; read_typed checks that before each call.
  const auto b0 = static_cast<unsigned char>(s[0]);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
  // (0x80 to 0xBF) matches no case and gives 0, which is refused.
  int length = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (length == 0 || static_cast<std::size_t>(length) > s.size()) return std::nullopt;
  // Keeps the lead byte's payload bits; each further byte adds six. For C3 A9: 0xC3 & 0x1F is 3,
  // and (3 << 6) | 0x29 is 0xE9, the letter é.
  char32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
    if ((b >> 6) != 2) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `s` moves on only after a whole character has been decoded; a failure leaves it where it was.
  s.remove_prefix(static_cast<std::size_t>(length));
  return cp;
}

std::string utf8(char32_t cp) {
  std::string s;
  append_utf8(s, cp);
  return s;
}

const std::string& too_many_events() {
  static const std::string text = "more than " + std::to_string(kMaxScriptEvents) +
                                  " key presses and shots (the most a key script may have)";
  return text;
}

// A script read line by line: each step returns an empty string or the
// problem of the line it reads.
class ScriptParser {
 public:
  // Good for one script: it moves script_ out and never resets line_number_ or last_.
  ParsedScript parse(std::string_view text);

 private:
  std::string read_line(std::string_view line);
  // Compares with last_ but leaves it alone; the readers of key, type and shot move it once their
  // event is in.
  std::string read_time(std::string_view word, pc::Nanos& at) const;
  std::string read_key(pc::Nanos at, std::string_view rest);
  std::string read_typed(pc::Nanos at, std::string_view rest);
  std::string read_shot(pc::Nanos at, std::string_view rest);
  std::string read_rtc(pc::Nanos at, std::string_view rest);
  // Adds an event of the line, no more than a script may have.
  bool add(ScriptEvent event);

  KeyScript script_;
  pc::Nanos last_ = 0;  // the previous line's last event
  int line_number_ = 0;
};

ParsedScript ScriptParser::parse(std::string_view text) {
  if (text.size() > kMaxScriptBytes) return ParsedScript{std::nullopt, 0, too_large()};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  while (!text.empty()) {
    if (++line_number_ > kMaxScriptLines) return ParsedScript{std::nullopt, 0, too_many_lines()};
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // After a final newline nothing is left, so it does not begin another, empty line.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF
    if (std::string error = read_line(line); !error.empty()) {
      return ParsedScript{std::nullopt, line_number_, std::move(error)};
    }
  }
  return ParsedScript{std::move(script_), 0, {}};
}

// A line: blank, a comment, or TIME ACTION.
std::string ScriptParser::read_line(std::string_view line) {
  // Trailing blanks stay: a `type` line types them.
  line = trim_front(line);
  // Past this check the line starts with a non-blank, which take_word expects and read_time needs
  // in order to look at the word's first character.
  if (line.empty() || line.front() == '#') return {};
  pc::Nanos at = 0;
  if (std::string error = read_time(take_word(line), at); !error.empty()) return error;
  line = trim_front(line);
  if (line.empty()) return "no action after the time";
  // What stays in `line` still begins with the blank after the action; read_typed drops exactly
  // that one, the other readers trim.
  const std::string_view action = take_word(line);
  if (action == "key") return read_key(at, line);
  if (action == "type") return read_typed(at, line);
  if (action == "shot") return read_shot(at, line);
  if (action == "rtc") return read_rtc(at, line);
  return "unknown action " + in_quotes(action) + " (key, type, shot or rtc)";
}

// TIME: milliseconds since power-on, or +milliseconds after the previous line.
std::string ScriptParser::read_time(std::string_view word, pc::Nanos& at) const {
  const bool relative = word.front() == '+';
  const std::string_view digits = relative ? word.substr(1) : word;
  std::int64_t ms = -1;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
  // from_chars takes a minus sign, so `-0` would pass as 0 without the test of the first
  // character. The test of r.ptr refuses trailing characters, as in `15ms`.
  if (digits.empty() || digits.front() == '-' || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
      ms < 0 || ms > kMaxTimeMs) {
    return "bad time " + in_quotes(word) + " (milliseconds, or +milliseconds after the previous line)";
  }
  // last_ is the last event, not the start of the line before: after `1000 type abc` it is 1020
  // ms, so `+250` means 1270 and an absolute 1010 is refused. Equal times are allowed.
  at = (relative ? last_ : 0) + ms * pc::kNanosPerMilli;
  if (at < last_) {
    return "time " + in_quotes(word) + " goes back before the previous line's " +
           std::to_string(last_ / pc::kNanosPerMilli) + " ms";
  }
  // An absolute time has passed this limit already; only a relative one can exceed it here,
  // through the sum.
  if (at / pc::kNanosPerMilli > kMaxTimeMs) return "time " + in_quotes(word) + " is too late";
  return {};
}

std::string ScriptParser::read_key(pc::Nanos at, std::string_view rest) {
  rest = trim(rest);
  // The name is taken before comments are looked for, so in `key #` the `#` is the key's name.
  const std::string_view name = take_word(rest);
  if (name.empty()) return "key needs a key name";
  if (!only_comment(rest)) return "unexpected " + in_quotes(trim(rest)) + " after the key name";
  std::string error;
  const auto key = parse_key_name(name, error);
  if (!key) return error;
  if (!add(ScriptEvent{ScriptEvent::Kind::kKey, at, key->key, key->mods, {}, line_number_})) return too_many_events();
  last_ = at;
  return {};
}

std::string ScriptParser::read_typed(pc::Nanos at, std::string_view rest) {
  // The rest of the line after one blank, as it is, to its end.
  std::string_view typed = rest.empty() ? rest : rest.substr(1);
  // `type` followed by a single blank has no text, while a second blank would be typed.
  if (typed.empty()) return "type needs text";
  // Each character is an event of its own and counts towards kMaxScriptEvents. If one fails, those
  // already added are dropped with the whole script.
  for (pc::Nanos t = at; !typed.empty(); t += kTypeIntervalNs) {
    const auto cp = next_utf8(typed);
    if (!cp) return "type text is not valid UTF-8";
    // Only ASCII is looked up, so é, though valid UTF-8, gets the message about the keyboard.
    const auto key = *cp < 0x80 ? pc::key_for_char(*cp) : std::nullopt;
    if (!key) return "cannot type " + in_quotes(utf8(*cp)) + ": not a key of the US keyboard";
    pc::Modifiers mods;
    mods.shift = key->shift;
    if (!add(ScriptEvent{ScriptEvent::Kind::kKey, t, key->key, mods, {}, line_number_})) return too_many_events();
    last_ = t;
  }
  return {};
}

std::string ScriptParser::read_shot(pc::Nanos at, std::string_view rest) {
  rest = trim(rest);
  const std::string_view file = take_word(rest);
  if (file.empty()) return "shot needs a file name";
  // A file name ends at the first blank and there is no quoting: `shot a b.png` fails on `b.png`.
  if (!only_comment(rest)) return "unexpected " + in_quotes(trim(rest)) + " after the file name";
  ScriptEvent shot;
  shot.kind = ScriptEvent::Kind::kShot;
  shot.at = at;
  shot.shot = std::string(file);
  shot.line = line_number_;
  if (!add(std::move(shot))) return too_many_events();
  last_ = at;
  return {};
}

std::string ScriptParser::read_rtc(pc::Nanos at, std::string_view rest) {
  rest = trim(rest);
  // The date holds a blank itself, so it is cut by its fixed 19 characters instead of by
  // take_word.
  if (rest.size() < 19) return "rtc wants YYYY-MM-DD HH:MM:SS";
  const auto dt = parse_date_time(rest.substr(0, 19));
  if (!dt) return "rtc wants YYYY-MM-DD HH:MM:SS (a date of 1980 to 2099), not " + in_quotes(rest.substr(0, 19));
  if (!only_comment(rest.substr(19))) return "unexpected " + in_quotes(trim(rest.substr(19))) + " after the date";
  // `at` is never below last_, so this also refuses an rtc line after any event later than 0, even
  // if written `+0`.
  if (at != 0) return "rtc sets the clock at power-on: its time must be 0";
  if (script_.rtc) return "rtc given twice";
  script_.rtc = dt;
  return {};
}

bool ScriptParser::add(ScriptEvent event) {
  // Tested before the push, so exactly kMaxScriptEvents fit. The rtc line is no event and does not
  // count.
  if (script_.events.size() >= kMaxScriptEvents) return false;
  script_.events.push_back(std::move(event));
  return true;
}

}  // namespace

ParsedScript parse_key_script(std::string_view text) { return ScriptParser().parse(text); }

ParsedScript load_key_script(const std::filesystem::path& path) {
  std::error_code ec;
  // Pipes and devices are fine (a script from a process substitution).
  if (!std::filesystem::exists(path, ec)) return ParsedScript{std::nullopt, 0, "no such key script"};
  if (std::filesystem::is_directory(path, ec)) return ParsedScript{std::nullopt, 0, "the key script is a directory"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return ParsedScript{std::nullopt, 0, "cannot read the key script"};

  // Read in pieces, counting lines as they come, so that a source without
  // end is refused at the first limit it passes, in bounded memory.
  std::string text;
  // Only a regular file has a size worth asking for. It merely saves regrowing the buffer; the
  // limits below are applied to the bytes that really arrive.
  if (std::filesystem::is_regular_file(path, ec)) {
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxScriptBytes)));
  }
  constexpr std::size_t kPiece = 64 * 1024;
  const auto piece = std::make_unique<char[]>(kPiece);
  int lines = 0;  // ended by a newline so far
  while (in) {
    in.read(piece.get(), kPiece);
    // The last piece is usually short, and read then marks the stream as failed although bytes
    // came. They are taken by gcount before the loop tests the stream again.
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    // text never grows past kMaxScriptBytes, so the subtraction cannot wrap.
    if (got > kMaxScriptBytes - text.size()) return ParsedScript{std::nullopt, 0, too_large()};
    const char* const end = piece.get() + got;
    // When the last newline ends the piece, p equals end and memchr searches zero bytes, which
    // gives null and ends the loop.
    for (const char* p = piece.get(); (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));) {
      ++lines;
      ++p;
    }
    // Appended before the line test, which looks at the text's last character; got is above 0, so
    // there is one.
    text.append(piece.get(), got);
    // One more line has begun once anything follows the last newline allowed.
    if (lines > kMaxScriptLines || (lines == kMaxScriptLines && text.back() != '\n')) {
      return ParsedScript{std::nullopt, 0, too_many_lines()};
    }
  }
  // Reaching the end sets only the eof and fail bits; the bad bit means that reading itself broke
  // off, and a script cut short must not be run.
  if (in.bad()) return ParsedScript{std::nullopt, 0, "cannot read the key script"};
  return parse_key_script(text);
}

}  // namespace host
