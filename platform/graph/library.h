// SPDX-License-Identifier: MIT
// What the platform and the tests see of the graphics library beyond the BGI operations:
// the adapter that detection finds, the framebuffer itself, and the keeping of the frame
// last shown.
#pragma once

#include <cstdint>

#include "platform/graph/presenter.h"

// The adapter family that detection reports when a display is reached: VGA unless the
// command line (--adapter) or a test says otherwise (EGA, CGADriver or HercMono reach
// those modes through Detect and DetectGraph; a number that names no family makes
// detection fail with grNotDetected).
void SetInstalledAdapter(int16_t driver);

// Forgets every RegisterBGIdriver, as at the start of the program. Test-only.
void ForgetRegisteredDrivers();

// The current framebuffer (palette indices) with its shape; empty before InitGraph.
// Valid until the next change of mode.
FrameView GraphFrame();

// Brings the shown frame up to `frame` within the area drawn since the last present and
// works out what changed: what DisplayPresent hands the presenter. A frame of another
// size or kind than the shown one is taken whole. Changed stays valid until the next
// call. Also for tests and benchmarks that drive a presenter themselves.
FrameChanges TakeFrameChanges(const FrameView& frame, FrameArea drawn);

// The same for what was drawn in separate areas (two at most are compared apart; the
// changes' Drawn is the box around them all).
FrameChanges TakeFrameChanges(const FrameView& frame, std::span<const FrameArea> drawn);
