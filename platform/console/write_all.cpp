// SPDX-License-Identifier: MIT
// Whole writes to a file descriptor: a write cut short by a signal or by a full pipe
// goes on with the bytes it left.
#include "platform/console/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAllBytes(int fd, const char* bytes, unsigned long length) {
  while (length > 0) {
    const ssize_t done = write(fd, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    length -= static_cast<unsigned long>(done);
  }
  return true;
}
