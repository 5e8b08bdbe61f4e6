// SPDX-License-Identifier: MIT
// A file replaced by a temporary file and a rename: the new contents whole, the old file
// untouched and nothing left behind when the write fails or a signal's cleanup removes
// the temporary file, a link at the name replaced rather than followed, the mode asked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/replace_file.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test gives ReplaceFile a path in a fresh temporary folder, the rules for the new file, and
// a callback that writes to the descriptor it is handed. The outcome is then judged from outside,
// by the contents at the path and the list of names in the folder, which would reveal a leftover
// temporary file. The names are sorted because a directory is read in no particular order.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A short write counts as a failure too, since the byte count must equal the whole text.
bool WriteText(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

constexpr ReplaceRules Plain{0644, false};

TEST(ReplaceFile, PutsTheNewContentsInPlaceOfTheOld) {
  TemporaryFolder folder;
  const std::string path = folder.Path + "/file";
  std::ofstream(path) << "old";
  // The second pass replaces the file that the first one left, so both settings of sync are tried
  // over existing contents.
  for (const bool sync : {false, true}) {
    const std::string text = sync ? "synced" : "new";
    ASSERT_TRUE(ReplaceFile(path, {0644, sync}, [&text](int fd) { return WriteText(fd, text); }));
    EXPECT_EQ(Contents(path), text);
    EXPECT_EQ(NamesIn(folder.Path), std::vector<std::string>{"file"});
  }
}

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporaryWithItsReason) {
  TemporaryFolder folder;
  const std::string path = folder.Path + "/file";
  std::ofstream(path) << "old";
  EXPECT_FALSE(ReplaceFile(path, Plain, [](int fd) {
    WriteText(fd, "half");
    // Set after the write, which could change errno itself. ReplaceFile must carry this value
    // through its own cleanup, and the test reads it before any other file access.
    errno = ENOSPC;
    return false;
  }));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(NamesIn(folder.Path), std::vector<std::string>{"file"});
}

// As a signal handler that ends the program would: the temporary file goes at once.
TEST(ReplaceFile, DiscardingInTheMiddleLeavesNothingAndTheOldFile) {
  TemporaryFolder folder;
  const std::string path = folder.Path + "/file";
  std::ofstream(path) << "old";
  std::vector<std::string> during;
  EXPECT_FALSE(ReplaceFile(path, Plain, [&](int fd) {
    during = NamesIn(folder.Path);
    DiscardReplacement();
    // This write may well succeed, yet ReplaceFile must still return false, because the file it
    // would rename has been discarded.
    return WriteText(fd, "new");
  }));
  ASSERT_EQ(during.size(), 2u);
  // The dot sorts before the f of file, so the temporary name comes first.
  EXPECT_TRUE(during[0].starts_with(".talvir-")) << during[0];
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(NamesIn(folder.Path), std::vector<std::string>{"file"});
}

TEST(ReplaceFile, ALinkAtTheNameIsReplacedAndWhatItNamedIsLeft) {
  TemporaryFolder folder;
  const std::string path = folder.Path + "/link";
  std::ofstream(folder.Path + "/target") << "old";
  // A relative link is resolved from its own folder, so it names the target file created above.
  ASSERT_EQ(symlink("target", path.c_str()), 0);
  ASSERT_TRUE(ReplaceFile(path, Plain, [](int fd) { return WriteText(fd, "new"); }));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(Contents(path), "new");
  EXPECT_EQ(Contents(folder.Path + "/target"), "old");
}

TEST(ReplaceFile, TheNewFileHasTheModeLessTheUmask) {
  TemporaryFolder folder;
  const std::string path = folder.Path + "/file";
  // The umask belongs to the whole process, so it is put back before an assertion can leave the
  // test. With 022, 0666 becomes 0644, while 0600 has no bits to lose.
  const mode_t before = umask(022);
  const bool replaced = ReplaceFile(path, {0666, false}, [](int fd) { return WriteText(fd, "x"); }) &&
                        ReplaceFile(path + "2", {0600, false}, [](int fd) { return WriteText(fd, "x"); });
  umask(before);
  ASSERT_TRUE(replaced);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  ASSERT_EQ(stat((path + "2").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ReplaceFile, AMissingFolderFailsWithItsReasonAndCreatesNothing) {
  TemporaryFolder folder;
  // The callback would report success, so the failure can only come from the missing folder.
  EXPECT_FALSE(ReplaceFile(folder.Path + "/none/file", Plain, [](int) { return true; }));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(NamesIn(folder.Path).empty());
}

}  // namespace
