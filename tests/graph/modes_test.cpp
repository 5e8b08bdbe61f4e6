// SPDX-License-Identifier: MIT
// Drivers, modes and detection: what InitGraph, DetectGraph, GetModeRange and
// SetGraphMode give on each adapter, and the defaults every entry into graphics sets.
#include <gtest/gtest.h>

#include "platform/graph/drivers.h"
#include "tests/graph/graph_support.h"

namespace {

// Enters graphics modes from tables of cases and compares result codes, sizes and drawing state
// with each row. The parameterised fixtures build on GraphTest, which starts them with graphics
// closed, a VGA installed and the drivers registered. InitGraph and DetectGraph write their
// outcome back into the driver and mode arguments, so the tests pass local copies and set them
// again before a retry. GraphResult clears the code it returns, so it has to be read once,
// straight after the call being judged.
struct ModeCase {
  const char* Name;
  int16_t Driver;
  int16_t Mode;
  int16_t MaxX;
  int16_t MaxY;
  uint16_t MaxColour;
};

// The maxima are the highest coordinates, one less than the size: VGAHi is 640 by 480.
const ModeCase Modes[] = {
    // name          driver      mode         max x  max y  max colour
    {"VGALo",       VGA,        VGALo,       639,   199,   15},
    {"VGAMed",      VGA,        VGAMed,      639,   349,   15},
    {"VGAHi",       VGA,        VGAHi,       639,   479,   15},
    {"EGALo",       EGA,        EGALo,       639,   199,   15},
    {"EGAHi",       EGA,        EGAHi,       639,   349,   15},
    {"CGAC0",       CGADriver,  CGAC0,       319,   199,   3},
    {"CGAHi",       CGADriver,  CGAHi,       639,   199,   1},
    {"HercMonoHi",  HercMono,   HercMonoHi,  719,   347,   1},
};

class ModeTable : public GraphTest, public ::testing::WithParamInterface<ModeCase> {};

// Needs an active mode, whose highest colour is also the default drawing colour. The viewport is
// compared with GetMaxX and GetMaxY, so a wrong size would pass here; the size itself is checked
// against the table.
void ExpectDefaults(uint16_t maxColour) {
  ViewPortType view{};
  GetViewSettings(view);
  EXPECT_EQ(view.X1, 0);
  EXPECT_EQ(view.Y1, 0);
  EXPECT_EQ(view.X2, GetMaxX());
  EXPECT_EQ(view.Y2, GetMaxY());
  EXPECT_TRUE(view.Clip);
  EXPECT_EQ(GetColor(), maxColour);
  TextSettingsType text{};
  GetTextSettings(text);
  EXPECT_EQ(text.Font, DefaultFont);
  EXPECT_EQ(text.Direction, HorizDir);
  EXPECT_EQ(text.CharSize, 1);
  EXPECT_EQ(text.Horiz, LeftText);
  EXPECT_EQ(text.Vert, TopText);
  EXPECT_EQ(TextWidth("abc"), 24);
}

// CopyPut and the current position (0, 0): a line drawn twice from there stays, and
// starts at the corner.
void ExpectCopyPutFromOrigin() {
  // Under XORPut the second line would erase the first and pixels 0 and 3 would read 0. Both ends
  // of a line are drawn, so x = 3 is set and x = 4 is not.
  LineTo(3, 0);
  MoveTo(0, 0);
  LineTo(3, 0);
  EXPECT_NE(GetPixel(0, 0), 0);
  EXPECT_NE(GetPixel(3, 0), 0);
  EXPECT_EQ(GetPixel(4, 0), 0);
}

TEST_P(ModeTable, NamedDriverEntersTheModeWithTheDefaults) {
  const ModeCase& c = GetParam();
  int16_t driver = c.Driver;
  int16_t mode = c.Mode;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  // Valid arguments come back unchanged; a failure would put its code into driver.
  EXPECT_EQ(driver, c.Driver);
  EXPECT_EQ(mode, c.Mode);
  EXPECT_EQ(GetMaxX(), c.MaxX);
  EXPECT_EQ(GetMaxY(), c.MaxY);
  EXPECT_EQ(GetMaxColor(), c.MaxColour);
  EXPECT_TRUE(DisplayActive());
  ExpectDefaults(c.MaxColour);
  ExpectCopyPutFromOrigin();
  // The presenter was given the mode's size, at 4:3.
  EXPECT_EQ(HeadlessFrame().Width, c.MaxX + 1);
  EXPECT_EQ(HeadlessFrame().Height, c.MaxY + 1);
  // The ratio belongs to the whole picture, not to the pixel counts: 640 by 200 is 4:3 here as
  // well.
  EXPECT_EQ(HeadlessFrame().AspectWidth, 4);
  EXPECT_EQ(HeadlessFrame().AspectHeight, 3);
  EXPECT_EQ(GraphFrame().TwoColour, c.MaxColour == 1);
}

TEST_P(ModeTable, SetGraphModeRestoresTheDefaultsAndClearsTheScreen) {
  const ModeCase& c = GetParam();
  Start(c.Driver, c.Mode);
  // These calls move the settings off their defaults, so one that SetGraphMode does not restore
  // shows up below. The mode asked for is the one already active, so the reset cannot depend on a
  // change of mode.
  SetViewPort(10, 20, 100, 120, false);
  SetColor(0);
  SetWriteMode(XORPut);
  SetTextStyle(DefaultFont, VertDir, 3);
  MoveTo(50, 50);
  PutPixel(5, 5, 1);
  SetGraphMode(c.Mode);
  EXPECT_EQ(GraphResult(), grOk);
  // Has to come before ExpectCopyPutFromOrigin, which sets pixels itself.
  EXPECT_EQ(SetPixelCount(), 0);
  ExpectDefaults(c.MaxColour);
  ExpectCopyPutFromOrigin();
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTable, ::testing::ValuesIn(Modes),
                         [](const auto& info) { return std::string(info.param.Name); });

struct RangeCase {
  const char* Name;
  int16_t Driver;
  int16_t Lowest;
  int16_t Highest;
};

// Both limits are -1 for a number that names no driver, and that includes Detect, which is only a
// request to choose one.
const RangeCase Ranges[] = {
    // name       driver      lowest  highest
    {"CGA",      CGADriver,  0,      CGAHi},
    {"EGA",      EGA,        0,      EGAHi},
    {"HercMono", HercMono,   0,      HercMonoHi},
    {"VGA",      VGA,        0,      VGAHi},
    {"Detect",   Detect,     -1,     -1},
    {"Unknown",  5,          -1,     -1},
};

class RangeTable : public GraphTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTable, GetModeRangeGivesTheDriversModes) {
  // No row expects 99, so an argument left unwritten fails.
  int16_t lowest = 99;
  int16_t highest = 99;
  GetModeRange(GetParam().Driver, lowest, highest);
  EXPECT_EQ(lowest, GetParam().Lowest);
  EXPECT_EQ(highest, GetParam().Highest);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RangeTable, ::testing::ValuesIn(Ranges),
                         [](const auto& info) { return std::string(info.param.Name); });

struct DetectCase {
  const char* Name;
  int16_t Installed;
  int16_t Mode;
  int16_t MaxX;
  int16_t MaxY;
};

const DetectCase Adapters[] = {
    // name       installed   highest mode  max x  max y
    {"VGA",      VGA,        VGAHi,        639,   479},
    {"CGA",      CGADriver,  CGAHi,        639,   199},
    {"HercMono", HercMono,   HercMonoHi,   719,   347},
};

class DetectTable : public GraphTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectTable, DetectFindsTheInstalledAdapterInItsHighestMode) {
  const DetectCase& c = GetParam();
  // Replaces the VGA installed by SetUp; TearDown puts it back.
  SetInstalledAdapter(c.Installed);
  int16_t driver = -99;
  int16_t mode = -99;
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, c.Installed);
  EXPECT_EQ(mode, c.Mode);
  // With Detect, InitGraph chooses both values itself: the mode 0 passed in is replaced, by VGAHi
  // in the VGA row.
  driver = Detect;
  mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, c.Installed);
  EXPECT_EQ(mode, c.Mode);
  EXPECT_EQ(GetMaxX(), c.MaxX);
  EXPECT_EQ(GetMaxY(), c.MaxY);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DetectTable, ::testing::ValuesIn(Adapters),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphTest, WithoutADisplayNothingIsDetected) {
  HeadlessSetDisplayAvailable(false);
  int16_t driver = Detect;
  int16_t mode = 0;
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_EQ(GraphResult(), grNotDetected);
  // DetectGraph has overwritten driver with the error code, so the request must be made again.
  driver = Detect;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_FALSE(DisplayActive());
  // InitGraph gave up before any mode reached the presenter.
  EXPECT_EQ(HeadlessCounts().SetModes, 0);
}

TEST_F(GraphTest, WithoutADisplayANamedDriverFailsToo) {
  HeadlessSetDisplayAvailable(false);
  int16_t driver = CGADriver;
  int16_t mode = CGAHi;
  InitGraph(driver, mode, "");
  EXPECT_LT(GraphResult(), 0);
  EXPECT_FALSE(DisplayActive());
}

TEST_F(GraphTest, DetectGraphBeforeInitGraphLeavesTheDisplayAgain) {
  int16_t driver = Detect;
  int16_t mode = 0;
  DetectGraph(driver, mode);
  // With no display open, DetectGraph opens one for itself and must close it again.
  EXPECT_EQ(HeadlessCounts().Opens, 1);
  EXPECT_EQ(HeadlessCounts().Closes, 1);
  Start();
  DetectGraph(driver, mode);            // the open display answers
  // The second open is Start's; a third would mean that DetectGraph opened the display again while
  // graphics was using it.
  EXPECT_EQ(HeadlessCounts().Opens, 2);
  EXPECT_EQ(driver, VGA);
}

TEST_F(GraphTest, AnAdapterOfNoFamilyIsNotDetected) {
  SetInstalledAdapter(5);
  int16_t driver = Detect;
  int16_t mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_EQ(HeadlessCounts().Closes, HeadlessCounts().Opens);   // the display is left
}

struct RefusalCase {
  const char* Name;
  int16_t Driver;
  int16_t Mode;
  int16_t Result;
};

// The numbers sit just outside each range: VGA has modes 0 to 2, HercMono only mode 0.
const RefusalCase Refusals[] = {
    // name          driver      mode  result
    {"NoSuchDriver", 5,          0,    grInvalidDriver},
    {"ModeTooHigh",  VGA,        3,    grInvalidMode},
    {"NegativeMode", CGADriver,  -1,   grInvalidMode},
    {"HercMode1",    HercMono,   1,    grInvalidMode},
};

class RefusalTable : public GraphTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTable, InitGraphRefusesAndLeavesTextMode) {
  int16_t driver = GetParam().Driver;
  int16_t mode = GetParam().Mode;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), GetParam().Result);
  // The code replaces the driver number, so a caller can see the failure without GraphResult.
  EXPECT_EQ(driver, GetParam().Result);
  EXPECT_FALSE(DisplayActive());
  // Comparing the two counts holds whether the refusal came before or after the display was
  // opened.
  EXPECT_EQ(HeadlessCounts().Closes, HeadlessCounts().Opens);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RefusalTable, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphTest, AnUnregisteredDriverIsNotAvailable) {
  // SetUp registered the drivers, so they are dropped first. With CGA alone back, detection finds
  // the VGA but has no driver for it.
  ForgetRegisteredDrivers();
  RegisterBGIdriver(CGA);
  int16_t driver = Detect;                   // a VGA is installed
  int16_t mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound);
  // A named driver need not match the installed adapter: CGA starts although a VGA is installed.
  driver = CGADriver;
  mode = CGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(GraphTest, RegisterBGIdriverGivesTheDriverNumberAndRefusesForeignImages) {
  // SetUp has already registered these images, so this also shows that registering one again still
  // gives its number.
  EXPECT_EQ(RegisterBGIdriver(CGA), CGADriver);
  EXPECT_EQ(RegisterBGIdriver(HERC), HercMono);
  // This image serves both EGA and VGA, so the test asks only for a number that is not an error.
  EXPECT_GE(RegisterBGIdriver(EGAVGA), 0);
  const DriverImage foreign{"NOT A DRIVER", "FOREIGN", {}};
  EXPECT_EQ(RegisterBGIdriver(foreign), grInvalidDriver);
}

TEST_F(GraphTest, GraphResultIsResetByReadingIt) {
  Start();
  // Mode 7 is above the VGA range, so the call leaves an error for the first read to return and
  // clear.
  SetGraphMode(7);
  EXPECT_EQ(GraphResult(), grInvalidMode);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(GetMaxY(), 479);                 // the refused mode changed nothing
}

TEST_F(GraphTest, SetGraphModeBeforeInitGraphIsRefused) {
  // VGAHi is a valid mode number, so the refusal comes only from the missing InitGraph.
  SetGraphMode(VGAHi);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  EXPECT_FALSE(DisplayActive());
}

TEST_F(GraphTest, SetGraphModeChangesTheSizeWithinTheDriver) {
  Start(VGA, VGAHi);
  SetGraphMode(VGALo);
  EXPECT_EQ(GetMaxY(), 199);
  EXPECT_EQ(HeadlessFrame().Height, 200);
  // One from Start and one from SetGraphMode, which hands the presenter the new size.
  EXPECT_EQ(HeadlessCounts().SetModes, 2);
}

}  // namespace
