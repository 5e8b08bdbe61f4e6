// SPDX-License-Identifier: MIT
// Line and key reads from a pipe: standard input is replaced by a pipe holding the
// session and standard output by a file, so the echo can be read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console/console.h"

namespace {

class PipeInput : public testing::Test {
 protected:
  // Standard input reads `input` and then meets its end.
  void Feed(const std::string& input) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(ends[1]);
    ASSERT_GE(dup2(ends[0], STDIN_FILENO), 0);
    close(ends[0]);
  }

  void SetUp() override {
    savedInput_ = dup(STDIN_FILENO);
    savedOutput_ = dup(STDOUT_FILENO);
    echo_ = std::tmpfile();
    ASSERT_NE(echo_, nullptr);
    std::fflush(stdout);
    ASSERT_GE(dup2(fileno(echo_), STDOUT_FILENO), 0);
  }

  void TearDown() override {
    dup2(savedInput_, STDIN_FILENO);
    dup2(savedOutput_, STDOUT_FILENO);
    close(savedInput_);
    close(savedOutput_);
    std::fclose(echo_);
  }

  // Everything written to standard output so far.
  std::string Echo() {
    std::string text;
    std::rewind(echo_);
    for (int c; (c = std::fgetc(echo_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  int savedInput_ = -1;
  int savedOutput_ = -1;
  std::FILE* echo_ = nullptr;
};

TEST_F(PipeInput, LinesKeepTheFirst255CharactersDropTheCarriageReturnAndAreEchoed) {
  Feed(std::string(1000, 'a') + "\r\n" + "sin(x)\r\n" + "\r\n" + "last");
  EXPECT_EQ(ConsoleReadLine(hsFunction), std::string(255, 'a'));
  EXPECT_EQ(ConsoleReadLine(hsZoom), "sin(x)");
  EXPECT_EQ(ConsoleReadLine(hsFunction), "");
  EXPECT_EQ(ConsoleReadLine(hsFunction), "last");     // the end of input ends the line
  EXPECT_EQ(ConsoleReadLine(hsFunction), "");         // and then gives empty lines
  EXPECT_EQ(Echo(), std::string(255, 'a') + "\nsin(x)\n\nlast\n\n");
}

// Where the cut to 255 characters meets the "\r" before the line end, and control
// characters, which a file gets as they came.
struct PipedLineCase {
  const char* Name;
  std::string Input;
  std::string Line;
};

const PipedLineCase PipedLineCases[] = {
    // name                          input                                  line
    {"Exactly255ThenCarriageReturn", std::string(255, 'a') + "\r\n",        std::string(255, 'a')},
    {"CarriageReturnAsThe255th",     std::string(254, 'a') + "\r\r\n",      std::string(254, 'a') + "\r"},
    {"OneTooMany",                   std::string(256, 'a') + "\n",          std::string(255, 'a')},
    {"OnlyACarriageReturn",          "\r\n",                               ""},
    {"ControlCharactersStay",        "a\x1b[2J\x07b\n",                     "a\x1b[2J\x07b"},
};

class PipedLine : public PipeInput, public testing::WithParamInterface<PipedLineCase> {};

TEST_P(PipedLine, IsReadAndEchoedToAFileAsItCame) {
  Feed(GetParam().Input);
  EXPECT_EQ(ConsoleReadLine(hsFunction), GetParam().Line);
  EXPECT_EQ(Echo(), GetParam().Line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Pipe, PipedLine, testing::ValuesIn(PipedLineCases),
                         [](const testing::TestParamInfo<PipedLineCase>& info) { return info.param.Name; });

TEST_F(PipeInput, AKeyIsOneByteNotEchoedAndTheEndOfInputReturnsAtOnce) {
  Feed("\x1b[Ax\n");
  ConsoleReadKey();                                    // the Escape byte alone
  EXPECT_EQ(ConsoleReadLine(hsFunction), "[Ax");
  ConsoleReadKey();                                    // at the end of input: no wait
  ConsoleReadKey();
  EXPECT_EQ(Echo(), "[Ax\n");
}

}  // namespace
