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

// The target as it is handed to the browser. In UTF-8 a valid target goes
// byte for byte and every byte of an invalid sequence as "%XX" (upper-case
// hex), so the browser receives a well-formed address that still names the
// same bytes; in Windows-1252 the target is unchanged.
CString LaunchTarget(const CString& target);

// "Unable to open hyperlink:", CR LF and the text for a failed launch's result.
CString LinkErrorMessage(UINT code);
