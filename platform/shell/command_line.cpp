// Splitting and quoting command lines by the Windows argv rules, so that a
// command read from the registry view can be started without a shell.
#include <string>
#include <vector>

#include "platform/shell/shell.h"

namespace command_line {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The program: up to its closing quote when it starts with one, else up to
// the first blank; backslashes stay literal. After a closing quote the next
// argument starts at once, blank or not.
std::size_t ReadProgram(const std::string& line, std::size_t i, std::string& out) {
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    const std::size_t end = close == std::string::npos ? line.size() : close;
    out.assign(line, i + 1, end - i - 1);
    return close == std::string::npos ? end : close + 1;
  }
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  out.assign(line, i, end - i);
  return end;
}

// Any other argument: quotes toggle grouping; backslashes count only before a quote.
std::size_t ReadArgument(const std::string& line, std::size_t i, std::string& out) {
  bool quoted = false;
  while (i < line.size()) {
    const char ch = line[i];
    if (ch == '\\') {
      std::size_t run = 0;
      while (i < line.size() && line[i] == '\\') ++run, ++i;
      if (i < line.size() && line[i] == '"') {
        out.append(run / 2, '\\');
        if (run % 2 == 1) {
          out += '"';
          ++i;
        }
        // An even run leaves the quote to the grouping rule below.
      } else {
        out.append(run, '\\');
      }
      continue;
    }
    if (ch == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (IsBlank(ch) && !quoted) break;
    out += ch;
    ++i;
  }
  return i;
}

}  // namespace

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    std::string arg;
    i = args.empty() ? ReadProgram(line, i, arg) : ReadArgument(line, i, arg);
    args.push_back(std::move(arg));
  }
  return args;
}

std::string Quote(const std::string& argument) {
  // Newlines and vertical tabs do not separate here, but other readers of
  // the same line may split at them, so they are quoted too.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    return argument;
  }
  std::string out = "\"";
  std::size_t run = 0;  // backslashes seen since the last other byte
  for (const char ch : argument) {
    if (ch == '\\') {
      ++run;
      continue;
    }
    if (ch == '"') {
      out.append(2 * run + 1, '\\');
    } else {
      out.append(run, '\\');
    }
    run = 0;
    out += ch;
  }
  // Backslashes before the closing quote are doubled so that it stays a quote.
  out.append(2 * run, '\\');
  out += '"';
  return out;
}

}  // namespace command_line
