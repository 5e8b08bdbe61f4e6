// SPDX-License-Identifier: MIT
// The window on Wayland, our own presenter: wl_shm buffers of the window's size with
// the picture drawn sharp, only the changed parts damaged, the frame from libdecor and
// the keys through xkbcommon.
#pragma once

#include "platform/graph/presenter.h"

extern const Presenter WaylandPresenter;
