// A PNG file that appears whole or not at all: written to a temporary file in the same
// folder (so that the rename stays on one file system), then renamed over the target.
#include "platform/png_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/display/headless.h"

namespace {

constexpr int NameTries = 100;

// The folder part of path, with its final slash; empty for a bare file name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new temporary file in folder, opened for writing; -1 (errno set) when none could
// be made. O_EXCL with O_CREAT never follows a symbolic link at the name.
int CreateTemporary(const std::string& folder, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < NameTries; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    name = folder + ".talvir-" + suffix + ".tmp";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes, flushes and closes; false (errno set where the system said why) on failure.
bool WriteAndClose(const FrameView& frame, int fd) {
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    return false;
  }
  errno = 0;
  bool written = WriteFramePngStream(frame, file) && std::fflush(file) == 0 && fsync(fd) == 0;
  const int writeError = errno;
  written = std::fclose(file) == 0 && written;
  if (!written && writeError != 0) errno = writeError;
  return written;
}

std::string Reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

}  // namespace

bool WritePngFile(const FrameView& frame, const std::string& path, std::string& error) {
  std::string temporary;
  const int fd = CreateTemporary(FolderOf(path), temporary);
  if (fd < 0) {
    error = Reason();
    return false;
  }
  if (!WriteAndClose(frame, fd) || rename(temporary.c_str(), path.c_str()) != 0) {
    error = Reason();
    unlink(temporary.c_str());
    return false;
  }
  return true;
}
