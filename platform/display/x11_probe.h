// SPDX-License-Identifier: MIT
// Whether the X server that DISPLAY names answers, looked at before SDL's X11 driver
// connects: Xlib waits for the answer to its connection set-up without any limit.
#pragma once

// True when the X server answers the connection set-up within the answer time and takes
// the client. False without DISPLAY, when the server cannot be reached, refuses the
// client, or says nothing in time (it then counts as absent). The recorded signals are
// acted on meanwhile.
bool X11ServerAnswers();
