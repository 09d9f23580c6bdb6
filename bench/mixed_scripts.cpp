#include "bench/mixed_scripts.h"

#include <string>

#include "platform/core/utf8.h"

namespace bench {
namespace {

constexpr int kWordsPerPhrase = 8;

enum class Script { kIdeographs, kCyrillicOrGreek, kAccented };

// The letters a..z with an accent where Latin-1 or Latin Extended-A has one.
constexpr char32_t kAccented[26] = {0xE0,  'b',   0xE7,  0x10F, 0xE9,  'f',  0x11F, 0x125, 0xED,
                                    0x135, 0x137, 0x13E, 'm',   0xF1,  0xF3, 'p',   'q',   0x159,
                                    0x161, 0x165, 0xFA,  'v',   0x175, 'x',  0xFD,  0x17E};

// Each pair of letters one ideograph of the common block U+4E00..U+7FFF; a
// comma of the ideographs after every fourth word.
void WriteIdeographs(const std::string& word, int index, std::string& out) {
  for (size_t i = 0; i < word.size(); i += 2) {
    const int pair = (word[i] - 'a') * 26 + (i + 1 < word.size() ? word[i + 1] - 'a' : 0);
    utf8::Append(out, 0x4E00 + static_cast<char32_t>(pair * 47 % 0x3200));
  }
  if (index % 4 == 3) utf8::Append(out, 0xFF0C);
}

// Cyrillic letters in one word, Greek ones in the next.
void WriteCyrillicOrGreek(const std::string& word, int index, std::string& out) {
  for (char ch : word) {
    const auto letter = static_cast<char32_t>(ch - 'a');
    utf8::Append(out, index % 2 ? 0x3B1 + letter % 25 : 0x430 + letter);
  }
}

// Every third letter accented.
void WriteAccented(const std::string& word, std::string& out) {
  for (size_t i = 0; i < word.size(); ++i) {
    const int letter = word[i] - 'a';
    utf8::Append(out, i % 3 == 1 ? kAccented[letter] : static_cast<char32_t>(word[i]));
  }
}

void WriteWord(const std::string& word, int index, std::string& out) {
  switch (static_cast<Script>(index / kWordsPerPhrase % 3)) {
    case Script::kIdeographs:
      WriteIdeographs(word, index, out);
      break;
    case Script::kCyrillicOrGreek:
      WriteCyrillicOrGreek(word, index, out);
      break;
    case Script::kAccented:
      WriteAccented(word, out);
      break;
  }
}

bool IsLetter(char ch) { return ch >= 'a' && ch <= 'z'; }

// Rewrites the words of one form, leaving everything inside <...> as it is;
// every form has the same words in the same order, so they stay the same text.
std::string Rewrite(const std::string& form) {
  std::string out;
  out.reserve(form.size() * 2);
  int index = 0;
  bool inTag = false;
  for (size_t i = 0; i < form.size();) {
    const char ch = form[i];
    if (inTag || !IsLetter(ch)) {
      if (ch == '<') inTag = true;
      if (ch == '>') inTag = false;
      out += ch;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < form.size() && IsLetter(form[end])) ++end;
    WriteWord(form.substr(i, end - i), index++, out);
    i = end;
  }
  return out;
}

}  // namespace

Document MixedScripts(const Document& latin) {
  return Document{Rewrite(latin.ours), Rewrite(latin.pango), Rewrite(latin.qt),
                  Rewrite(latin.plain)};
}

}  // namespace bench
