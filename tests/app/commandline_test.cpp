// SPDX-License-Identifier: MIT
// What the program answers on its command line before it opens the window.
#include "commandline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The environment a case runs in.
std::map<std::string, std::string> g_environment;
// Like getenv, it gives null for a variable that is absent but an empty string for one set to
// nothing. The pointer refers into g_environment and is good only until answer() replaces the map.
const char *fakeGetEnv(const char *name) {
    const auto it = g_environment.find(name);
    return it == g_environment.end() ? nullptr : it->second.c_str();
}

// The map is replaced whole, so no variable leaks from one case to the next, and the real
// environment is never consulted through fakeGetEnv.
app::CommandLineAnswer answer(std::vector<std::string> arguments,
                              std::map<std::string, std::string> environment) {
    g_environment = std::move(environment);
    return app::answerCommandLine(arguments, fakeGetEnv);
}

const std::map<std::string, std::string> kX11 = {{"DISPLAY", ":0"}};

TEST(CommandLine, HelpAndVersionAnswerWithOrWithoutADisplay) {
    // The empty map is spelled with its type because a bare {} would leave the list's element type
    // undeducible.
    for (const auto &environment : {kX11, std::map<std::string, std::string>{}}) {
        for (const char *help : {"--help", "-h"}) {
            const auto a = answer({help}, environment);
            EXPECT_EQ(0, a.status);
            // A find result of 0 means the output starts with this text, while the check against
            // npos accepts it anywhere.
            EXPECT_EQ(0u, a.out.find("Usage: zemcbmp-demo [--help | --version]\n")) << a.out;
            EXPECT_NE(std::string::npos, a.out.find("--version  show the version and exit"));
            EXPECT_EQ("", a.err);
        }
        // Options meant for Qt come first here, so --version must be found behind them.
        const auto v = answer({"-platform", "offscreen", "--version"}, environment);
        EXPECT_EQ(0, v.status);
        EXPECT_EQ("zemcbmp-demo " ZEM_DEMO_VERSION "\n", v.out);
        EXPECT_EQ("", v.err);
    }
}

TEST(CommandLine, WithoutADisplayGivesTheHintAndStatusOne) {
    // DISPLAY is set but empty, which must count as no display.
    const auto a = answer({}, {{"DISPLAY", ""}, {"HOME", "/root"}});
    EXPECT_EQ(1, a.status);
    EXPECT_EQ("", a.out);
    EXPECT_EQ(0u, a.err.find("zemcbmp-demo: no display found.")) << a.err;
    EXPECT_NE(std::string::npos, a.err.find("    xvfb-run -a zemcbmp-demo\n")) << a.err;
}

TEST(CommandLine, AnyDisplayOrPlatformStartsTheWindow) {
    const struct {
        const char *name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    } cases[] = {
        {"X11", {}, kX11},
        {"Wayland", {}, {{"WAYLAND_DISPLAY", "wayland-0"}}},
        {"QT_QPA_PLATFORM", {}, {{"QT_QPA_PLATFORM", "offscreen"}}},
        {"-platform", {"-platform", "offscreen"}, {}},
        {"--platform=", {"--platform=offscreen"}, {}},
        {"Qt's other options pass", {"-display", ":1", "-style", "fusion"}, kX11},
    };
    for (const auto &c : cases) {
        const auto a = answer(c.arguments, c.environment);
        // Status -1 is no exit code: it says there is nothing to answer and the window may start,
        // so both texts must be empty.
        EXPECT_EQ(-1, a.status) << c.name;
        EXPECT_EQ("", a.out + a.err) << c.name;
    }
}

}  // namespace
