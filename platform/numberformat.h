// SPDX-License-Identifier: MIT
// How the user's locale writes numbers.
#pragma once

#include <string>

namespace platform {

// The decimal separator of the user's locale (UTF-8), "." or "," for most.
std::string decimalSeparator();

}  // namespace platform
