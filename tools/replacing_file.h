// An output file that appears whole or not at all: written into a fresh
// temporary beside it (mkstemp, so a planted link is never followed), then
// renamed over it. The temporary goes when the writing fails, when the
// object is destroyed uncommitted, and on SIGINT, SIGTERM, SIGHUP or SIGPIPE.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace render {

// A file that cannot be written; the message names it and the cause.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a picture's bytes go: a file replaced whole, or standard output.
class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // Appends; false (and the cause kept for CheckWrites) on failure.
  virtual bool Write(const unsigned char* data, size_t size) = 0;
  // Throws WriteError if a Write failed.
  virtual void CheckWrites() const = 0;
  // Makes the picture final; throws WriteError when it was not written whole.
  virtual void Commit() = 0;
};

class ReplacingFile final : public PictureOutput {
 public:
  // Creates the temporary; throws WriteError when the target cannot be
  // replaced (not a regular file, or its folder not writable).
  explicit ReplacingFile(const std::string& target);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() override;

  // Appends to the temporary.
  bool Write(const unsigned char* data, size_t size) override;
  void CheckWrites() const override;
  // Gives the temporary the target's mode (a new target: 0666 less the
  // umask), flushes it to the disk and renames it over the target. Throws
  // WriteError when any step, or an earlier Write, failed;
  // the temporary is gone then.
  void Commit() override;

 private:
  [[noreturn]] void Fail(int error) const;

  std::string m_target;
  std::string m_temporary;
  int m_fd = -1;
  int m_mode = 0;
  int m_writeError = 0;          // errno of the first failed Write
  bool m_ownsTemporary = false;  // it exists and is ours to remove
};

// Standard output as it is: there is nothing to rename, so what was written
// before a failure stays written, and the failure is the exit status's to tell.
class StandardOutput final : public PictureOutput {
 public:
  bool Write(const unsigned char* data, size_t size) override;
  void CheckWrites() const override;
  // Flushes standard output.
  void Commit() override;

 private:
  int m_writeError = 0;  // errno of the first failed Write
};

// Standard output for "-", else a ReplacingFile of the path.
std::unique_ptr<PictureOutput> OpenPictureOutput(const std::string& path);

// Throw WriteError when anything written to standard output so far was
// lost (a full disk, a closed descriptor); the second also closes it.
void FlushStandardOutput();
void CloseStandardOutput();

}  // namespace render
