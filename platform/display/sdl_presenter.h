// The SDL2 window presenter, used by the program.
#pragma once

#include "platform/display.h"

extern const Presenter SdlPresenter;
