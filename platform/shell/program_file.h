// Finding a program file and telling whether the kernel would start it, for
// WinExec and for the shell's check of a handler before GIO launches it.
// Defined with WinExec.
#pragma once

#include <string>

namespace program_file {

enum class Status {
  Startable,
  NotFound,       // no such file, or a script's interpreter is missing
  NotExecutable,  // not a regular file, or no permission to execute it
  BadFormat,      // neither a program nor a script; only a shell would run it
  NoResources,
};

// A program without '/' is looked for on PATH as execvp would; a match that
// cannot be executed is remembered in case nothing better comes later.
// On success `path` names the file found.
Status Resolve(const std::string& program, std::string& path);

// Whether execve would start the file: an ELF program, or a script whose
// "#!" interpreter can be started in turn (named as given, never searched
// for on PATH, as the kernel does).
Status CheckFormat(const std::string& path);

}  // namespace program_file
