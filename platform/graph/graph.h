// SPDX-License-Identifier: MIT
// The graphics operations, with the names, parameters and constants of the BGI library.
// Coordinates are 16-bit, origin top left, x to the right and y downward; after
// SetViewPort they are relative to the viewport, and what falls outside it is clipped.
// Above this header only WindowClosed (a window's close button ended the plot) tells
// anything of how the screen is shown.
#pragma once

#include <cstdint>
#include <string_view>

// Result codes.
constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;            // e.g. a viewport outside the screen
constexpr int16_t grInvalidFontNum = -14;

// Graphics driver numbers (the CGA number carries a suffix: CGA names its image).
constexpr int16_t Detect = 0;
constexpr int16_t CGADriver = 1;
constexpr int16_t EGA = 3;
constexpr int16_t HercMono = 7;
constexpr int16_t VGA = 9;

// Modes.
constexpr int16_t CGAC0 = 0;
constexpr int16_t CGAHi = 4;        // 640 x 200, 2 colours
constexpr int16_t EGALo = 0;
constexpr int16_t EGAHi = 1;        // 640 x 350, 16 colours
constexpr int16_t VGALo = 0;
constexpr int16_t VGAMed = 1;
constexpr int16_t VGAHi = 2;        // 640 x 480, 16 colours
constexpr int16_t HercMonoHi = 0;   // 720 x 348, 2 colours

// Colours.
enum Colour : uint16_t {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};

// Text.
constexpr uint16_t DefaultFont = 0;
constexpr uint16_t HorizDir = 0;
constexpr uint16_t VertDir = 1;
constexpr uint16_t LeftText = 0;
constexpr uint16_t TopText = 2;

// Write modes.
constexpr uint16_t CopyPut = 0;
constexpr uint16_t XORPut = 1;

constexpr bool ClipOn = true;

// A driver image linked into the program: the modes of one adapter family.
struct DriverImage;
extern const DriverImage EGAVGA;
extern const DriverImage CGA;
extern const DriverImage HERC;

struct ViewPortType {
  int16_t X1, Y1, X2, Y2;
  bool Clip;
};

struct TextSettingsType {
  uint16_t Font;
  uint16_t Direction;
  uint16_t CharSize;
  uint16_t Horiz;
  uint16_t Vert;
};

int16_t RegisterBGIdriver(const DriverImage& driver);
void InitGraph(int16_t& graphDriver, int16_t& graphMode, std::string_view pathToDriver);
int16_t GraphResult();
void DetectGraph(int16_t& graphDriver, int16_t& graphMode);
void GetModeRange(int16_t graphDriver, int16_t& loMode, int16_t& hiMode);
void SetGraphMode(int16_t mode);
void RestoreCrtMode();
void CloseGraph();

int16_t GetMaxX();
int16_t GetMaxY();
uint16_t GetMaxColor();

void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
void GetViewSettings(ViewPortType& viewPort);
void GetTextSettings(TextSettingsType& textInfo);
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize);

void MoveTo(int16_t x, int16_t y);
void LineTo(int16_t x, int16_t y);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void SetWriteMode(uint16_t mode);
void SetColor(uint16_t colour);
uint16_t GetColor();
void PutPixel(int16_t x, int16_t y, uint16_t colour);
uint16_t GetPixel(int16_t x, int16_t y);

int16_t TextWidth(std::string_view text);
int16_t TextHeight(std::string_view text);
void OutTextXY(int16_t x, int16_t y, std::string_view text);
