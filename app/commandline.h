// SPDX-License-Identifier: MIT
// What the Linux program answers on its command line before any window exists: --help and
// --version, as every Linux program does, and a clear hint when there is no display to open
// the window on (instead of Qt's plugin error). Anything else goes to Qt as before; the window
// itself takes no command line.
#pragma once

#include <string>
#include <vector>

namespace app {

struct CommandLineAnswer {
    int status = -1;  // the exit status, or -1: start the window
    std::string out;  // for stdout
    std::string err;  // for stderr
};

// The environment as the answer reads it: the value of a variable, or nullptr when it is unset.
using GetEnv = const char *(*)(const char *name);

CommandLineAnswer answerCommandLine(const std::vector<std::string> &arguments, GetEnv getEnv);

// Writes the answer's texts to stdout and stderr; returns its status.
int print(const CommandLineAnswer &answer);

}  // namespace app
