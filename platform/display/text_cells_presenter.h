// SPDX-License-Identifier: MIT
// The text-cell presenter: the plot screen drawn in the terminal's own text cells, for
// a terminal that shows no images (tmux, screen, a plain terminal over ssh, the Linux
// console), while the dialogue stays there too.
#pragma once

#include "platform/graph/presenter.h"

// It opens when standard input and output are the same terminal and TERM names one with
// control sequences.
extern const Presenter TextCellPresenter;
