// An output file that appears whole or not at all: written into a fresh
// temporary beside it (mkstemp, so a planted link is never followed), then
// renamed over it. The temporary goes when the writing fails, when the
// object is destroyed uncommitted, and on SIGINT, SIGTERM, SIGHUP or SIGPIPE.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace render {

// A file that cannot be written; the message names it and the cause.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ReplacingFile {
 public:
  // Creates the temporary; throws WriteError when the target cannot be
  // replaced (not a regular file, or its folder not writable).
  explicit ReplacingFile(const std::string& target);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Appends to the temporary; false (and the cause kept for Commit) on failure.
  bool Write(const unsigned char* data, size_t size);
  // Throws WriteError if a Write failed.
  void CheckWrites() const;
  // Gives the temporary the target's mode (a new target: 0666 less the
  // umask), flushes it to the disk and renames it over the target. Throws
  // WriteError when any step, or an earlier Write, failed;
  // the temporary is gone then.
  void Commit();

 private:
  [[noreturn]] void Fail(int error) const;

  std::string m_target;
  std::string m_temporary;
  int m_fd = -1;
  int m_mode = 0;
  int m_writeError = 0;          // errno of the first failed Write
  bool m_ownsTemporary = false;  // it exists and is ours to remove
};

// Throw WriteError when anything written to standard output so far was
// lost (a full disk, a closed descriptor); the second also closes it.
void FlushStandardOutput();
void CloseStandardOutput();

}  // namespace render
