// Takes a fuzzer's bytes apart: small numbers from the front, the rest as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  // The next byte, or 0 when none is left.
  std::uint8_t Byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }
  int Number(int low, int high) {
    const unsigned span = static_cast<unsigned>(high - low) + 1;
    const unsigned raw = static_cast<unsigned>(Byte()) << 8 | Byte();
    return low + static_cast<int>(raw % span);
  }
  // Text up to the next 0xFF byte (or the end), which it consumes.
  std::string Part() {
    std::string text;
    while (m_offset < m_size && m_data[m_offset] != 0xFF)
      text += static_cast<char>(m_data[m_offset++]);
    if (m_offset < m_size) ++m_offset;
    return text;
  }
  std::string Rest() {
    std::string text(reinterpret_cast<const char*>(m_data + m_offset), m_size - m_offset);
    m_offset = m_size;
    return text;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_offset = 0;
};
