// Line ends between the engine, whose line break is CR LF, and text files and
// the desktop, which end lines with LF (files sometimes with CR LF). Plain
// strings only; depends on nothing else.
#pragma once

#include <cstddef>
#include <string>

// Whether a CR LF pair starts at `at`.
bool IsCrLfAt(const std::string& text, size_t at);
// LF and CR LF line ends as CR LF; a lone CR stays as it is. Text with no
// LF comes back as it went in, moved rather than copied when moved in.
std::string ToCrLf(std::string text);
// CR LF line ends as LF; a lone CR or LF stays as it is.
std::string ToLf(const std::string& text);
