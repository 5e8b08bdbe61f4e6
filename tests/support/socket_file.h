// SPDX-License-Identifier: MIT
// A socket's name in the file system, for tests of what the program does with one.
#pragma once

#include <filesystem>

// A socket bound at path and closed again (the name stays). False if it could not be
// bound.
bool MakeSocket(const std::filesystem::path& path);
