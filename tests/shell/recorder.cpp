// A stand-in browser for the tests: appends its arguments (after the
// program name) to the file named by TESSELLO_RECORD, each followed by a NUL,
// and ends the record with a marker line so a reader knows it is complete.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/shell/record_format.h"

int main(int argc, char** argv) {
  const char* file = std::getenv("TESSELLO_RECORD");
  if (!file || !*file) return 2;
  std::string record;
  for (int i = 1; i < argc; ++i) {
    record.append(argv[i]);
    record.push_back('\0');
  }
  record.append(record_format::kEndOfRecord);
  // One write on an O_APPEND descriptor keeps concurrent records whole.
  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return 3;
  const ssize_t written = write(fd, record.data(), record.size());
  close(fd);
  return written == static_cast<ssize_t>(record.size()) ? 0 : 4;
}
