// Switches the process's code page for one test and puts the previous one
// back at its end.
#pragma once

#include "platform/core/code_page.h"

class CodePageScope {
 public:
  explicit CodePageScope(UINT codePage) : m_previous(GetACP()) { SetProcessCodePage(codePage); }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;
  ~CodePageScope() { SetProcessCodePage(m_previous); }

 private:
  UINT m_previous;
};
