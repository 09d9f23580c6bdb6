// Test scaffolding for the shell layer: temporary folders, a private desktop
// (XDG folders, desktop files, mimeapps.list) and forked children to run
// each scenario in, since GIO reads the desktop's settings once per process.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

void WriteFile(const std::string& path, const std::string& contents, unsigned mode = 0644);
bool Exists(const std::string& path);
// The built recorder program.
std::string RecorderPath();

// What a forked child gave back: its exit status and the texts it returned.
struct ChildResult {
  bool exitedNormally = false;
  int exitCode = -1;
  std::vector<std::string> values;
};
// Runs fn in a forked child and returns its texts. The child ends with
// _exit, so nothing of the parent's test state is touched by it.
ChildResult InChild(const std::function<std::vector<std::string>()>& fn);

// A private desktop in a temporary folder. Enter() points this process's
// HOME and XDG settings at it; call it only in a child, before any GIO call.
class Desktop {
 public:
  // With system data, /usr/share is searched too (for the MIME database).
  explicit Desktop(bool withSystemData = false);
  // Writes <id> into the user's applications folder.
  void InstallApp(const std::string& id, const std::string& exec,
                  const std::string& mimeTypes) const;
  // Writes the user's mimeapps.list with these (type, desktop id) defaults.
  void SetDefaults(const std::vector<std::pair<std::string, std::string>>& defaults) const;
  void Enter() const;
  const TempDir& dir() const { return m_dir; }
  std::string RecordFile() const { return m_dir / "record"; }
  // The records written so far, waiting up to 5 s until there are at least `count`.
  std::vector<std::vector<std::string>> WaitForRecords(std::size_t count) const;

 private:
  TempDir m_dir;
  bool m_withSystemData;
};

// The argument written for a desktop file's Exec key (both escaping levels).
std::string ExecQuote(const std::string& argument);

// True while this process has a child that has ended but was not reaped.
bool HasZombieChild();

}  // namespace sandbox
