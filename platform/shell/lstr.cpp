// The kernel's byte-string copy, append and length calls.
#include <cstring>

#include "platform/shell/shell.h"

// As on the platform, a null argument gives a null result instead of a fault.
LPSTR lstrcpyA(LPSTR destination, LPCSTR source) {
  if (!destination || !source) return nullptr;
  // memmove: the launcher copies a value into the buffer that named its key.
  std::memmove(destination, source, std::strlen(source) + 1);
  return destination;
}

LPSTR lstrcatA(LPSTR destination, LPCSTR source) {
  if (!destination || !source) return nullptr;
  char* end = destination + std::strlen(destination);
  std::memmove(end, source, std::strlen(source) + 1);
  return destination;
}

int lstrlenA(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
