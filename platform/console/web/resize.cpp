// SPDX-License-Identifier: MIT
// Resizes of the terminal widget, counted by the page; nothing to install.
#include "platform/console/resize.h"

#include "platform/console/web/host.h"

void InitResize() {}

void WatchTerminalResizes() {}

int TerminalResizes() { return TalvirHostResizes(); }
