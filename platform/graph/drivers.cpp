// SPDX-License-Identifier: MIT
// The driver images EGAVGA, CGA and HERC as constant mode tables, their registration,
// and GetModeRange.
#include "platform/graph/drivers.h"

#include <algorithm>

#include "platform/graph/library.h"
#include "platform/graph/graph.h"

namespace {

// Every mode is shown at 4:3: the screens of these adapters are 4:3, whether their
// pixels are square (640 x 480) or not (320 x 200, 640 x 200, 640 x 350, 720 x 348).
constexpr ModeInfo CgaModes[] = {
    // mode      name      width height colours  four colours                     shape
    {CGAC0,     "CGAC0",   320,  200,   4,      {Black, LightGreen, LightRed, Yellow}, 4, 3},
    {CGAC0 + 1, "CGAC1",   320,  200,   4,      {Black, LightCyan, LightMagenta, White}, 4, 3},
    {CGAC0 + 2, "CGAC2",   320,  200,   4,      {Black, Green, Red, Brown},         4, 3},
    {CGAC0 + 3, "CGAC3",   320,  200,   4,      {Black, Cyan, Magenta, LightGray},  4, 3},
    {CGAHi,     "CGAHi",   640,  200,   2,      {},                                 4, 3},
};

constexpr ModeInfo EgaModes[] = {
    // mode      name      width height colours  four colours  shape
    {EGALo,     "EGALo",   640,  200,   16,     {},           4, 3},
    {EGAHi,     "EGAHi",   640,  350,   16,     {},           4, 3},
};

constexpr ModeInfo VgaModes[] = {
    // mode      name      width height colours  four colours  shape
    {VGALo,     "VGALo",   640,  200,   16,     {},           4, 3},
    {VGAMed,    "VGAMed",  640,  350,   16,     {},           4, 3},
    {VGAHi,     "VGAHi",   640,  480,   16,     {},           4, 3},
};

constexpr ModeInfo HercModes[] = {
    // mode        name          width height colours  four colours  shape
    {HercMonoHi,  "HercMonoHi",  720,  348,   2,      {},           4, 3},
};

constexpr DriverFamily EgaVgaFamilies[] = {{EGA, "EGA", EgaModes}, {VGA, "VGA", VgaModes}};
constexpr DriverFamily CgaFamilies[] = {{CGADriver, "CGA", CgaModes}};
constexpr DriverFamily HercFamilies[] = {{HercMono, "HercMono", HercModes}};

constexpr int MaxRegistered = 10;
const DriverImage* Registered[MaxRegistered] = {};

const DriverFamily* FamilyIn(const DriverImage& image, int16_t driver) {
  for (const DriverFamily& family : image.Families)
    if (family.Driver == driver) return &family;
  return nullptr;
}

}  // namespace

constexpr DriverImage EGAVGA{DriverSignature, "EGAVGA", EgaVgaFamilies};
constexpr DriverImage CGA{DriverSignature, "CGA", CgaFamilies};
constexpr DriverImage HERC{DriverSignature, "HERC", HercFamilies};

const DriverFamily* FindFamily(int16_t driver) {
  for (const DriverImage* image : {&EGAVGA, &CGA, &HERC})
    if (const DriverFamily* family = FamilyIn(*image, driver)) return family;
  return nullptr;
}

const ModeInfo* FindMode(const DriverFamily& family, int16_t mode) {
  if (mode < 0 || mode >= static_cast<int>(family.Modes.size())) return nullptr;
  return &family.Modes[mode];
}

bool DriverRegistered(int16_t driver) {
  return std::any_of(std::begin(Registered), std::end(Registered), [driver](const DriverImage* image) {
    return image && FamilyIn(*image, driver);
  });
}

// Returns the number of the image's first driver, or a negative result code: an image
// without our signature is refused, and so is one more than the table holds.
int16_t RegisterBGIdriver(const DriverImage& driver) {
  if (driver.Signature != DriverSignature || driver.Families.empty()) return grInvalidDriver;
  for (const DriverImage*& slot : Registered) {
    if (slot == &driver || !slot) {
      slot = &driver;
      return driver.Families.front().Driver;
    }
  }
  return grError;
}

void ForgetRegisteredDrivers() { std::fill(std::begin(Registered), std::end(Registered), nullptr); }

// Unknown drivers give -1 for both.
void GetModeRange(int16_t graphDriver, int16_t& loMode, int16_t& hiMode) {
  const DriverFamily* family = FindFamily(graphDriver);
  loMode = family ? 0 : -1;
  hiMode = family ? static_cast<int16_t>(family->Modes.size() - 1) : -1;
}
