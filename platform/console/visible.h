// SPDX-License-Identifier: MIT
// Text made harmless for a terminal: every control character shown in caret notation as
// `cat -v` shows it, so that text from elsewhere (a piped answer) can be echoed without
// moving the cursor, setting the title or writing the clipboard. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// C0 controls and DEL in caret notation ("^[", "^?"); C1 controls (U+0080 to U+009F) and
// bytes that are no part of a well-formed UTF-8 character as "M-" and the byte less 0x80
// shown the same way ("M-^[" for 0x9B); every other character as it is.
std::string VisibleText(std::string_view text);

// The same, cut to its first maxChars characters (a UTF-8 character counts one), never in
// the middle of a character's caret notation.
std::string VisibleText(std::string_view text, size_t maxChars);
