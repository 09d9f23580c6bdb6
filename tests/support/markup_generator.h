// Deterministic random markup for differential and stress tests: words,
// blanks, long words, digits, punctuation, high bytes, typed line breaks,
// entities and every tag with random attributes, nested fonts and links.
#pragma once

#include <cstdint>
#include <random>
#include <string>

class MarkupGenerator {
 public:
  explicit MarkupGenerator(std::uint32_t seed) : m_random(seed) {}
  // About `length` bytes of markup.
  std::string Next(int length);
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

 private:
  std::string Word(int low, int high);
  std::string Tag();
  std::string Entity();
  std::string FontAttributes();
  template <size_t N>
  const char* Pick(const char* const (&choices)[N]) {
    return choices[Between(0, static_cast<int>(N) - 1)];
  }

  std::mt19937 m_random;
};
