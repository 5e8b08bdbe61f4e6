// SPDX-License-Identifier: MIT
// A PNG written to what its name stands for. A regular file appears whole or not at all:
// it is replaced by ReplaceFile (a temporary file in the same folder, then a rename),
// after the links at its name are followed. A FIFO, a character device or standard
// output cannot be renamed over without losing what they are, so they get the stream.
#include "driver/png_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/display/headless.h"
#include "platform/replace_file.h"

namespace {

constexpr int MaxLinks = 40;        // the system's own limit on the links of one path

// What a name stands for, and so how the frame is written to it.
enum TargetKind : int {
  tkReplaced,         // a regular file or a new name: temporary file and rename
  tkStreamed,         // a FIFO or a character device: opened and written in place
  tkStandardOutput,   // "-"
  tkRefused,          // a folder, a socket...: Reason says why
};

struct Target {
  TargetKind Kind = tkRefused;
  std::string Path;
  std::string Reason;
};

std::string SystemReason() { return errno != 0 ? std::strerror(errno) : "write error"; }

// The name that the links at path end in (path itself when it is no link); a relative
// link is read from the folder of the link. False, errno set, for a loop or a bad link.
bool FollowLinks(std::string& path) {
  for (int hop = 0; hop < MaxLinks; ++hop) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) return errno == EINVAL || errno == ENOENT;     // no link: the end
    if (static_cast<size_t>(length) == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string link(target, static_cast<size_t>(length));
    path = link.starts_with('/') ? link : FolderOf(path) + link;
  }
  errno = ELOOP;
  return false;
}

Target Refused(std::string reason) { return {tkRefused, {}, std::move(reason)}; }

// A file to replace, or a new name (perhaps at the end of a dangling link).
Target Replaced(std::string path) {
  if (!FollowLinks(path)) return Refused(SystemReason());
  return {tkReplaced, std::move(path), {}};
}

Target TargetOf(const std::string& path) {
  if (path == StandardOutputName) return {tkStandardOutput, path, {}};
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return errno == ENOENT ? Replaced(path) : Refused(SystemReason());
  if (S_ISREG(info.st_mode)) return Replaced(path);
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return {tkStreamed, path, {}};
  if (S_ISDIR(info.st_mode)) return Refused(std::strerror(EISDIR));
  return Refused("not a regular file, FIFO or character device");
}

// Writes the frame to fd, then closes it; false (errno set where the system said why)
// on failure.
bool WriteAndClose(const FrameView& frame, int fd) {
  errno = 0;
  bool written = WriteFramePngTo(frame, fd);
  const int reason = errno;
  written = close(fd) == 0 && written;
  if (!written && reason != 0) errno = reason;
  return written;
}

// A new file, flushed to the disk before it takes the name, with the mode any new file
// gets.
bool WriteReplaced(const FrameView& frame, const std::string& path, std::string& error) {
  const ReplaceRules rules{0666, true};
  if (ReplaceFile(path, rules, [&frame](int fd) { return WriteFramePngTo(frame, fd); }))
    return true;
  error = SystemReason();
  return false;
}

// Opening a FIFO waits for its reader. What stands there must still be a stream when it
// is open: a regular file put in its place meanwhile would be written over in place.
// -1 and error set when it cannot be written.
int OpenStream(const std::string& path, std::string& error) {
  int fd;
  do fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    error = SystemReason();
  } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    return fd;
  } else {
    error = "replaced while it was opened";
  }
  if (fd >= 0) close(fd);
  return -1;
}

bool WriteStreamed(const FrameView& frame, const std::string& path, std::string& error) {
  const int fd = OpenStream(path, error);
  if (fd < 0) return false;
  if (!WriteAndClose(frame, fd)) {
    error = SystemReason();
    return false;
  }
  return true;
}

// Standard output stays open for whatever else the process does with it; a copy of it
// is written and closed.
bool WriteStandardOutput(const FrameView& frame, std::string& error) {
  const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0 || !WriteAndClose(frame, fd)) {
    error = SystemReason();
    return false;
  }
  return true;
}

}  // namespace

bool WritePngFile(const FrameView& frame, const std::string& path, std::string& error) {
  const Target target = TargetOf(path);
  switch (target.Kind) {
    case tkReplaced: return WriteReplaced(frame, target.Path, error);
    case tkStreamed: return WriteStreamed(frame, target.Path, error);
    case tkStandardOutput: return WriteStandardOutput(frame, error);
    case tkRefused: break;
  }
  error = target.Reason;
  return false;
}
