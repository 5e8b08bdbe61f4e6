// SPDX-License-Identifier: MIT
// The SDL2 window presenter, used by the program.
#pragma once

#include "platform/graph/presenter.h"
#include "platform/display/picture_geometry.h"

extern const Presenter SdlPresenter;

// How the waits of the open window reach the display: through its connection's file
// descriptor (X11, Wayland), or through SDL's own timed event wait in slices.
enum WaitPath : int { wpNone, wpDisplayFd, wpEventSlices };
WaitPath SdlWaitPath();
