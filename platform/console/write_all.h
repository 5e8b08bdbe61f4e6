// SPDX-License-Identifier: MIT
// Writing a whole run of bytes to a file descriptor, for the console's own writes: the
// dialogue on standard output, the questions to the terminal and the history file.
#pragma once

// Writes length bytes of bytes to fd, again after a signal and after a short write;
// false on an error. Uses nothing but write, so it is safe in a signal handler.
bool WriteAllBytes(int fd, const char* bytes, unsigned long length);
