// What the platform and the tests see of the graphics library beyond the BGI operations:
// the adapter that detection finds, and the framebuffer itself.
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
