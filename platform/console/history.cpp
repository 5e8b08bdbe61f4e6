// SPDX-License-Identifier: MIT
// The history file: where it is, reading its newest part, and saving it so that two
// programs at once never damage it. A save re-reads the file under a lock on its folder,
// adds this run's unsaved answers and puts a new file in place (ReplaceFile), so a reader
// sees the old file or the new one, never half of one. Nothing is written without the
// lock: while another program holds it past a short wait, the answers stay unsaved and go
// in with the next save, the last one as the program ends. Any other failure skips the
// file.
#include "platform/console/history.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/console/history_format.h"
#include "platform/console/write_all.h"
#include "platform/replace_file.h"
#include "platform/runtime.h"

namespace {

constexpr off_t MaxReadBytes = 1 << 20;   // the newest part of a larger file is read
// The longest wait for a lock that another program holds: after an answer (the dialogue
// goes on, the answers wait for the next save) and as the program ends (the last chance).
constexpr long AnswerLockWaitMs = 50;
constexpr long EndLockWaitMs = 500;
constexpr long LockSignalRepeatMs = 10;   // the timer's signal again until the wait ends

volatile sig_atomic_t LockWaitOver = 0;

AnswerLists Recalled;
bool Loaded = false;
std::vector<HistoryEntry> Unsaved;        // answers of this run not in the file yet

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The folder of the file; none when history is off or no absolute base is set.
std::optional<std::string> HistoryFolder() {
  const char* off = std::getenv("TALVIR_HISTORY");
  if (off != nullptr && std::string_view(off) == "0") return std::nullopt;
  const char* state = std::getenv("XDG_STATE_HOME");
  if (IsAbsolute(state)) return std::string(state) + "/talvir";
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home)) return std::string(home) + "/.local/state/talvir";
  return std::nullopt;
}

// Reads length bytes of fd from offset, or what is there of them.
std::string ReadFrom(int fd, off_t offset, off_t length) {
  std::string text(static_cast<size_t>(length), '\0');
  size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got =
        pread(fd, text.data() + filled, text.size() - filled, offset + static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  text.resize(filled);
  return text;
}

// The file's answers; none when it is missing or not a regular file (a FIFO or a device
// is never waited on).
AnswerLists ReadHistory(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  struct stat status {};
  AnswerLists lists;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t start = status.st_size > MaxReadBytes ? status.st_size - MaxReadBytes : 0;
    lists = ParseHistory(ReadFrom(fd, start, status.st_size - start), start > 0);
  }
  close(fd);
  return lists;
}

void EnsureLoaded() {
  if (Loaded) return;
  Loaded = true;
  if (const std::optional<std::string> folder = HistoryFolder()) Recalled = ReadHistory(*folder + "/history");
}

// Creates the folder and the missing ones above it, private.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status {};
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void OnLockWaitOver(int) { LockWaitOver = 1; }

timespec Milliseconds(long ms) { return {ms / 1000, ms % 1000 * 1'000'000}; }

// A timer that sends SIGALRM to this thread after waitMs, and again every few ms after
// that, so that a signal that came just before a blocking call began still ends it.
bool StartLockTimer(timer_t& timer, long waitMs) {
  sigevent event {};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = SIGALRM;
  event._sigev_un._tid = gettid();   // sigev_notify_thread_id, which glibc does not name
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return false;
  const itimerspec times{Milliseconds(LockSignalRepeatMs), Milliseconds(waitMs)};
  if (timer_settime(timer, 0, &times, nullptr) == 0) return true;
  timer_delete(timer);
  return false;
}

// Blocks in flock until the lock is had or the timer's signal ends the wait.
bool FlockWithin(int fd, long waitMs) {
  timer_t timer {};
  LockWaitOver = 0;
  if (!StartLockTimer(timer, waitMs)) return false;
  bool locked = false;
  while (!locked && LockWaitOver == 0) {
    if (flock(fd, LOCK_EX) == 0) locked = true;
    else if (errno != EINTR) break;
  }
  timer_delete(timer);   // a signal it sent meanwhile came through already: SIGALRM is open
  return locked;
}

// Waits at most waitMs for the lock, without polling: the kernel wakes the wait as soon
// as the holder lets go. SIGALRM is handled (without SA_RESTART, so that it ends flock)
// and let through for the wait only.
bool WaitForLock(int fd, long waitMs) {
  struct sigaction action {};
  struct sigaction before {};
  action.sa_handler = OnLockWaitOver;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &before);
  sigset_t alarm;
  sigset_t mask;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm, &mask);
  const bool locked = FlockWithin(fd, waitMs);
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  return locked;
}

// An exclusive lock on the folder, waiting waitMs at most for another program to let go;
// -1 when it could not be had.
int LockFolder(const std::string& folder, long waitMs) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  if (errno == EWOULDBLOCK && WaitForLock(fd, waitMs)) return fd;
  close(fd);
  return -1;
}

// The file a save replaces: the history, or the file a link there leads to (so the link
// stays). None for a file the user made read-only, a dangling link, or something else
// in its place: those are left alone.
std::optional<std::string> FileToReplace(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return path;
    return std::nullopt;
  }
  std::string target = path;
  if (S_ISLNK(status.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    target = resolved;
    std::free(resolved);
    if (stat(target.c_str(), &status) != 0) return std::nullopt;
  }
  if (!S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) == 0) return std::nullopt;
  return target;
}

// The file's new text, private: only its owner reads and writes it, whatever the umask.
// Not synced to the disk: it is replaced after every answer, and a wait for the disk each
// time would slow the dialogue.
bool ReplaceHistory(const std::string& path, const std::string& text) {
  const ReplaceRules rules{0600, false};
  return ReplaceFile(path, rules, [&text](int fd) {
    return fchmod(fd, 0600) == 0 && WriteAllBytes(fd, text.data(), text.size());
  });
}

// The file again, with the unsaved answers added to what it holds now.
bool SaveUnsaved(const std::string& folder) {
  const std::optional<std::string> path = FileToReplace(folder + "/history");
  if (!path) return false;
  AnswerLists lists = ReadHistory(*path);
  for (const HistoryEntry& entry : Unsaved) AddAnswer(lists, entry);
  return ReplaceHistory(*path, FormatHistory(lists));
}

// Signals wait until the file is in place: a stop or an end of the program in between
// would leave a temporary file behind or hold the lock. Without the lock nothing is
// written: another program's save in between would be lost, or would lose these answers.
void Save(const std::string& folder, long lockWaitMs) {
  sigset_t before;
  BlockRecordedSignals(&before);
  if (MakeFolders(folder)) {
    const int lock = LockFolder(folder, lockWaitMs);
    if (lock >= 0 && SaveUnsaved(folder)) Unsaved.clear();
    if (lock >= 0) close(lock);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// As the program ends: the answers that are still waiting.
void SaveBeforeExit() {
  const std::optional<std::string> folder = HistoryFolder();
  if (folder && !Unsaved.empty()) Save(*folder, EndLockWaitMs);
}

// Keeps the newest answers when a lock held for long leaves too many waiting.
void AddUnsaved(const HistoryEntry& entry) {
  if (Unsaved.size() >= 2 * KeptAnswers) Unsaved.erase(Unsaved.begin());
  Unsaved.push_back(entry);
}

}  // namespace

const std::vector<std::string>& RecalledAnswers(HistorySlot slot) {
  EnsureLoaded();
  return Recalled[slot];
}

void KeepAnswer(HistorySlot slot, const std::string& answer) {
  EnsureLoaded();
  const HistoryEntry entry{slot, answer};
  if (!DecodeEntry(EncodeEntry(entry))) return;   // not an answer a later run could recall
  AddAnswer(Recalled, entry);
  const std::optional<std::string> folder = HistoryFolder();
  if (!folder) return;
  AddUnsaved(entry);
  Save(*folder, AnswerLockWaitMs);
  SaveAnswersHook = Unsaved.empty() ? nullptr : SaveBeforeExit;
}
