// SPDX-License-Identifier: MIT
// The choice of the screen: the forced ones are the presenters of their kind, and
// without a display or an image terminal no screen opens, so graphics report none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/graph/presenter.h"
#include "platform/display/screens.h"
#include "platform/display/image_presenter.h"
#include "platform/display/text_cells_presenter.h"

namespace {

// Standard input and output on /dev/null while the test looks, and no display.
class NoScreen : public testing::Test {
 protected:
  void SetUp() override {
    savedInput_ = dup(STDIN_FILENO);
    savedOutput_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    close(null);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
  }

  void TearDown() override {
    ChooseScreen(scAuto);
    ActivePresenter = &HeadlessPresenter;
    dup2(savedInput_, STDIN_FILENO);
    dup2(savedOutput_, STDOUT_FILENO);
    close(savedInput_);
    close(savedOutput_);
  }

 private:
  int savedInput_ = -1;
  int savedOutput_ = -1;
};

struct ForcedCase {
  ScreenChoice Choice;
  const Presenter* Expected;
  ImageProtocol Protocol;     // the terminal's protocol it looks for
};

TEST_F(NoScreen, AForcedScreenIsThePresenterOfItsKind) {
  const ForcedCase cases[] = {
      {scWindow, &WindowPresenter, ipAny},
      {scKitty, &TerminalImagePresenter, ipKitty},
      {scSixel, &TerminalImagePresenter, ipSixel},
      {scText, &TextCellPresenter, ipAny},
  };
  for (const ForcedCase& c : cases) {
    ChooseScreen(c.Choice);
    EXPECT_EQ(ActivePresenter, c.Expected) << c.Choice;
    EXPECT_EQ(WantedTerminalProtocol(), c.Protocol) << c.Choice;
  }
}

TEST_F(NoScreen, WithoutADisplayOrATerminalNoScreenOpens) {
  for (ScreenChoice choice : {scAuto, scWindow, scKitty, scSixel, scText}) {
    ChooseScreen(choice);
    EXPECT_FALSE(ActivePresenter->Open()) << choice;
  }
}

}  // namespace
