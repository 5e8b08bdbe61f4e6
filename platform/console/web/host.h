// SPDX-License-Identifier: MIT
// The page that hosts the program in a browser: its terminal widget's input, size and
// resizes, and the one wait, a promise of the page that the module awaits (ASYNCIFY).
// Standard output and error reach the widget through the module's own output devices.
#pragma once

// What ended a wait of the page.
enum HostWaitEnd : int {
  hwTimeout = 0,   // the time ran out
  hwInput = 1,     // the terminal widget has input to read
  hwKey = 2,       // a key or a tap on the plot screen
  hwBreak = 3,     // Ctrl-C on the plot screen
  hwResize = 4,    // the terminal widget changed its size
};

extern "C" {
// Waits for the first of: input (when watchInput), a key on the plot screen (when
// watchScreen), a resize (when resizesSeen >= 0 and the count differs), the timeout
// (negative: none).
int TalvirHostWait(int timeoutMs, int watchInput, int watchScreen, int resizesSeen);
int TalvirHostInputReady();    // bytes of input waiting to be read
void TalvirHostDropInput();    // forgets the input typed ahead
int TalvirHostColumns();       // the widget's columns
int TalvirHostResizes();       // the widget's resizes so far
}
