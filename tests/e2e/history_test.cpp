// SPDX-License-Identifier: MIT
// End-to-end: the answers kept between runs. A round trip typed in a tmux pane; then, on
// terminals of their own, files that are damaged, huge or cannot be written (the
// dialogue stays byte for byte what it is with history off), where the file goes, and
// two programs saving at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pane_fixture.h"
#include "platform/console/history_format.h"
#include "platform/console/keys.h"
#include "platform/console/line_editor.h"
#include "support/dialogue_texts.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string FunctionPrompt(texts::FunctionPrompt);
const std::string ZoomPrompt(texts::ZoomPrompt);
constexpr std::string_view Up = "\x1b[A";

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The names of the files in folder, in the order the folder lists them.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

unsigned Mode(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Every line of a history file is a comment or an entry; the entries in file order.
std::vector<std::string> EntriesOf(const std::string& text, bool& wellFormed) {
  std::vector<std::string> entries;
  wellFormed = text.empty() || text.ends_with('\n');
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) continue;
    wellFormed = wellFormed && DecodeEntry(line).has_value();
    entries.push_back(line);
  }
  return entries;
}

// ---- The round trip in a terminal pane -------------------------------------------------

class HistoryPane : public PaneTest {
 protected:
  bool WaitFor(std::string_view text, int count) {
    const bool shown = WaitForPaneText(Session, text, count, Screen, 5000);
    SettleAtPrompt();
    return shown;
  }

  void Press(const std::vector<std::string>& steps) { ASSERT_TRUE(PressSteps(Session, steps)); }

  void RunProgram() {
    ASSERT_TRUE(RunInShell(Session, "env -u TALVIR_HISTORY XDG_STATE_HOME='" + State.Path +
                                        "' \"$TALVIR\"; echo \"exit=$?\""));
  }

  TemporaryFolder State;
};

TEST_F(HistoryPane, AnswersOfOneRunComeBackWithUpInTheNext) {
  RunProgram();
  ASSERT_TRUE(WaitFor(texts::ShownFunctionPrompt, 1)) << Screen;
  Press({"(1", "{Enter}"});
  ASSERT_TRUE(WaitFor(texts::ShownZoomPrompt, 1)) << Screen;
  Press({"12", "{Enter}"});
  ASSERT_TRUE(WaitFor(texts::ShownFunctionPrompt, 2)) << Screen;
  Press({"{Enter}"});
  ASSERT_TRUE(WaitFor(texts::PressKey, 1)) << Screen;
  Press({"q"});
  ASSERT_EQ(WaitForExitCode(Session, Screen), 0) << Screen;

  // The dialogue is on the alternate screen: the pane shows this run alone.
  RunProgram();
  ASSERT_TRUE(WaitFor(texts::ShownFunctionPrompt, 1)) << Screen;
  Press({"{Up}", "{Enter}"});
  ASSERT_TRUE(WaitFor(texts::ShownZoomPrompt, 1)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, texts::ShownFunctionPrompt), "(1") << Screen;
  Press({"{Up}", "{Enter}"});
  ASSERT_TRUE(WaitFor(texts::ShownFunctionPrompt, 2)) << Screen;
  EXPECT_EQ(AnswerAfter(Screen, texts::ShownZoomPrompt), "12") << Screen;
  EXPECT_EQ(CountOf(Screen, texts::SyntaxError), 1) << Screen;
  Press({"{Enter}"});
  ASSERT_TRUE(WaitFor(texts::PressKey, 1)) << Screen;
  Press({"q"});
  EXPECT_EQ(WaitForExitCode(Session, Screen), 0) << Screen;
  EXPECT_EQ(PaneTerminalSettings(Session), Before);

  const std::string folder = State.Path + "/talvir";
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(folder + "/history"), 0600u);
  bool wellFormed = false;
  EXPECT_EQ(EntriesOf(ReadWhole(folder + "/history"), wellFormed),
            (std::vector<std::string>{"f (1", "z 12"}));
  EXPECT_TRUE(wellFormed);
}

// ---- Sessions on a terminal of their own -----------------------------------------------

std::vector<std::string> HistoryEnvironment(const std::string& stateHome) {
  return WithHistoryIn(EnvironmentWithDummyDisplay(), stateHome);
}

struct Session {
  PtyChild Program;
  std::string Output;
  int ExitCode = -1;
};

// Starts the program and waits for its first function prompt.
bool StartSession(PtyChild& program, const std::vector<std::string>& environment) {
  ChildOptions options;
  options.Arguments = {TALVIR_PROGRAM};
  options.Environment = environment;
  if (!StartInPty(program, options)) return false;
  return PumpPtys({&program}, [&] { return CountOf(program.Output, FunctionPrompt) >= 1; }, 5000);
}

// Keys for a prompt once the program reads them in raw mode, then the wait for text.
bool Answer(PtyChild& program, std::string_view keys, std::string_view text, int count) {
  return WaitForRawMode(program) && SendAndWait(program, keys, text, count);
}

// A whole session: the first function answer (keys), a refused zoom, then this run's
// own recall (Up) of that answer, then the end. What the terminal showed, and the code.
Session RunSession(const std::vector<std::string>& environment, std::string_view firstKeys) {
  Session session;
  PtyChild& p = session.Program;
  if (StartSession(p, environment) &&
      Answer(p, std::string(firstKeys) + "\r", ZoomPrompt, 1) &&
      Answer(p, "\r", FunctionPrompt, 2) &&
      Answer(p, std::string(Up) + "\r", ZoomPrompt, 2) &&
      Answer(p, "\r", FunctionPrompt, 3) &&
      Answer(p, "\r", texts::PressKey, 1) && WaitForRawMode(p)) {
    p.Pending += "q";
    session.ExitCode = FinishPtys({&p}).front();
  }
  KillPty(p);
  session.Output = p.Output;
  return session;
}

// A history file of the program's own in the state folder, holding text: its path.
std::string HistoryFileWith(const TemporaryFolder& state, const std::string& text) {
  fs::create_directory(state.Path + "/talvir");
  const std::string path = state.Path + "/talvir/history";
  WriteWhole(path, text);
  return path;
}

// The history file's text is well formed and its last entry is entry.
void ExpectLastEntry(const std::string& text, const std::string& entry) {
  bool wellFormed = false;
  const std::vector<std::string> entries = EntriesOf(text, wellFormed);
  EXPECT_TRUE(wellFormed);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back(), entry);
}

// The file's state before the session, in the test's folder.
struct FileCase {
  const char* Name;
  std::string (*Text)();
  std::string Recalled;       // what Up shows at the first prompt
};

std::string Garbage(size_t bytes) {
  std::string text;
  unsigned state = 12345;
  for (size_t i = 0; i < bytes; ++i) {
    state = state * 1103515245u + 12345u;
    text += static_cast<char>(state >> 16);
  }
  return text;
}

const FileCase FileCases[] = {
    {"RandomBytesAroundAGoodLine", [] { return Garbage(65536) + "\nf (7\n" + Garbage(4096); }, "(7"},
    {"HugeFileItsNewestAnswer",
     [] {
       std::string text;
       for (int i = 0; i < 400000; ++i) text += "f (" + std::to_string(i % 1000) + "\n";
       return text + "f (7\n";
     },
     "(7"},
    {"HugeSingleLineThenAGoodOne", [] { return std::string(8 << 20, 'x') + "\nf (7\n"; }, "(7"},
    {"HugeSingleLine", [] { return "f (" + std::string(8 << 20, '1') + "\n"; }, ""},
    {"NothingButBrokenLines", [] { return "f\nz \nf \\q\nq (7\n\x00\x01\n"s; }, ""},
    {"Empty", [] { return std::string(); }, ""},
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.Name; }

class DamagedHistory : public testing::TestWithParam<FileCase> {};

TEST_P(DamagedHistory, RecallsWhatIsLegibleAndIsWrittenAnewWhole) {
  TemporaryFolder state;
  const std::string path = HistoryFileWith(state, GetParam().Text());

  // Up, then "(" typed behind what it recalled: a function refused either way.
  const Session session = RunSession(HistoryEnvironment(state.Path), std::string(Up) + "(");
  EXPECT_EQ(session.ExitCode, 0) << session.Output;
  const std::string answer = GetParam().Recalled + "(";
  EXPECT_EQ(CountOf(session.Output, FunctionPrompt + answer + "\r\n"), 2) << session.Output;

  const std::string after = ReadWhole(path);
  EXPECT_LE(after.size(), 2u * KeptAnswers * (2 + 4 * 4 * MaxLineChars));
  ExpectLastEntry(after, "f " + answer);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedHistory, testing::ValuesIn(FileCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.Name; });

// A history that cannot be read or written: the state folder as the test makes it, and
// what must still be there afterwards.
struct BlockedCase {
  const char* Name;
  std::string (*Prepare)(const std::string& folder);   // gives XDG_STATE_HOME
  void (*Check)(const std::string& folder);
};

const BlockedCase BlockedCases[] = {
    {"StateFolderIsAFile",
     [](const std::string& folder) {
       WriteWhole(folder + "/state", "not a folder\n");
       return folder + "/state";
     },
     [](const std::string& folder) { EXPECT_EQ(ReadWhole(folder + "/state"), "not a folder\n"); }},
    {"HistoryIsAFolder",
     [](const std::string& folder) {
       fs::create_directories(folder + "/talvir/history");
       return folder;
     },
     [](const std::string& folder) { EXPECT_TRUE(fs::is_directory(folder + "/talvir/history")); }},
    {"HistoryIsAFifo",
     [](const std::string& folder) {
       fs::create_directory(folder + "/talvir");
       mkfifo((folder + "/talvir/history").c_str(), 0600);
       return folder;
     },
     [](const std::string& folder) { EXPECT_TRUE(fs::is_fifo(folder + "/talvir/history")); }},
    {"FolderCannotBeMade",
     [](const std::string&) { return std::string("/proc/self/no-such-folder"); },
     [](const std::string&) {}},
    {"ReadOnlyFileLeftAlone",
     [](const std::string& folder) {
       fs::create_directory(folder + "/talvir");
       WriteWhole(folder + "/talvir/history", "# mine\n");
       chmod((folder + "/talvir/history").c_str(), 0400);
       return folder;
     },
     [](const std::string& folder) {
       EXPECT_EQ(ReadWhole(folder + "/talvir/history"), "# mine\n");
       EXPECT_EQ(Mode(folder + "/talvir/history"), 0400u);
     }},
};

void PrintTo(const BlockedCase& c, std::ostream* out) { *out << c.Name; }

class BlockedHistory : public testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedHistory, LeavesTheDialogueAsWithHistoryOff) {
  const Session reference = RunSession(EnvironmentWithDummyDisplay(), "(1");
  ASSERT_EQ(reference.ExitCode, 0) << reference.Output;

  TemporaryFolder test;
  const std::string stateHome = GetParam().Prepare(test.Path);
  const Session session = RunSession(HistoryEnvironment(stateHome), "(1");
  EXPECT_EQ(session.ExitCode, 0) << session.Output;
  EXPECT_EQ(session.Output, reference.Output);
  GetParam().Check(test.Path);
  // Nothing left behind: no temporary file next to the history.
  if (fs::is_directory(test.Path + "/talvir")) {
    for (const fs::directory_entry& entry : fs::directory_iterator(test.Path + "/talvir")) {
      EXPECT_EQ(entry.path().filename(), "history");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BlockedHistory, testing::ValuesIn(BlockedCases),
                         [](const testing::TestParamInfo<BlockedCase>& info) { return info.param.Name; });

// ---- Where the file goes ----------------------------------------------------------------

struct PlaceCase {
  const char* Name;
  const char* StateHome;      // "<dir>" stands for the test's folder; null: unset
  const char* History;        // TALVIR_HISTORY; null: unset
  const char* Expected;       // the file, below the test's folder; null: none anywhere
};

const PlaceCase PlaceCases[] = {
    // name                  XDG_STATE_HOME   TALVIR_HISTORY  file
    {"StateHome",            "<dir>/state",   nullptr,        "state/talvir/history"},
    {"DefaultBelowHome",     nullptr,         nullptr,        "home/.local/state/talvir/history"},
    {"RelativeStateIgnored", "state",         nullptr,        "home/.local/state/talvir/history"},
    {"EmptyStateIgnored",    "",              nullptr,        "home/.local/state/talvir/history"},
    {"OtherValuesKeepItOn",  "<dir>/state",   "1",            "state/talvir/history"},
    {"TurnedOff",            "<dir>/state",   "0",            nullptr},
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.Name; }

// A short session started in folder (so that a relative state folder would show there):
// one function answer "(9", refused, then the end.
void RunInFolder(const std::vector<std::string>& environment, const std::string& folder) {
  ChildOptions options;
  options.Arguments = {"sh", "-c", "cd \"$0\" && exec \"$1\"", folder, TALVIR_PROGRAM};
  options.Environment = environment;
  PtyChild program;
  ASSERT_TRUE(StartInPty(program, options));
  ASSERT_TRUE(SendAndWait(program, "", FunctionPrompt, 1)) << program.Output;
  ASSERT_TRUE(WaitForRawMode(program));
  ASSERT_TRUE(SendAndWait(program, "(9\r", ZoomPrompt, 1)) << program.Output;
  program.Pending += "\r\rq";   // an empty zoom answer, an empty function, the key
  EXPECT_EQ(FinishPtys({&program}).front(), 0) << program.Output;
}

class HistoryPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(HistoryPlace, IsTheStateFolderOrHome) {
  const PlaceCase& c = GetParam();
  TemporaryFolder test;
  fs::create_directory(test.Path + "/home");
  fs::create_directory(test.Path + "/work");
  std::vector<std::string> environment = WithoutVariable(EnvironmentWithDummyDisplay(), "TALVIR_HISTORY");
  environment = WithVariable(std::move(environment), "HOME", test.Path + "/home");
  environment = WithoutVariable(std::move(environment), "XDG_STATE_HOME");
  if (c.StateHome != nullptr) {
    std::string stateHome = c.StateHome;
    if (stateHome.starts_with("<dir>")) stateHome = test.Path + stateHome.substr(5);
    environment = WithVariable(std::move(environment), "XDG_STATE_HOME", stateHome);
  }
  if (c.History != nullptr) environment = WithVariable(std::move(environment), "TALVIR_HISTORY", c.History);

  RunInFolder(environment, test.Path + "/work");
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(test.Path)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), test.Path).string());
  }
  if (c.Expected == nullptr) {
    EXPECT_TRUE(files.empty()) << files.front();
  } else {
    EXPECT_EQ(files, std::vector<std::string>{c.Expected});
    EXPECT_NE(ReadWhole(test.Path + "/" + c.Expected).find("\nf (9\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Environment, HistoryPlace, testing::ValuesIn(PlaceCases),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.Name; });

// A history that is a link to a file elsewhere: that file gets the answers, the link stays.
TEST(LinkedHistory, SavesIntoTheFileTheLinkLeadsTo) {
  TemporaryFolder test;
  fs::create_directories(test.Path + "/state/talvir");
  fs::create_directory(test.Path + "/kept");
  WriteWhole(test.Path + "/kept/answers", "f (3\n");
  fs::create_symlink(test.Path + "/kept/answers", test.Path + "/state/talvir/history");
  RunInFolder(HistoryEnvironment(test.Path + "/state"), test.Path);

  EXPECT_TRUE(fs::is_symlink(test.Path + "/state/talvir/history"));
  bool wellFormed = false;
  EXPECT_EQ(EntriesOf(ReadWhole(test.Path + "/kept/answers"), wellFormed),
            (std::vector<std::string>{"f (3", "f (9"}));
  EXPECT_TRUE(wellFormed);
  EXPECT_EQ(Mode(test.Path + "/kept/answers"), 0600u);
  EXPECT_EQ(NamesIn(test.Path + "/kept"), std::vector<std::string>{"answers"});
}

// ---- Answers holding control characters ------------------------------------------------

// The first raw control in what the terminal was sent while a line was edited, once the
// editor's own cursor moves and erasures and the line ends are taken out; empty if none.
// Raw: C0 controls, DEL, C1 controls in UTF-8 (0xC2 0x80 to 0x9F) and bytes 0x80 to 0x9F
// that start no UTF-8 character (the C1 controls of an 8-bit terminal).
std::string RawControlIn(std::string_view shown) {
  const std::regex editorSequence("\x1b\\[[0-9]*[ABCDJK]|\r|\n");
  const std::string rest = std::regex_replace(std::string(shown), editorSequence, "");
  for (size_t at = 0; at < rest.size();) {
    const size_t length = CharLength(rest, at);
    const auto first = static_cast<unsigned char>(rest[at]);
    const auto second = length > 1 ? static_cast<unsigned char>(rest[at + 1]) : 0;
    const bool c0 = length == 1 && (first < 0x20 || first == 0x7F);
    const bool strayC1 = length == 1 && first >= 0x80 && first < 0xA0;
    const bool c1InUtf8 = length == 2 && first == 0xC2 && second < 0xA0;
    if (c0 || strayC1 || c1InUtf8) return "byte " + std::to_string(first) + " at " + std::to_string(at) + " of: " + rest;
    at += length;
  }
  return {};
}

std::string Repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A kept answer as the file holds it, and the line that Up shows of it.
struct ControlCase {
  const char* Name;
  std::string Line;       // the file's entry
  std::string Shown;      // the recalled line
};

const ControlCase ControlCases[] = {
    // name                 entry in the file                          recalled line
    {"TitleOsc",            "f \\x1b]0;owned\\x07(x",                  "^[]0;owned^G(x"},
    {"ClearScreenCsi",      "f \\x1b[2J\\x1b[H(x",                     "^[[2J^[[H(x"},
    {"Dcs",                 "f \\x1bP$qm\\x1b\\\\(x",                  "^[P$qm^[\\(x"},
    {"C1CsiInUtf8",         "f \xc2\x9b" "2J(x",                       "M-^[2J(x"},
    {"LoneC1CsiByte",       "f \x9b" "2J(x",                           "M-^[2J(x"},
    {"StatusQueries",       "f \\x1b[6n\\x1b[c\\x1b[>c\\x1b[5n(x",     "^[[6n^[[c^[[>c^[[5n(x"},
    {"ClipboardOsc52",      "f \\x1b]52;c;b3duZWQ=\\x1b\\\\(x",        "^[]52;c;b3duZWQ=^[\\(x"},
    {"EveryControlTooLong", std::string("f ") + Repeated("\\x1b", 126), Repeated("^[", 63)},
};

void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.Name; }

class ControlHistory : public testing::TestWithParam<ControlCase> {};

// Up shows the answer's control characters in caret notation and never sends them; Enter
// then gives what was shown, and that is kept.
TEST_P(ControlHistory, RecallShowsControlsAndNeverSendsThem) {
  TemporaryFolder state;
  const std::string path = HistoryFileWith(state, "f (1\n" + GetParam().Line + "\n");
  std::vector<std::string> environment = WithVariable(HistoryEnvironment(state.Path), "TERM", "xterm");
  environment = WithVariable(std::move(environment), "LANG", "C.UTF-8");

  const Session session = RunSession(environment, std::string(Up));
  EXPECT_EQ(session.ExitCode, 0) << session.Output;
  const size_t start = session.Output.find(FunctionPrompt);
  const size_t end = session.Output.find(ZoomPrompt);
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string_view edited = std::string_view(session.Output).substr(start, end - start);
  EXPECT_EQ(RawControlIn(edited), "") << session.Output;
  EXPECT_EQ(CountOf(session.Output, FunctionPrompt + GetParam().Shown + "\r\n"), 2) << session.Output;

  ExpectLastEntry(ReadWhole(path), EncodeEntry({hsFunction, GetParam().Shown}));
}

INSTANTIATE_TEST_SUITE_P(Files, ControlHistory, testing::ValuesIn(ControlCases),
                         [](const testing::TestParamInfo<ControlCase>& info) { return info.param.Name; });

// ---- A lock held elsewhere ----------------------------------------------------------------

// The lock a saving program holds: the exclusive flock of the history's folder, taken
// by the test in the place of another program.
int HoldFolderLock(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Another program's save while it holds the lock: the file as it read it, its answer added,
// put in place by rename.
void SaveAsOtherProgram(const std::string& path, const std::string& readBefore, const std::string& entry) {
  WriteWhole(path + ".other", readBefore + entry + "\n");
  fs::rename(path + ".other", path);
}

// Answers "(aN" for N from first to last, each refused, waiting for each to be done.
bool AnswerRefused(PtyChild& program, int first, int last, int& prompts) {
  for (int i = first; i <= last; ++i) {
    if (!Answer(program, "(a" + std::to_string(i) + "\r", ZoomPrompt, i + 1)) return false;
    if (!Answer(program, "\r", FunctionPrompt, ++prompts)) return false;
  }
  return true;
}

std::vector<std::string> Entries(const std::string& path) {
  bool wellFormed = false;
  std::vector<std::string> entries = EntriesOf(ReadWhole(path), wellFormed);
  EXPECT_TRUE(wellFormed);
  return entries;
}

// Answers given while another program held the lock wait, unwritten, and go into the file
// with the next save after it let go: neither program loses an answer.
TEST(HeldLock, AnswersWaitForItAndNoneIsLost) {
  TemporaryFolder state;
  const std::string folder = state.Path + "/talvir";
  const std::string path = HistoryFileWith(state, "f (h0\n");
  const int lock = HoldFolderLock(folder);
  ASSERT_GE(lock, 0);
  const std::string readByOther = ReadWhole(path);

  PtyChild program;
  int prompts = 1;
  ASSERT_TRUE(StartSession(program, HistoryEnvironment(state.Path)));
  ASSERT_TRUE(AnswerRefused(program, 0, 2, prompts)) << program.Output;
  EXPECT_EQ(ReadWhole(path), readByOther);   // nothing written without the lock
  SaveAsOtherProgram(path, readByOther, "f (h1");
  close(lock);
  ASSERT_TRUE(AnswerRefused(program, 3, 3, prompts)) << program.Output;
  program.Pending += "\rq";
  EXPECT_EQ(FinishPtys({&program}).front(), 0) << program.Output;

  EXPECT_EQ(Entries(path), (std::vector<std::string>{"f (h0", "f (h1", "f (a0", "f (a1", "f (a2", "f (a3"}));
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"history"});
}

// Answers still waiting at the end are saved then, once the lock is let go in time.
TEST(HeldLock, AnswersWaitingAtTheEndAreSavedThen) {
  TemporaryFolder state;
  const std::string folder = state.Path + "/talvir";
  const std::string path = folder + "/history";
  fs::create_directory(folder);
  int lock = HoldFolderLock(folder);
  ASSERT_GE(lock, 0);

  PtyChild program;
  int prompts = 1;
  ASSERT_TRUE(StartSession(program, HistoryEnvironment(state.Path)));
  ASSERT_TRUE(AnswerRefused(program, 0, 1, prompts)) << program.Output;
  SaveAsOtherProgram(path, "", "f (h0");
  close(lock);
  program.Pending += "\rq";
  EXPECT_EQ(FinishPtys({&program}).front(), 0) << program.Output;
  EXPECT_EQ(Entries(path), (std::vector<std::string>{"f (h0", "f (a0", "f (a1"}));
}

// A lock never let go: the program ends as usual and never touches the file, so what the
// other program writes stays whole.
TEST(HeldLock, NeverHadTheProgramWritesNothing) {
  TemporaryFolder state;
  const std::string folder = state.Path + "/talvir";
  const std::string path = HistoryFileWith(state, "f (h0\n");
  const int lock = HoldFolderLock(folder);
  ASSERT_GE(lock, 0);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  PtyChild program;
  int prompts = 1;
  ASSERT_TRUE(StartSession(program, HistoryEnvironment(state.Path)));
  ASSERT_TRUE(AnswerRefused(program, 0, 1, prompts)) << program.Output;
  program.Pending += "\rq";
  EXPECT_EQ(FinishPtys({&program}, 30000).front(), 0) << program.Output;

  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadWhole(path), "f (h0\n");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"history"});
  close(lock);
}

// ---- Two programs at once -----------------------------------------------------------------

// Each program answers many refused functions, typed ahead in one go, so both save after
// every answer at the same time and end together. The file is whole, private, holds every
// answer of both in each one's order, and no temporary file is left.
TEST(TwoPrograms, SavingAtOnceLoseNothingAndNeverDamageTheFile) {
  constexpr int Answers = 60;
  TemporaryFolder state;
  PtyChild first;
  PtyChild second;
  ASSERT_TRUE(StartSession(first, HistoryEnvironment(state.Path)));
  ASSERT_TRUE(StartSession(second, HistoryEnvironment(state.Path)));
  ASSERT_TRUE(WaitForRawMode(first) && WaitForRawMode(second));
  for (int i = 0; i < Answers; ++i) {
    first.Pending += "(a" + std::to_string(i) + "\r\r";
    second.Pending += "(b" + std::to_string(i) + "\r\r";
  }
  first.Pending += "\rq";
  second.Pending += "\rq";
  const std::vector<int> codes = FinishPtys({&first, &second}, 60000);
  EXPECT_EQ(codes, (std::vector<int>{0, 0})) << first.Output << second.Output;

  const std::string folder = state.Path + "/talvir";
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"history"});
  EXPECT_EQ(Mode(folder + "/history"), 0600u);
  bool wellFormed = false;
  const std::vector<std::string> entries = EntriesOf(ReadWhole(folder + "/history"), wellFormed);
  EXPECT_TRUE(wellFormed);
  for (const char* program : {"a", "b"}) {
    std::vector<std::string> own;
    for (const std::string& entry : entries) {
      if (entry.starts_with(std::string("f (") + program)) own.push_back(entry);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < Answers; ++i) expected.push_back(std::string("f (") + program + std::to_string(i));
    EXPECT_EQ(own, expected) << program;
  }
}

}  // namespace
