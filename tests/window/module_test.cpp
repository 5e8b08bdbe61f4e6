// SPDX-License-Identifier: MIT
// SDL2's window is a module (talvir-sdl.so) that the program loads only when it is about
// to try that window: on X11 it is there with libSDL2; in a terminal session and for
// --png neither is ever loaded (the loader's own trace says what was); and a program
// whose module is missing or does not load has no window, as without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/xvfb.h"
#include "tests/window/program_run.h"

namespace {

using namespace program_run;

std::string MapsOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(SdlModule, IsLoadedWithLibSdlForTheXWindow) {
  XServer server;
  ASSERT_TRUE(StartXvfb(server, 800, 600));
  Child talvir;
  ASSERT_TRUE(StartChild(talvir, Program(EnvironmentFor(server))));
  ASSERT_TRUE(WaitForText(talvir, FunctionPrompt, 1, PromptTimeoutMs)) << talvir.OutputText;
  const std::string maps = MapsOf(talvir.Pid);
  EXPECT_NE(maps.find("/talvir-sdl.so"), std::string::npos) << "the module is not loaded";
  EXPECT_NE(maps.find("libSDL2"), std::string::npos) << "libSDL2 is not loaded";
  KillChild(talvir);
  StopXvfb(server);
}

struct RunWithoutSdlCase {
  const char* Name;
  std::vector<std::string> Arguments;   // after the program
  const char* Input;
};

// The dynamic loader lists every library it loads (LD_DEBUG=files), dlopen's too.
TEST(SdlModule, IsNeverLoadedInATerminalSessionOrForPng) {
  TemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  const RunWithoutSdlCase cases[] = {
      {"session", {}, "sin(x)\n50\n"},
      {"png", {"--png", folder.Path + "/sin.png", "--zoom", "50", "sin(x)"}, ""},
  };
  for (const RunWithoutSdlCase& c : cases) {
    ChildOptions options = Program(WithVariable(EnvironmentWithoutDisplay(), "LD_DEBUG", "files"));
    options.Arguments.insert(options.Arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const ChildResult result = RunChild(options, c.Input, PromptTimeoutMs);
    EXPECT_TRUE(result.Finished) << c.Name;
    EXPECT_EQ(result.ExitCode, 0) << c.Name;
    EXPECT_NE(result.Errors.find("libpng16"), std::string::npos) << c.Name << ": no loader trace";
    EXPECT_EQ(result.Errors.find("libSDL2"), std::string::npos) << c.Name << ": libSDL2 loaded";
    EXPECT_EQ(result.Errors.find("talvir-sdl"), std::string::npos) << c.Name << ": module loaded";
  }
  EXPECT_TRUE(std::filesystem::exists(folder.Path + "/sin.png"));
}

struct BrokenModuleCase {
  const char* Name;
  const char* Module;   // what stands beside the program as its module; nullptr: nothing
};

// A copy of the program in a folder of its own, beside a module that is not there or is
// no library, on a working X display: the no-graphics message, as without a display.
TEST(SdlModule, MissingOrUnloadableMeansNoWindow) {
  const BrokenModuleCase cases[] = {
      {"missing", nullptr},
      {"no library", "not a shared object\n"},
  };
  XServer server;
  ASSERT_TRUE(StartXvfb(server, 800, 600));
  for (const BrokenModuleCase& c : cases) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path.empty());
    const std::string program = folder.Path + "/talvir";
    std::filesystem::copy_file(TALVIR_PROGRAM, program);
    if (c.Module) std::ofstream(folder.Path + "/talvir-sdl.so") << c.Module;
    ChildOptions options = Program(EnvironmentFor(server));
    options.Arguments = {program};
    const ChildResult result = RunChild(options, "sin(x)\n50\n", PromptTimeoutMs);
    EXPECT_TRUE(result.Finished) << c.Name;
    EXPECT_EQ(result.ExitCode, 0) << c.Name;
    EXPECT_EQ(result.Output, NoGraphics) << c.Name;
    EXPECT_EQ(result.Errors, "") << c.Name;
  }
  StopXvfb(server);
}

}  // namespace
