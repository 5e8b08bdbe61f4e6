// SPDX-License-Identifier: MIT
// The SDL2 window as a module of its own (talvir-sdl.so), loaded only when the program is
// about to try SDL's window, so that libSDL2 stays out of the process on Wayland, in the
// terminal and for --png. The module's one entry gives its presenter's table.
#pragma once

struct Presenter;

// The module's entry: a C function of no arguments that returns SdlPresenter.
constexpr const char* SdlModuleEntry = "talvir_sdl_presenter";
extern "C" {
using SdlModuleEntryFunction = const Presenter* ();
}

// The module's file name, beside the program in a build tree.
constexpr const char* SdlModuleName = "talvir-sdl.so";

// The SDL2 window presenter, from the module loaded on the first call from the program's
// own places only (never from the environment or the current folder). nullptr when the
// module is not there or does not load: the program has no window then, as without a
// display.
const Presenter* SdlWindowPresenter();
