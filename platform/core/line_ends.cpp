#include "platform/core/line_ends.h"

bool IsCrLfAt(const std::string& text, size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

// Copies the stretches between line feeds whole, not byte by byte, and puts
// a CR before each LF that lacks one.
std::string ToCrLf(std::string text) {
  if (text.find('\n') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  size_t from = 0;
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1)) {
    out.append(text, from, lf - from);
    if (lf == 0 || text[lf - 1] != '\r') out += '\r';
    from = lf;
  }
  out.append(text, from, std::string::npos);
  return out;
}

std::string ToLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsCrLfAt(text, i)) out += text[i];
  }
  return out;
}
