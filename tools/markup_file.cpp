#include "tools/markup_file.h"

#include <fstream>
#include <iostream>
#include <sstream>

bool ReadMarkupFile(const std::string& path, std::string& markup) {
  std::ostringstream contents;
  if (path == "-") {
    contents << std::cin.rdbuf();
    if (std::cin.bad()) return false;
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    contents << file.rdbuf();
    if (file.bad()) return false;
  }
  markup = LinesToBreaks(contents.str());
  return true;
}

std::string LinesToBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
  return out;
}
