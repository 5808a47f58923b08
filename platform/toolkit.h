// SPDX-License-Identifier: MIT
// What each toolkit's implementation (qt/, win32/) provides to the code of this folder that
// all of them share.
#pragma once

#include <cstdint>
#include <string>

namespace platform::toolkit {

// The system's millisecond counter, modulo 2^32.
uint32_t systemTicks();

// Shows the message to the user as the platform does and ends the program with status 1.
[[noreturn]] void showErrorAndExit(const std::string &message);

}  // namespace platform::toolkit
