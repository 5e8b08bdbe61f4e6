// SPDX-License-Identifier: MIT
// The image presenter: the plot screen shown by the terminal itself, as kitty or
// sixel images at the top-left corner of its screen, while the dialogue stays there too.
#pragma once

#include "platform/graph/presenter.h"

enum ImageProtocol : int {
  ipAny,      // kitty where the terminal has it, else sixel
  ipKitty,
  ipSixel,
};

// The terminal presenter. It opens only when standard input and output are the same
// terminal and it answers that it shows images of the protocol wanted.
extern const Presenter TerminalImagePresenter;

// The protocol the next Open looks for (ipAny until told).
void WantTerminalProtocol(ImageProtocol protocol);
ImageProtocol WantedTerminalProtocol();

// The terminal's answers are asked for once and kept for the run; this forgets them, so
// that the next Open asks again (tests change terminals).
void ForgetTerminalAnswers();
