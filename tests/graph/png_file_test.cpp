// PNG files that appear whole or not at all: the target replaced by a rename, a link at
// the target replaced rather than followed, and nothing left behind on a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/png_file.h"
#include "tests/support/png.h"

namespace {

namespace fs = std::filesystem;

const uint8_t Pixels[6] = {0, 1, 4, 7, 14, 15};
const FrameView Frame{3, 2, Pixels, false, 4, 3};

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(TALVIR_ACTUAL_DIR) / "png_file_test" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }

  // The names in the folder, so that a test sees every file left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static bool HoldsTheFrame(const fs::path& path) {
    RgbImage image;
    std::string error;
    return ReadPng(path, image, error) && image.Width == 3 && image.Height == 2 &&
           image.At(1, 0) == 0x0000AAu;
  }

  fs::path folder;
};

TEST_F(PngFile, ANewFileHoldsTheFrameAndNothingElseIsLeft) {
  std::string error;
  ASSERT_TRUE(WritePngFile(Frame, folder / "plot.png", error)) << error;
  EXPECT_TRUE(HoldsTheFrame(folder / "plot.png"));
  EXPECT_EQ(Names(), std::vector<std::string>{"plot.png"});
}

TEST_F(PngFile, AnOldFileIsReplacedWhole) {
  std::ofstream(folder / "plot.png") << "old contents";
  std::string error;
  ASSERT_TRUE(WritePngFile(Frame, folder / "plot.png", error)) << error;
  EXPECT_TRUE(HoldsTheFrame(folder / "plot.png"));
  EXPECT_EQ(Names(), std::vector<std::string>{"plot.png"});
}

TEST_F(PngFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  std::ofstream(folder / "victim") << "keep";
  fs::create_symlink(folder / "victim", folder / "plot.png");
  std::string error;
  ASSERT_TRUE(WritePngFile(Frame, folder / "plot.png", error)) << error;
  EXPECT_FALSE(fs::is_symlink(folder / "plot.png"));
  EXPECT_TRUE(HoldsTheFrame(folder / "plot.png"));
  std::string kept;
  std::ifstream(folder / "victim") >> kept;
  EXPECT_EQ(kept, "keep");
}

TEST_F(PngFile, AFileNameWithoutAFolderIsWrittenInTheCurrentOne) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  std::string error;
  const bool written = WritePngFile(Frame, "here.png", error);
  fs::current_path(before);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(Names(), std::vector<std::string>{"here.png"});
}

struct Failure {
  const char* name;
  const char* target;      // under the test's folder
  const char* reason;      // the system's text
};

const Failure Failures[] = {
    // name                target                 reason
    {"MissingFolder",      "no/such/plot.png",    "No such file or directory"},
    {"TargetIsAFolder",    "sub",                 "Is a directory"},
    {"FolderIsAFile",      "file/plot.png",       "Not a directory"},
};

class PngFileFailure : public PngFile, public ::testing::WithParamInterface<Failure> {};

TEST_P(PngFileFailure, LeavesNothingBehindAndSaysWhy) {
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "file") << "x";
  std::string error;
  EXPECT_FALSE(WritePngFile(Frame, folder / GetParam().target, error));
  EXPECT_EQ(error, GetParam().reason);
  EXPECT_EQ(Names(), (std::vector<std::string>{"file", "sub"}));
  EXPECT_TRUE(fs::is_empty(folder / "sub"));
}

INSTANTIATE_TEST_SUITE_P(Targets, PngFileFailure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngFile, AnEmptyFrameIsRefusedAndLeavesNothing) {
  std::string error;
  EXPECT_FALSE(WritePngFile(FrameView{}, folder / "plot.png", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Names().empty());
}

}  // namespace
