// Build-time tool: writes the manual page from its template, putting in the
// synopsis and the options from the program's own option table
// (host::option_table, the text --help prints), so the page and the
// program cannot disagree about an option.
//
// usage: make_manpage TEMPLATE OUT VERSION DATADIR
//
// In TEMPLATE, a line "@SYNOPSIS@" or "@OPTIONS@" is replaced by the
// generated roff; "@VERSION@" and "@DATADIR@" anywhere by the arguments.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/options.h"

namespace {

// Plain text as roff: backslashes escaped, every hyphen a minus sign (so
// that options, file names and commands copied from the page work), paths
// never hyphenated at a line break, and a line never starting with a
// control character.
std::string roff_text(std::string_view text) {
  std::string out;
  bool word_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (word_start && c != ' ') {
      const std::string_view word = text.substr(i, text.find(' ', i) - i);
      if (word.find('/') != std::string_view::npos) out += "\\%";
    }
    word_start = c == ' ';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// A macro argument in double quotes: quotes inside it are doubled.
std::string quoted_argument(std::string_view text) {
  std::string out = "\"";
  for (char c : roff_text(text)) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// An option's name as a bold roff word, its value in italics.
std::string roff_option(const host::OptionHelp& option) {
  if (option.value.empty()) return ".B " + roff_text(option.name);
  return ".BI " + roff_text(option.name) + " " + quoted_argument(" " + std::string(option.value));
}

// The synopsis, filled and broken only between options: a value's own
// spaces are unbreakable.
std::string synopsis() {
  std::string out = ".ad l\n.nh\n.B brelk\\-attack\n";
  for (const host::OptionHelp& option : host::option_table()) {
    if (option.value.empty()) {
      out += ".RB [ " + roff_text(option.name) + " ]\n";
    } else {
      std::string value;
      for (char c : quoted_argument(option.value)) value += c == ' ' ? std::string("\\ ") : std::string(1, c);
      out += ".RB [ " + roff_text(option.name) + "\n.IR " + value + " ]\n";
    }
  }
  return out + ".ad\n.hy\n";
}

std::string options() {
  std::string out;
  for (const host::OptionHelp& option : host::option_table()) {
    out += ".TP\n" + roff_option(option) + "\n" + roff_text(option.help) + "\n";
  }
  return out;
}

void replace_all(std::string& line, std::string_view from, std::string_view to) {
  for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
    line.replace(at, from.size(), to);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_manpage TEMPLATE OUT VERSION DATADIR\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_manpage: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream page;
  for (std::string line; std::getline(in, line);) {
    if (line == "@SYNOPSIS@") {
      page << synopsis();
    } else if (line == "@OPTIONS@") {
      page << options();
    } else {
      replace_all(line, "@VERSION@", argv[3]);
      replace_all(line, "@DATADIR@", roff_text(argv[4]));
      page << line << "\n";
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "make_manpage: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
