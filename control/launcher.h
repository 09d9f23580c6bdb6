// The command-line step of the hyperlink launcher, apart from the launcher so
// that it can be tried without starting anything.
#pragma once

#include "platform/core/cstring.h"

// The launcher's command buffer: class name, key path, then the command line.
constexpr int kLinkCommandBuffer = 520;

// Turns the registered open command in `command` (zero-terminated, within
// the buffer) into the line to start: cut at the argument placeholder, then
// a blank and the target quoted by the rules the line is split by, so that
// it arrives as exactly one argument of its own. False, with the buffer's
// text left as the cut command, when no such line fits the buffer or the
// target holds a NUL byte (the line would end there).
bool BuildLinkCommand(char (&command)[kLinkCommandBuffer], const CString& target);

// "Unable to open hyperlink:", CR LF and the text for a failed launch's result.
CString LinkErrorMessage(UINT code);
