// SPDX-License-Identifier: MIT
// Replacing a file by a temporary file and a rename: the temporary file's name, random
// in the target's folder, kept for a signal handler while the file exists.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int NameTries = 100;

// The temporary file while it exists, for DiscardReplacement. The two change together
// only with every signal blocked, so that a handler never sees one without the other.
char TemporaryName[PATH_MAX];
volatile sig_atomic_t TemporaryExists = 0;

// Runs action with every signal blocked; errno as the action left it.
template <typename Action>
auto Unsignalled(Action action) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  const auto result = action();
  const int reason = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = reason;
  return result;
}

// Creates the file name for writing and notes it for DiscardReplacement, both in one
// step for a signal handler. O_EXCL with O_CREAT never follows a symbolic link at it.
int OpenTemporary(const std::string& name, mode_t mode) {
  return Unsignalled([&name, mode] {
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      std::memcpy(TemporaryName, name.c_str(), name.size() + 1);
      TemporaryExists = 1;
    }
    return fd;
  });
}

// A new temporary file in folder, opened for writing; -1 (errno set) when none could
// be made.
int CreateTemporary(const std::string& folder, mode_t mode) {
  std::random_device random;
  for (int attempt = 0; attempt < NameTries; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string name = folder + ".talvir-" + suffix + ".tmp";
    if (name.size() >= sizeof TemporaryName) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int fd = OpenTemporary(name, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool RenameTemporary(const std::string& path) {
  return Unsignalled([&path] {
    const bool renamed = rename(TemporaryName, path.c_str()) == 0;
    if (renamed) TemporaryExists = 0;
    return renamed;
  });
}

// Removes the temporary file; errno stays as it was, saying why the replacement failed.
void RemoveTemporary() {
  const int reason = errno;
  Unsignalled([] {
    unlink(TemporaryName);
    TemporaryExists = 0;
    return 0;
  });
  errno = reason;
}

// Fills the file, syncs it when asked, then closes fd; false (errno set where the
// system said why) on failure.
bool FillAndClose(int fd, bool sync, const std::function<bool(int fd)>& write) {
  errno = 0;
  bool written = write(fd) && (!sync || fsync(fd) == 0);
  const int reason = errno;
  written = close(fd) == 0 && written;
  if (!written && reason != 0) errno = reason;
  return written;
}

}  // namespace

bool ReplaceFile(const std::string& path, const ReplaceRules& rules,
                 const std::function<bool(int fd)>& write) {
  const int fd = CreateTemporary(FolderOf(path), rules.Mode);
  if (fd < 0) return false;
  if (FillAndClose(fd, rules.Sync, write) && RenameTemporary(path)) return true;
  RemoveTemporary();
  return false;
}

void DiscardReplacement() {
  if (TemporaryExists) unlink(TemporaryName);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
