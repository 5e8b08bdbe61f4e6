// SPDX-License-Identifier: MIT
// PNG files that appear whole or not at all: the target replaced by a rename, a link at
// the target followed to the file it names, a FIFO or a device written in place, and
// nothing left behind on a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>

#include "driver/png_file.h"
#include "tests/support/png.h"
#include "tests/support/socket_file.h"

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

// The names in another folder.
std::vector<std::string> NamesIn(const fs::path& other) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(other)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct Link {
  const char* name;
  std::vector<std::pair<const char*, const char*>> links;   // link name, what it names
  bool targetExists;            // "other/plot.png" holds an old file at the start
};

const Link Links[] = {
    // name                links (under the folder: "here", "other")                    old file
    {"Relative",           {{"here/plot.png", "../other/plot.png"}},                     true},
    {"Absolute",           {{"here/plot.png", "@/other/plot.png"}},                      true},
    {"Chain",              {{"here/plot.png", "step"}, {"here/step", "../other/plot.png"}}, true},
    {"Dangling",           {{"here/plot.png", "../other/plot.png"}},                     false},
};

class PngFileLink : public PngFile, public ::testing::WithParamInterface<Link> {};

// A link at the target is followed: the file it names, in its own folder, is replaced
// whole (or made), the links stay as they were, and neither folder keeps a temporary file.
TEST_P(PngFileLink, IsFollowedAndTheFileItNamesReplacedInItsFolder) {
  fs::create_directories(folder / "here");
  fs::create_directories(folder / "other");
  if (GetParam().targetExists) std::ofstream(folder / "other/plot.png") << "old contents";
  std::vector<std::string> linkNames;
  for (const auto& [name, names] : GetParam().links) {
    std::string target = names;
    if (target.starts_with('@')) target = folder.string() + target.substr(1);
    fs::create_symlink(target, folder / name);
    linkNames.push_back(fs::path(name).filename());
  }
  std::sort(linkNames.begin(), linkNames.end());
  std::string error;
  ASSERT_TRUE(WritePngFile(Frame, folder / "here/plot.png", error)) << error;
  EXPECT_TRUE(HoldsTheFrame(folder / "other/plot.png"));
  EXPECT_FALSE(fs::is_symlink(folder / "other/plot.png"));
  for (const auto& [name, names] : GetParam().links)
    EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
  EXPECT_EQ(NamesIn(folder / "here"), linkNames);
  EXPECT_EQ(NamesIn(folder / "other"), std::vector<std::string>{"plot.png"});
}

INSTANTIATE_TEST_SUITE_P(Links, PngFileLink, ::testing::ValuesIn(Links),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO is written in place: it stays a FIFO and its reader gets the whole image. The
// reader is there first and the image fits into the pipe, so nothing waits for anyone.
TEST_F(PngFile, AFifoIsWrittenInPlaceAndStaysAFifo) {
  const fs::path fifo = folder / "plot.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string error;
  const bool written = WritePngFile(Frame, fifo, error);
  std::string read;
  char buffer[4096];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
    read.append(buffer, static_cast<size_t>(got));
  close(reader);
  ASSERT_TRUE(written) << error;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Names(), std::vector<std::string>{"plot.png"});
  std::ofstream(folder / "read.png", std::ios::binary) << read;
  EXPECT_TRUE(HoldsTheFrame(folder / "read.png"));
}

// A device of the test's own (a null device, made where the test may make one): written
// to, and still the device afterwards.
TEST_F(PngFile, ACharacterDeviceIsWrittenInPlaceAndStaysADevice) {
  const fs::path device = folder / "null";
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  std::string error;
  ASSERT_TRUE(WritePngFile(Frame, device, error)) << error;
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_EQ(Names(), std::vector<std::string>{"null"});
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
    {"TargetIsASocket",    "sock",                "not a regular file, FIFO or character device"},
    {"LoopOfLinks",        "loop",                "Too many levels of symbolic links"},
    {"LinkToAFolder",      "to-sub",              "Is a directory"},
    {"DanglingIntoNothing","to-nowhere",          "No such file or directory"},
};

class PngFileFailure : public PngFile, public ::testing::WithParamInterface<Failure> {};

TEST_P(PngFileFailure, LeavesNothingBehindAndSaysWhy) {
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "file") << "x";
  ASSERT_TRUE(MakeSocket(folder / "sock")) << folder / "sock";
  fs::create_symlink("loop", folder / "loop");
  fs::create_symlink("sub", folder / "to-sub");
  fs::create_symlink("no/such/plot.png", folder / "to-nowhere");
  std::string error;
  EXPECT_FALSE(WritePngFile(Frame, folder / GetParam().target, error));
  EXPECT_EQ(error, GetParam().reason);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"file", "loop", "sock", "sub", "to-nowhere", "to-sub"}));
  EXPECT_TRUE(fs::is_empty(folder / "sub"));
  EXPECT_TRUE(fs::is_socket(folder / "sock"));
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
