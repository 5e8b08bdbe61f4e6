// SPDX-License-Identifier: MIT
// The SDL2 window module's one exported symbol: the presenter's table, for the loader in
// the program (sdl_module.cpp). Everything else in the module is hidden.
#include "platform/display/sdl_module.h"

#include "platform/display/sdl_presenter.h"

extern "C" __attribute__((visibility("default"))) const Presenter* talvir_sdl_presenter() {
  return &SdlPresenter;
}
