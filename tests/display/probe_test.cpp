// SPDX-License-Identifier: MIT
// The terminal probe through a pty: a scripted terminal answers the question (or not),
// split over reads, late, with keys typed before and between its replies. A late reply is
// sent only once the question has returned, and an answered question has a deadline far
// beyond its replies, so that no case depends on how busy the machine is.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/replies.h"
#include "platform/display/terminal_probe.h"

namespace {

constexpr std::string_view Kitty = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view KittyError = "\x1b_Gi=31;ENOENT:no such file\x1b\\";
constexpr std::string_view Vt340 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr std::string_view Vt420 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr std::string_view With42 = "\x1b[?62;42;22c";
constexpr std::string_view Sizes = "\x1b[4;520;660t\x1b[6;13;6t";

// One thing the scripted terminal does after it has read the question: wait, then send.
struct Step {
  int DelayMs = 0;
  std::string Bytes;
};

struct ProbeCase {
  const char* Name;
  std::string Before;            // typed before the question was written
  std::vector<Step> Script;
  bool Answered;
  bool KittyOk;
  bool Sixel;
  std::string Keys;              // left typed ahead, in order
  int AreaWidth = 0;
  int CellHeight = 0;
  bool Late = false;             // the script starts once the question has returned
};

// The deadline of a question answered in time (never reached: the attributes end the
// wait) and of one answered late or not at all.
constexpr int AnsweredDeadlineMs = 30000;
constexpr int UnansweredDeadlineMs = 100;

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.Name; }

std::string S(std::string_view text) { return std::string(text); }

// clang-format off
const ProbeCase Cases[] = {
//  name               before  script                                                   answered kitty  sixel  keys
  {"Sixel",            "",    {{0, S(Vt340)}},                                          true,    false, true,  ""},
  {"Kitty",            "",    {{0, S(Kitty) + S(Vt420)}},                               true,    true,  false, ""},
  {"Both",             "",    {{0, S(Kitty)}, {5, S(Vt340)}},                           true,    true,  true,  ""},
  {"Neither",          "",    {{0, S(Vt420)}},                                          true,    false, false, ""},
  {"KittyRefuses",     "",    {{0, S(KittyError) + S(Vt420)}},                          true,    false, false, ""},
  {"Only42IsNot4",     "",    {{0, S(With42)}},                                         true,    false, false, ""},
  {"SplitOverReads",   "",    {{0, "\x1b_Gi=31;O"}, {20, "K\x1b\\\x1b[?6"}, {20, "3;4c"}}, true, true,  true,  ""},
  {"KeysBefore",       "ab",  {{0, S(Vt340)}},                                          true,    false, true,  "ab"},
  {"KeysBetween",      "a",   {{0, "b"}, {5, S(Kitty)}, {5, "c\x1b[A"}, {5, S(Vt340)}}, true,    true,  true,  "abc\x1b[A"},
  {"ReplyAfterDeadline","",   {{0, S(Vt340)}},                                          false,   false, false, "", 0, 0, true},
  {"AnswersNothing",   "x",   {},                                                       false,   false, false, "x"},
  {"SizesReported",    "",    {{0, S(Sizes) + S(Vt340)}},                               true,    false, true,  "", 660, 13},
};
// clang-format on

class Probe : public testing::TestWithParam<ProbeCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
  }

  void TearDown() override {
    Returned();
    if (terminal_.joinable()) terminal_.join();
    close(master_);
    close(slave_);
  }

  // The terminal: reads until the question has come whole, then plays the script (a late
  // one once the question has returned).
  void PlayTerminal(std::vector<Step> script, bool late = false) {
    std::shared_future<void> returned = returned_.get_future().share();
    terminal_ = std::thread([this, script, late, returned] {
      std::string heard;
      while (heard.find("\x1b[c") == std::string::npos) {
        pollfd watched{master_, POLLIN, 0};
        if (poll(&watched, 1, 2000) <= 0) return;
        char buffer[256];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return;
        heard.append(buffer, static_cast<size_t>(got));
      }
      Heard = heard;
      if (late) returned.wait();
      for (const Step& step : script) {
        std::this_thread::sleep_for(std::chrono::milliseconds(step.DelayMs));
        [[maybe_unused]] ssize_t written = write(master_, step.Bytes.data(), step.Bytes.size());
      }
    });
  }

  // Tells the terminal that the question has returned.
  void Returned() {
    if (!returnedSet_) returned_.set_value();
    returnedSet_ = true;
  }

  int master_ = -1;
  int slave_ = -1;
  std::promise<void> returned_;
  bool returnedSet_ = false;
  std::thread terminal_;
  std::string Heard;
};

TEST_P(Probe, FindsWhatTheTerminalAnsweredAndKeepsTheKeysInOrder) {
  const ProbeCase& c = GetParam();
  if (!c.Before.empty()) {
    ASSERT_EQ(write(master_, c.Before.data(), c.Before.size()), ssize_t(c.Before.size()));
  }
  PlayTerminal(c.Script, c.Late);
  std::string typeAhead;
  TerminalReplies replies;
  const bool inTime = c.Answered;
  const int deadlineMs = inTime ? AnsweredDeadlineMs : UnansweredDeadlineMs;
  const auto start = std::chrono::steady_clock::now();
  const bool answered =
      QueryTerminal(slave_, slave_, ProbeQuery(false, true), deadlineMs, typeAhead, replies);
  const auto took = std::chrono::steady_clock::now() - start;
  Returned();

  EXPECT_EQ(answered, c.Answered);
  const TerminalAbilities abilities = AbilitiesFrom(replies, false);
  EXPECT_EQ(abilities.Kitty, c.KittyOk);
  EXPECT_EQ(abilities.Sixel, c.Sixel);
  EXPECT_EQ(typeAhead, c.Keys);
  EXPECT_EQ(abilities.AreaWidth, c.AreaWidth);
  EXPECT_EQ(abilities.CellHeight, c.CellHeight);
  if (inTime) {
    EXPECT_LT(took, std::chrono::milliseconds(AnsweredDeadlineMs))
        << "the wait ends with the attributes, not at its deadline";
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, Probe, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Probe, AReplyAfterTheDeadlineIsSwallowedWhenItComesAndKeysAroundItStay) {
  PlayTerminal({{0, "k" + S(Kitty) + S(Vt340) + "z"}}, true);
  std::string typeAhead;
  TerminalReplies replies;
  const bool answered = QueryTerminal(slave_, slave_, ProbeQuery(false, false),
                                      UnansweredDeadlineMs, typeAhead, replies);
  Returned();
  ASSERT_FALSE(answered);
  ExpectLateReply(true);
  terminal_.join();
  std::string later;
  for (pollfd watched{slave_, POLLIN, 0}; poll(&watched, 1, 200) > 0;) {
    char buffer[256];
    const ssize_t got = read(slave_, buffer, sizeof buffer);
    if (got <= 0) break;
    later.append(buffer, static_cast<size_t>(got));
    SwallowLateReplies(later, 0);
  }
  EXPECT_EQ(later, "kz");
  EXPECT_FALSE(LateReplyExpected()) << "the attributes, the last reply, have come";
  SwallowLateReplies(later = S(Vt340), 0);
  EXPECT_EQ(later, S(Vt340)) << "nothing is swallowed once no reply is expected";
}

TEST_F(Probe, TheQuestionIsOneWriteWithTheAttributesLast) {
  PlayTerminal({{0, S(Vt340)}});
  std::string typeAhead;
  TerminalReplies replies;
  ASSERT_TRUE(QueryTerminal(slave_, slave_, ProbeQuery(false, false), AnsweredDeadlineMs,
                            typeAhead, replies));
  Returned();
  terminal_.join();
  EXPECT_EQ(Heard, "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c");
}

// Inside tmux or screen: no kitty query, and a kitty reply is not believed.
TEST(ProbeQuestion, InsideAMultiplexerOnlyTheAttributesAreAsked) {
  EXPECT_EQ(ProbeQuery(true, false), "\x1b[c");
  EXPECT_EQ(ProbeQuery(true, true), "\x1b[14t\x1b[16t\x1b[c");
  TerminalReplies replies;
  replies.Attributes = true;
  replies.KittyOk = true;
  replies.AttributeList = {1, 2, 4};
  const TerminalAbilities abilities = AbilitiesFrom(replies, true);
  EXPECT_FALSE(abilities.Kitty);
  EXPECT_TRUE(abilities.Sixel);
}

TEST(ProbeQuestion, ATerminalWithoutControlSequencesIsNeverAsked) {
  EXPECT_FALSE(TerminalMayBeAsked(nullptr));
  EXPECT_FALSE(TerminalMayBeAsked(""));
  EXPECT_FALSE(TerminalMayBeAsked("dumb"));
  EXPECT_TRUE(TerminalMayBeAsked("xterm"));
  EXPECT_TRUE(TerminalMayBeAsked("xterm-kitty"));
}

struct ScanCase {
  const char* Input;
  const char* Left;      // the keys that stay
  ReplyScan Scan;
};

// clang-format off
const ScanCase ScanCases[] = {
//  input                                    left                 scan
  {"\x1b[A\x1b[1;5C",                         "\x1b[A\x1b[1;5C",  rsNone},     // keys
  {"a\x1b[?62;4cb",                           "ab",               rsNone},
  {"\x1b[8;40;110t",                          "\x1b[8;40;110t",   rsNone},     // not a size in pixels
  {"\x1b_Gi=31;OK\x1b\\\x1b_Gi=31;OK\x1b\\x", "x",                rsNone},
  {"q\x1b[?6",                                "q\x1b[?6",         rsPartial},
  {"q\x1b_Gi=3",                              "q\x1b_Gi=3",       rsPartial},
  {"q\x1b",                                   "q\x1b",            rsPartial},
  {"\x1b_x",                                  "\x1b_x",           rsNone},     // Alt-_ then x
};
// clang-format on

TEST(ReplyScan, TakesOutTheRepliesAndLeavesTheKeys) {
  for (const ScanCase& c : ScanCases) {
    std::string bytes = c.Input;
    TerminalReplies replies;
    EXPECT_EQ(TakeReplies(bytes, 0, replies), c.Scan) << testing::PrintToString(c.Input);
    EXPECT_EQ(bytes, c.Left) << testing::PrintToString(c.Input);
  }
}

}  // namespace
