// SPDX-License-Identifier: MIT
// The console's waits while the plot window is the screen.
#pragma once

// A key wait: a key pressed in the window (during the sweep too), a key typed in the
// terminal (typed ahead too), the end of input or the window's close button ends it.
void WindowReadKey();

// Forgets the keys pressed in the window that nobody read (the window is hidden).
void DropWindowKeys();
