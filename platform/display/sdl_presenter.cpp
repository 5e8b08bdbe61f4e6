// The SDL2 window presenter (being written).
#include "platform/display/sdl_presenter.h"
