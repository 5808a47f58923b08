// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <cstdio>

namespace app {
namespace {

// Decides, from the arguments and the environment, whether the program answers in the terminal and
// exits or goes on to open its window. answerCommandLine only builds the answer, a status and two
// texts; print writes it out. Variables are read through the getEnv passed in, so a caller can
// supply an environment of its own.
bool set(GetEnv getEnv, const char *name) {
    const char *value = getEnv(name);
    // Set but empty counts as unset: DISPLAY= alone is no display.
    return value != nullptr && *value != '\0';
}

// Where Qt would find a screen: an X or Wayland display, or a platform named by the
// environment or by Qt's own -platform option (offscreen needs none).
bool hasDisplay(const std::vector<std::string> &arguments, GetEnv getEnv) {
    if (set(getEnv, "DISPLAY") || set(getEnv, "WAYLAND_DISPLAY") || set(getEnv, "QT_QPA_PLATFORM"))
        return true;
    for (const std::string &argument : arguments)
        if (argument == "-platform" || argument == "--platform" ||
            argument.starts_with("-platform=") || argument.starts_with("--platform="))
            return true;
    return false;
}

const char kHelp[] =
    "Usage: zemcbmp-demo [--help | --version]\n"
    "Shows the ZemCBmp bitmap effects in one window with three pages, Brightness, AlphaBlend\n"
    "and Rotate. Each slider step, check-box click or mouse move over a canvas is one call\n"
    "into libZemCBmp.so.1; the window caption shows how many milliseconds it took.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "It needs a display. Qt's own options (-platform NAME, -display NAME, ...) are taken as\n"
    "in every Qt program. See zemcbmp-demo(1).\n";

const char kNoDisplay[] =
    "zemcbmp-demo: no display found. Start it inside a desktop session, or under a virtual\n"
    "X display (the Debian package xvfb):\n"
    "    xvfb-run -a zemcbmp-demo\n";

}  // namespace

CommandLineAnswer answerCommandLine(const std::vector<std::string> &arguments, GetEnv getEnv) {
    // The options are looked for before the display, so --help works without one. The first match
    // wins: --version --help prints the version.
    for (const std::string &argument : arguments) {
        if (argument == "--help" || argument == "-h") return {0, kHelp, ""};
        if (argument == "--version") return {0, "zemcbmp-demo " ZEM_DEMO_VERSION "\n", ""};
    }
    if (!hasDisplay(arguments, getEnv)) return {1, "", kNoDisplay};
    // The default status, -1, tells the caller to start the window.
    return {};
}

int print(const CommandLineAnswer &answer) {
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    return answer.status;
}

}  // namespace app
