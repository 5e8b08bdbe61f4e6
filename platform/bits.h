// SPDX-License-Identifier: MIT
// The bits of one value as a value of another type of the same size. The compiler's own
// builtin, which every C++ library's std::bit_cast rests on, since some libraries in use
// (the one of the browser build) have no std::bit_cast yet.
#pragma once

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
