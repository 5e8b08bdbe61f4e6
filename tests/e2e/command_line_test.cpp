// SPDX-License-Identifier: MIT
// End-to-end: the command line of the real program as a table of cases (arguments,
// exit code, standard output, standard error, the PNG file written or not); what --png
// does with each kind of thing at its file name (a link, a FIFO, a device, a folder, a
// socket); signals during its write; and the PNG files of --png compared with the
// reviewed golden images, one per adapter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/long_arguments.h"
#include "support/png.h"
#include "support/process.h"
#include "support/socket_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path Folder = fs::path(TALVIR_ACTUAL_DIR) / "command_line";
constexpr std::string_view File = "@FILE";      // stands for the case's PNG file

// How a text is compared: whole, by its start, or that it is one line with that start.
enum Match : int { mWhole, mStart, mLine };

struct CommandCase {
  const char* name;
  std::vector<std::string_view> args;
  std::string_view input;          // standard input (a piped session)
  ChildOutputKind output;
  int exitCode;
  Match outMatch;
  std::string_view out;
  Match errMatch;
  std::string_view err;
  bool fileWritten;
};

const std::string Syntax = std::string(texts::SyntaxError) + "\n";
constexpr std::string_view PngSignature = "\x89PNG\r\n\x1a\n";

const std::string NoGraphicsThenFarewell = std::string(texts::NoGraphics) + "\n" + std::string(texts::Farewell);

const CommandCase CommandCases[] = {
    // name               arguments                                  input  stdout        exit out                                   err
    {"Help",              {"--help"},                                "",    coPipe,       0, mStart, "Usage: talvir [--adapter=NAME]", mWhole, "", false},
    {"Version",           {"--version"},                             "",    coPipe,       0, mWhole, "TALVIR 1.0\n",             mWhole, "", false},
    {"HelpBeforeError",   {"--help", "--bogus"},                     "",    coPipe,       0, mStart, "Usage: talvir",            mWhole, "", false},
    {"HelpOnAFullDisk",   {"--help"},                                "",    coDeviceFull, 2, mWhole, "",                         mLine, "talvir: write error on standard output", false},
    {"UnknownOption",     {"--bogus"},                               "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown option '--bogus'; usage: talvir ", false},
    {"ShortOption",       {"-V"},                                    "",    coPipe,       0, mWhole, "TALVIR 1.0\n",             mWhole, "", false},
    {"UnknownShort",      {"-x"},                                    "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown option '-x'; usage: ", false},
    {"StrayArgument",     {"sin(x)"},                                "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unexpected argument 'sin(x)'; usage: ", false},
    {"ValueOfAFlag",      {"--version=2"},                           "",    coPipe,       2, mWhole, "",                         mLine, "talvir: option '--version' takes no value", false},
    {"UnknownAdapter",    {"--adapter=svga"},                        "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown adapter 'svga'", false},
    {"UnknownScreen",     {"--screen", "tty"},                       "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown screen 'tty'", false},
    {"ZoomWithoutPng",    {"--zoom=5"},                              "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --zoom needs --png", false},
    {"Png",               {"--png", File, "sin(x)"},                 "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"PngInlineValues",   {"--png=@FILE", "--zoom=$1E", "1/x"},      "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"PngAfterDashes",    {"--png", File, "--", "x"},                "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"DashesEndOptions",  {"--png", File, "--", "--help"},           "",    coPipe,       1, mWhole, "",                         mWhole, Syntax, false},
    {"PngEga",            {"--adapter=ega", "--png", File, "x"},     "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"PngClosedOutput",   {"--png", File, "x"},                      "",    coClosed,     0, mWhole, "",                         mWhole, "", true},
    {"PngRefused",        {"--png", File, "sin("},                   "",    coPipe,       1, mWhole, "",                         mWhole, Syntax, false},
    {"PngEmptyFunction",  {"--png", File, ""},                       "",    coPipe,       1, mWhole, "",                         mWhole, Syntax, false},
    {"PngZoomZero",       {"--png", File, "--zoom", "0", "x"},       "",    coPipe,       2, mWhole, "",                         mLine, "talvir: invalid zoom factor '0'", false},
    {"PngZoomTooLarge",   {"--png", File, "--zoom=1001", "x"},       "",    coPipe,       2, mWhole, "",                         mLine, "talvir: invalid zoom factor '1001'", false},
    {"PngNoFunction",     {"--png", File},                           "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --png needs exactly one function", false},
    {"PngTwoFunctions",   {"--png", File, "x", "x"},                 "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --png needs exactly one function", false},
    {"PngWithScreen",     {"--png", File, "--screen=window", "x"},   "",    coPipe,       2, mWhole, "",                         mLine, "talvir: --screen has no use with --png", false},
    {"PngMissingFolder",  {"--png", "/nonexistent/x.png", "x"},      "",    coPipe,       2, mWhole, "",                         mWhole, "talvir: cannot write '/nonexistent/x.png': No such file or directory\n", false},
    {"PngLongestFunction",{"--png", File, LongestFunction},          "",    coPipe,       0, mWhole, "",                         mWhole, "", true},
    {"PngTooLongFunction",{"--png", File, TooLongFunction},          "",    coPipe,       2, mWhole, "",                         mWhole, "talvir: function too long (256 characters, at most 255)\n", false},
    {"PngToOutput",       {"--png", "-", "sin(x)"},                  "",    coPipe,       0, mStart, PngSignature,               mWhole, "", false},
    {"PngToClosedOutput", {"--png", "-", "x"},                       "",    coClosed,     2, mWhole, "",                         mWhole, "talvir: cannot write standard output: Bad file descriptor\n", false},
    {"PngToFullOutput",   {"--png", "-", "x"},                       "",    coDeviceFull, 2, mWhole, "",                         mWhole, "talvir: cannot write standard output: No space left on device\n", false},
    {"PngNameControls",   {"--png", "/nonexistent/\x1b[2J\n.png", "x"},"",    coPipe,       2, mWhole, "",                         mWhole, "talvir: cannot write '/nonexistent/^[[2J^J.png': No such file or directory\n", false},
    {"UsageControls",     {"--bogus\x1b]0;owned\a\n"},               "",    coPipe,       2, mWhole, "",                         mLine, "talvir: unknown option '--bogus^[]0;owned^G^J'; usage: ", false},
    {"UsageHugeArgument", {HugeArgument},                            "",    coPipe,       2, mWhole, "",                         mLine, HugeArgumentShown,          false},
    {"ForcedWindow",      {"--screen=window", "--adapter=cga"},      "\n\n",coPipe,       0, mStart, texts::FirstBannerLine,     mWhole, "", false},
    {"ForcedAbsentScreen",{"--screen=kitty"},                        "\n",  coPipe,       0, mWhole, NoGraphicsThenFarewell,        mWhole, "", false},
    {"ForcedAbsentText",  {"--screen=text"},                         "\n",  coPipe,       0, mWhole, NoGraphicsThenFarewell,        mWhole, "", false},
};

class CommandLineCases : public ::testing::TestWithParam<CommandCase> {};

// The case's arguments with its file put in.
std::vector<std::string> Arguments(const CommandCase& c, const std::string& file) {
  std::vector<std::string> args = {TALVIR_PROGRAM};
  for (std::string_view arg : c.args) {
    std::string text(arg);
    if (size_t at = text.find(File); at != std::string::npos) text.replace(at, File.size(), file);
    args.push_back(text);
  }
  return args;
}

void ExpectText(Match match, std::string_view expected, const std::string& actual, const char* which) {
  switch (match) {
    case mWhole: EXPECT_EQ(actual, expected) << which; break;
    case mStart: EXPECT_TRUE(actual.starts_with(expected)) << which << ": " << actual; break;
    case mLine:
      EXPECT_TRUE(actual.starts_with(expected)) << which << ": " << actual;
      EXPECT_TRUE(actual.ends_with("\n")) << which << ": " << actual;
      EXPECT_EQ(actual.find('\n'), actual.size() - 1) << which << ": " << actual;
      break;
  }
}

bool IsPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char signature[8] = {};
  in.read(signature, sizeof signature);
  return in && std::string_view(signature, 8) == "\x89PNG\r\n\x1a\n";
}

TEST_P(CommandLineCases, ExitOutputErrorsAndFile) {
  const CommandCase& c = GetParam();
  const fs::path folder = Folder / c.name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "plot.png").string();
  ChildOptions options;
  options.Arguments = Arguments(c, file);
  options.Environment = EnvironmentWithDummyDisplay();
  options.OutputKind = c.output;
  const ChildResult result = RunChild(options, c.input, 20000);
  ASSERT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, c.exitCode);
  ExpectText(c.outMatch, c.out, result.Output, "standard output");
  ExpectText(c.errMatch, c.err, result.Errors, "standard error");
  for (char byte : result.Errors)
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "a control character in: " << result.Errors;
  EXPECT_EQ(fs::exists(file), c.fileWritten);
  if (c.fileWritten) {
    EXPECT_TRUE(IsPng(file));
  }
  // Nothing else is left in the folder: no temporary file.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, c.fileWritten ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineCases, ::testing::ValuesIn(CommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What stands at the file name ---------------------------------------------------

using Clock = std::chrono::steady_clock;

bool IsPngData(std::string_view data) { return data.starts_with(PngSignature) && data.ends_with("IEND\xae\x42\x60\x82"); }

// The names in a folder.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// True once the child has ended; it stays unreaped, for FinishChild.
bool HasEnded(const Child& child) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child.Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child.Pid;
}

// Reads a FIFO (opened without blocking before the child started) until a writer has
// come and closed it, or the child has ended, within 20 s.
std::string ReadFifoWhileRunning(int fd, const Child& child) {
  std::string data;
  bool writerGone = false;
  for (const auto deadline = Clock::now() + std::chrono::seconds(20); Clock::now() < deadline;) {
    pollfd ready{fd, POLLIN, 0};
    poll(&ready, 1, 100);
    if (ready.revents & POLLHUP) writerGone = true;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) data.append(buffer, static_cast<size_t>(got));
    else if (writerGone || HasEnded(child)) break;
  }
  return data;
}

// A device that fails every write as /dev/full does: one of the test's own where it may
// make one, else /dev/full itself (which a user who may not make devices cannot replace).
fs::path FullDevice(const fs::path& folder) {
  const fs::path own = folder / "full";
  if (mknod(own.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) return own;
  return "/dev/full";
}

// Each case works in a folder "here" and may name a file in the folder "other".
struct TargetCase {
  const char* name;
  fs::path (*make)(const fs::path& here);       // what stands at the name; the name
  int fileBlocks;              // > 0: files may grow to so many blocks (a disk that fills)
  int exitCode;
  std::string_view errorEnd;   // the end of the one line on standard error; "": none
  void (*check)(const fs::path& here, const fs::path& target, const std::string& fifoData);
};

fs::path MakeLink(const fs::path& here) {
  std::ofstream(here / "../other/plot.png") << "an earlier plot";
  fs::create_symlink("../other/plot.png", here / "plot.png");
  return here / "plot.png";
}

fs::path MakeDanglingLink(const fs::path& here) {
  fs::create_symlink("../other/plot.png", here / "plot.png");
  return here / "plot.png";
}

fs::path MakeFifo(const fs::path& here) {
  mkfifo((here / "plot.png").c_str(), 0600);
  return here / "plot.png";
}

fs::path MakeFolder(const fs::path& here) {
  fs::create_directory(here / "plot.png");
  return here / "plot.png";
}

fs::path MakeSocketTarget(const fs::path& here) {
  EXPECT_TRUE(MakeSocket(here / "plot.png"));
  return here / "plot.png";
}

fs::path MakeFullDevice(const fs::path& here) { return FullDevice(here); }

fs::path MakeNothing(const fs::path& here) { return here / "plot.png"; }

// The link stays, the file it names holds the image, and no folder keeps anything else.
void LinkFollowed(const fs::path& here, const fs::path& target, const std::string&) {
  EXPECT_TRUE(fs::is_symlink(target));
  EXPECT_EQ(fs::read_symlink(target), "../other/plot.png");
  EXPECT_TRUE(IsPng(here / "../other/plot.png"));
  EXPECT_EQ(NamesIn(here), std::vector<std::string>{"plot.png"});
  EXPECT_EQ(NamesIn(here / "../other"), std::vector<std::string>{"plot.png"});
}

// The FIFO stays, and its reader got the whole image.
void FifoStreamed(const fs::path& here, const fs::path& target, const std::string& fifoData) {
  EXPECT_TRUE(fs::is_fifo(target));
  EXPECT_TRUE(IsPngData(fifoData)) << fifoData.size() << " bytes";
  EXPECT_EQ(NamesIn(here), std::vector<std::string>{"plot.png"});
}

// Whatever stood there stands there still, and nothing is left beside it.
void Untouched(const fs::path& here, const fs::path& target, const std::string&) {
  struct stat info {};
  ASSERT_EQ(lstat(target.c_str(), &info), 0);
  const bool inHere = target.parent_path() == here;
  EXPECT_EQ(NamesIn(here), inHere ? std::vector<std::string>{target.filename()} : std::vector<std::string>{});
  const bool isDevice = target.filename() == "full";
  EXPECT_EQ(S_ISCHR(info.st_mode), isDevice);
  EXPECT_FALSE(S_ISREG(info.st_mode));
  EXPECT_TRUE(NamesIn(here / "../other").empty());
}

// Nothing at all is left: no file, no temporary one.
void NothingLeft(const fs::path& here, const fs::path&, const std::string&) {
  EXPECT_TRUE(NamesIn(here).empty());
  EXPECT_TRUE(NamesIn(here / "../other").empty());
}

const TargetCase TargetCases[] = {
    // name             what stands there   blocks exit  the line on standard error ends with                  afterwards
    {"LinkElsewhere",    MakeLink,           0,     0,    "",                                                  LinkFollowed},
    {"DanglingLink",     MakeDanglingLink,   0,     0,    "",                                                  LinkFollowed},
    {"Fifo",             MakeFifo,           0,     0,    "",                                                  FifoStreamed},
    {"Folder",           MakeFolder,         0,     2,    "': Is a directory\n",                               Untouched},
    {"Socket",           MakeSocketTarget,   0,     2,    "': not a regular file, FIFO or character device\n", Untouched},
    {"FullDevice",       MakeFullDevice,     0,     2,    "': No space left on device\n",                      Untouched},
    {"FullDisk",         MakeNothing,        2,     2,    "': File too large\n",                               NothingLeft},
};

// The program with its arguments; with a limit on the size of files, started through a
// shell that sets it and ignores the signal of a file grown too large, so that a write
// beyond the limit fails as on a full disk.
std::vector<std::string> TargetArguments(const fs::path& target, int fileBlocks) {
  std::vector<std::string> program = {TALVIR_PROGRAM, "--png", target.string(), "sin(x)"};
  if (fileBlocks == 0) return program;
  std::vector<std::string> shell = {
      "/bin/sh", "-c", "trap '' XFSZ; ulimit -f " + std::to_string(fileBlocks) + "; exec \"$@\"", "sh"};
  shell.insert(shell.end(), program.begin(), program.end());
  return shell;
}

class PngTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PngTarget, IsWrittenAsItsKindAsks) {
  const TargetCase& c = GetParam();
  const fs::path folder = Folder / "targets" / c.name;
  fs::remove_all(folder);
  fs::create_directories(folder / "here");
  fs::create_directories(folder / "other");
  const fs::path here = folder / "here";
  const fs::path target = c.make(here);
  // A FIFO's reader is there before the program, so that it sees what the program does
  // with the FIFO and never waits for a writer that does not come.
  const int fifo = fs::is_fifo(target) ? open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  ChildOptions options;
  options.Arguments = TargetArguments(target, c.fileBlocks);
  options.Environment = EnvironmentWithoutDisplay();
  Child child;
  ASSERT_TRUE(StartChild(child, options));
  CloseInput(child);
  const std::string fifoData = fifo >= 0 ? ReadFifoWhileRunning(fifo, child) : "";
  if (fifo >= 0) close(fifo);
  const ChildResult result = FinishChild(child, 20000);
  ASSERT_TRUE(result.Finished);
  EXPECT_EQ(result.ExitCode, c.exitCode) << result.Errors;
  EXPECT_EQ(result.Output, "");
  if (c.errorEnd.empty()) {
    EXPECT_EQ(result.Errors, "");
  } else {
    ExpectText(mLine, "talvir: cannot write '", result.Errors, "standard error");
    EXPECT_TRUE(result.Errors.ends_with(c.errorEnd)) << result.Errors;
  }
  c.check(here, target, fifoData);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngTarget, ::testing::ValuesIn(TargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Signals during the write ----------------------------------------------------

struct SignalCase {
  const char* name;
  int signal;
};

const SignalCase SignalCases[] = {
    // name      signal
    {"Int",      SIGINT},
    {"Term",     SIGTERM},
    {"Hup",      SIGHUP},
};

// A temporary file of the program's in the folder.
bool HoldsTemporary(const fs::path& folder) {
  for (const std::string& name : NamesIn(folder))
    if (name.starts_with(".talvir-")) return true;
  return false;
}

class PngSignal : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    folder = Folder / "signals" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }

  fs::path folder;
};

// The FIFO's reader reads nothing, and its pipe holds less than the image: once the
// first bytes are there, the program cannot finish its write, and the signal comes in
// the middle of it.
TEST_P(PngSignal, EndsTheWriteIntoAFifoWithTheSignalsOwnStatus) {
  const fs::path target = folder / "plot.png";
  ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
  const int fifo = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  ASSERT_GT(fcntl(fifo, F_SETPIPE_SZ, 4096), 0);
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM, "--png", target.string(), "sin(x*x)*x"};
  options.Environment = EnvironmentWithoutDisplay();
  Child child;
  ASSERT_TRUE(StartChild(child, options));
  CloseInput(child);
  pollfd written{fifo, POLLIN, 0};
  for (const auto deadline = Clock::now() + std::chrono::seconds(20);
       written.revents == 0 && !HasEnded(child) && Clock::now() < deadline;)
    poll(&written, 1, 100);
  ASSERT_TRUE(written.revents & POLLIN) << "the program wrote nothing into the FIFO";
  kill(child.Pid, GetParam().signal);
  const ChildResult result = FinishChild(child, 20000);
  close(fifo);
  ASSERT_TRUE(result.Finished);
  EXPECT_EQ(result.Signal, GetParam().signal) << "exit code " << result.ExitCode << ": " << result.Errors;
  EXPECT_EQ(result.Errors, "");
  EXPECT_TRUE(fs::is_fifo(target));
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"plot.png"});
}

// Runs the program traced by this test, stopped at the first system call after its
// temporary file appeared in folder: the signal is sent there and the program let go.
// Returns its wait status, or -1 when it could not be traced, never made the file or
// did not end in 20 s.
int SignalOnceTheTemporaryExists(const ChildOptions& options, const fs::path& folder, int signal) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (int each = 1; each < NSIG; ++each) std::signal(each, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    ExecProgram(options);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;  // at exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  long deliver = 0;
  bool signalled = false;
  while (!signalled && ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) == 0) {
    deliver = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;   // ended untouched
    const int stop = WSTOPSIG(status);
    if (stop != (SIGTRAP | 0x80)) deliver = stop == SIGTRAP ? 0 : stop;     // its own signals
    else if (HoldsTemporary(folder)) signalled = kill(pid, signal) == 0;
  }
  ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
  const int ending = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd ended{ending, POLLIN, 0};
  if (poll(&ended, 1, 20000) <= 0) kill(pid, SIGKILL);
  close(ending);
  waitpid(pid, &status, 0);
  return signalled && ended.revents != 0 ? status : -1;
}

// A signal while the temporary file is written: the file is removed, the old plot stays
// as it was, and the program ends by the signal.
TEST_P(PngSignal, RemovesTheTemporaryFileAndEndsWithTheSignalsOwnStatus) {
  const fs::path target = folder / "plot.png";
  std::ofstream(target) << "an earlier plot";
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM, "--png", target.string(), "sin(x)"};
  options.Environment = EnvironmentWithoutDisplay();
  const int status = SignalOnceTheTemporaryExists(options, folder, GetParam().signal);
  ASSERT_NE(status, -1) << "the program was not traced, made no temporary file or did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal)
      << "status " << std::hex << status;
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"plot.png"});
  std::stringstream kept;
  kept << std::ifstream(target).rdbuf();
  EXPECT_EQ(kept.str(), "an earlier plot");
}

INSTANTIATE_TEST_SUITE_P(Signals, PngSignal, ::testing::ValuesIn(SignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

ChildResult RunPng(const std::vector<std::string>& args) {
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM};
  options.Arguments.insert(options.Arguments.end(), args.begin(), args.end());
  options.Environment = EnvironmentWithoutDisplay();
  return RunChild(options, "", 20000);
}

TEST(CommandLinePng, ARefusedFunctionLeavesAnOldFileAsItWas) {
  const fs::path folder = Folder / "old_file";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "plot.png") << "an earlier plot";
  const ChildResult result = RunPng({"--png", (folder / "plot.png").string(), "sin("});
  EXPECT_EQ(result.ExitCode, 1);
  std::stringstream kept;
  kept << std::ifstream(folder / "plot.png").rdbuf();
  EXPECT_EQ(kept.str(), "an earlier plot");
}

struct GoldenPng {
  const char* golden;
  const char* adapter;
  const char* zoom;
  const char* function;
};

const GoldenPng GoldenPngs[] = {
    // golden                adapter  zoom  function
    {"sin_x_zoom50",         "vga",   "50", "sin(x)"},
    {"inverse_x_zoom30",     "vga",   "30", "1/x"},
    {"exp_x_zoom1",          "vga",   "1",  "e x"},
    {"syntax_zoom7",         "vga",   "7",  "sqrt(X*x)+cotan (x)-asin(x/2)*(atan 3)"},
    {"cga_sin_x_zoom50",     "cga",   "",   "sin(x)"},
    {"hercules_x_zoom30",    "herc",  "-30","x*x/4-2"},
};

class PngGolden : public ::testing::TestWithParam<GoldenPng> {};

// The file that --png writes, with no display at all, equals the plot screen that the
// window shows at the end of the sweep.
TEST_P(PngGolden, FileEqualsTheReviewedScreen) {
  const GoldenPng& c = GetParam();
  fs::create_directories(Folder);
  const std::string file = (Folder / (std::string(c.golden) + ".png")).string();
  fs::remove(file);
  const ChildResult result =
      RunPng({"--png", file, "--adapter", c.adapter, "--zoom", c.zoom, c.function});
  ASSERT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Output, "");
  RgbImage actual;
  RgbImage expected;
  std::string error;
  ASSERT_TRUE(ReadPng(file, actual, error)) << error;
  ASSERT_TRUE(ReadPng(std::string(TALVIR_GOLDEN_DIR) + "/" + c.golden + ".png", expected, error)) << error;
  EXPECT_EQ(CompareImages(expected, actual, (Folder / "diff").string(), c.golden), "");
}

INSTANTIATE_TEST_SUITE_P(Adapters, PngGolden, ::testing::ValuesIn(GoldenPngs),
                         [](const auto& info) { return std::string(info.param.golden); });

TEST(CommandLinePng, EgaIsTheModeOf640By350) {
  fs::create_directories(Folder);
  const std::string file = (Folder / "ega.png").string();
  ASSERT_EQ(RunPng({"--png", file, "--adapter=ega", "sin(x)"}).ExitCode, 0);
  RgbImage image;
  std::string error;
  ASSERT_TRUE(ReadPng(file, image, error)) << error;
  EXPECT_EQ(image.Width, 640);
  EXPECT_EQ(image.Height, 350);
}

}  // namespace
