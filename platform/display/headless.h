// SPDX-License-Identifier: MIT
// The headless presenter, for --png, tests and benchmarks: it keeps the last presented
// frame, counts what the library and the console asked of it, never sleeps, and delivers
// the window events a test queued. HeadlessPresenter itself is declared in
// platform/graph/presenter.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/graph/presenter.h"

struct HeadlessCounters {
  int Opens = 0;
  int Closes = 0;
  int SetModes = 0;
  int Presents = 0;
  int Shows = 0;
  int Hides = 0;
  int Pauses = 0;             // waits with a time limit
  long long PauseMs = 0;      // their total time
  int KeyWaits = 0;           // waits without a time limit
  int LastFirstRow = 0;       // the rows of the last present
  int LastLastRow = -1;
  int LastFirstColumn = 0;    // and the columns drawn in them
  int LastLastColumn = -1;
};

// Everything back to the start: a display available, nothing queued, counters zero,
// no frame, hidden.
void HeadlessReset();

// False: Open fails, as on a machine without a display.
void HeadlessSetDisplayAvailable(bool available);

// Window events for the waits without a time limit, delivered in the order queued.
// Hiding the window drops the events nobody read, as the real window drops its keys.
// With nothing queued such a wait blocks in the console's one wait on the input
// (woInput; woTimeout when a recorded signal ends it) or, without input, returns woKey
// at once.
void HeadlessQueueKey();
void HeadlessQueueClose();
void HeadlessQueueBreak();

// Makes the timed wait that brings HeadlessCounts().Pauses to pauseNumber end with
// outcome instead of woTimeout: a close or a break during a sweep. 0: none.
void HeadlessEventAtPause(int pauseNumber, WaitOutcome outcome);

const HeadlessCounters& HeadlessCounts();
void HeadlessResetCounters();

bool HeadlessVisible();       // shown and not hidden or closed since

// The last presented frame (all rows presented so far, in the size of the last mode).
FrameView HeadlessFrame();

// Writes a frame as an RGB PNG in its palette colours (two-colour frames black and
// white), or rgb pixels (three bytes each, row after row). False on any failure.
bool WriteFramePng(const FrameView& frame, const std::string& path);
bool WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);

// Writes the PNG of a frame to an open descriptor, which stays open. False on any failure,
// with errno as the system set it when a write failed.
bool WriteFramePngTo(const FrameView& frame, int fd);
