// Reading markup from a text file or standard input for the command-line
// programs. A text file's lines end with LF or CR LF; either ending becomes
// the engine's line break, CR LF, as the dialog's edit box delivers it, and
// the newline that ends the file's last line is dropped.
#pragma once

#include <string>

// False, with errno saying why, when the file cannot be read whole; "-" is
// standard input.
bool ReadMarkupFile(const std::string& path, std::string& markup);
// How a message names the input: "standard input" for "-", else 'path'.
std::string MarkupSourceName(const std::string& path);
std::string LinesToBreaks(std::string text);
