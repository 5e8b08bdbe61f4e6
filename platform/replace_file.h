// SPDX-License-Identifier: MIT
// A file replaced whole or not at all: the new contents go into a temporary file in the
// same folder (so that the rename stays on one file system), which is then renamed over
// the file's name. A reader sees the old file or the whole new one, never part of one.
// Both files the program writes, the --png image and the history, are replaced this way.
//
// Who does what:
// - Links: nothing here follows one. The name given is what the rename replaces (a link
//   standing there would itself be replaced); a caller that keeps a link in place
//   resolves it first and passes the name of the file it leads to. The temporary file
//   is created exclusively, so never through a link planted at its name.
// - Syncing: the caller chooses (ReplaceRules::Sync). With it the new file is on the
//   disk before the rename, so that a crash too leaves the old file or the whole new
//   one; without it only readers are sure to see it whole.
// - Locking: none here. A caller whose file another program may replace meanwhile
//   locks around its whole read, change and replace (the history locks its folder).
// - Signals: while the temporary file exists its name is kept where a signal handler
//   finds it. It is noted and forgotten with every signal blocked, so that
//   DiscardReplacement, in a handler that ends the program, leaves nothing behind.
// - Failure: the temporary file is removed, the old file stays as it was, and errno
//   says why.
// One replacement at a time: the program has one thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

struct ReplaceRules {
  mode_t Mode;       // of the new file, less the umask
  bool Sync;         // flushed to the disk before the rename
};

// Replaces the file at path with what write puts into the new file's descriptor (write
// returns false on an error, with errno set where the system said why).
bool ReplaceFile(const std::string& path, const ReplaceRules& rules,
                 const std::function<bool(int fd)>& write);

// Removes the temporary file while one is being written. Safe in a signal handler.
void DiscardReplacement();

// The folder part of path, with its final slash; empty for a bare file name.
std::string FolderOf(const std::string& path);
