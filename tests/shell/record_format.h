// The recorder's file format, shared by the recorder and the tests that read it.
#pragma once

#include <string>
#include <vector>

namespace record_format {

// Follows the NUL-terminated arguments of each run. An argument that itself
// began with these bytes would be misread; no test passes one.
constexpr char kEndOfRecord[] =
    "\x01"
    "END\n";

// The records in a file's contents, each the argument list of one run.
inline std::vector<std::vector<std::string>> Parse(const std::string& contents) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> current;
  std::size_t i = 0;
  const std::string marker = kEndOfRecord;
  while (i < contents.size()) {
    if (contents.compare(i, marker.size(), marker) == 0) {
      records.push_back(current);
      current.clear();
      i += marker.size();
      continue;
    }
    const std::size_t nul = contents.find('\0', i);
    if (nul == std::string::npos) break;  // an unfinished record
    current.push_back(contents.substr(i, nul - i));
    i = nul + 1;
  }
  return records;
}

}  // namespace record_format
