// SPDX-License-Identifier: MIT
// Binding at first call. One lock guards the library handle and each function's state; a bound
// address is published through an atomic, so later calls take no lock. The error report runs
// outside the lock, once per failure: the thread that found it reports, the others return.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "bindingseam.h"
#include "effects.h"
#include "errorreport.h"
#include "zemcbmp.h"

namespace effects {
namespace {

constexpr char kLibrary[] = "libZemCBmp.so.1";

enum Function { Brightness, BlendIn, Rotate, kFunctions };
constexpr std::array<const char *, kFunctions> kNames = {"ZemBrightness", "ZemBlendIn",
                                                         "ZemRotate"};

// The declarations the pages use must match the library's own, up to noexcept.
template <class Fn>
struct Plain;
template <class R, class... Args>
struct Plain<R (*)(Args...)> {
    using type = R (*)(Args...);
};
template <class R, class... Args>
struct Plain<R (*)(Args...) noexcept> {
    using type = R (*)(Args...);
};
template <class Ours, class Theirs>
constexpr bool kSameSignature =
    std::is_same_v<typename Plain<Ours>::type, typename Plain<Theirs>::type>;
static_assert(kSameSignature<decltype(&effects::ZemBrightness), decltype(&::ZemBrightness)>);
static_assert(kSameSignature<decltype(&effects::ZemBlendIn), decltype(&::ZemBlendIn)>);
static_assert(kSameSignature<decltype(&effects::ZemRotate), decltype(&::ZemRotate)>);

struct State {
    std::mutex mutex;
    void *library = nullptr;
    bool libraryFailed = false;
    std::array<bool, kFunctions> functionFailed{};
    std::array<std::atomic<void *>, kFunctions> address{};
    bool directoryOverridden = false;
    std::string directory;  // file-system encoding
};

// Never destroyed, so a call from another module's static destructor still works.
State &state() {
    static State *const instance = new State;
    return *instance;
}

// The directories the loader searches for the program's own libraries, in its order:
// LD_LIBRARY_PATH, the program's run path, the system's.
std::vector<std::string> loaderDirectories() {
    void *program = dlopen(nullptr, RTLD_NOW);
    if (program == nullptr) return {};
    std::vector<std::string> directories;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto *info = reinterpret_cast<Dl_serinfo *>(buffer.data());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 &&
            dlinfo(program, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                directories.emplace_back(info->dls_serpath[i].dls_name);
    }
    dlclose(program);
    return directories;
}

// Where the library is looked for, in order: an absolute path for dlopen each, so dlopen itself
// searches nothing. The loader's empty and relative entries are skipped: it reads them against
// the current directory, where anybody may have put a file.
std::vector<std::string> candidates(const State &s) {
    if (s.directoryOverridden) return {s.directory + '/' + kLibrary};
    std::vector<std::string> paths;
    for (const std::string &directory : loaderDirectories())
        if (directory.starts_with('/')) paths.push_back(directory + '/' + kLibrary);
    return paths;
}

// Joins the parts with the separator between them.
std::string joined(const std::vector<std::string> &parts, const char *separator) {
    std::string text;
    for (const std::string &part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

void *openLibrary(const State &s, std::string *failure) {
    std::vector<std::string> absent, errors;
    for (const std::string &path : candidates(s)) {
        if (void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const std::string error = dlerror();
        if (access(path.c_str(), F_OK) == 0)
            errors.push_back(error);
        else
            absent.push_back(std::filesystem::path(path).parent_path().string());
    }
    if (!absent.empty()) errors.push_back("not in " + joined(absent, ", "));
    *failure =
        std::string("Cannot load the effects library ") + kLibrary + ": " + joined(errors, "; ");
    return nullptr;
}

// The function's address, binding it on first use; nullptr when it cannot be bound.
void *resolve(Function f) {
    State &s = state();
    if (void *p = s.address[f].load(std::memory_order_acquire)) return p;
    std::string failure;
    void *p = nullptr;
    {
        std::lock_guard lock(s.mutex);
        p = s.address[f].load(std::memory_order_relaxed);
        if (p != nullptr || s.functionFailed[f]) return p;
        if (s.library == nullptr && !s.libraryFailed) {
            s.library = openLibrary(s, &failure);
            s.libraryFailed = s.library == nullptr;
        }
        if (s.library != nullptr) {
            p = dlsym(s.library, kNames[f]);
            if (p != nullptr)
                s.address[f].store(p, std::memory_order_release);
            else
                failure = std::string("The effects library ") + kLibrary + " has no function " +
                          kNames[f];
        }
        s.functionFailed[f] = p == nullptr;  // a failed library is reported only once
    }
    if (!failure.empty()) platform::reportError(failure);
    return p;
}

template <class Fn>
Fn bound(Function f) {
    return reinterpret_cast<Fn>(resolve(f));
}

}  // namespace

int32_t ZemBrightness(uint32_t dstDc, uint32_t dstBitmap, uint32_t srcDc, uint32_t srcBitmap,
                      int32_t reserved1, int32_t level, int32_t reserved2) {
    const auto fn = bound<decltype(&::ZemBrightness)>(Brightness);
    return fn != nullptr ? fn(dstDc, dstBitmap, srcDc, srcBitmap, reserved1, level, reserved2)
                         : kNotBound;
}

int32_t ZemBlendIn(uint32_t dstDc, int32_t x, int32_t y, uint32_t srcDc, uint32_t srcBitmap,
                   uint32_t maskColour, uint8_t alpha, int32_t useMask) {
    const auto fn = bound<decltype(&::ZemBlendIn)>(BlendIn);
    return fn != nullptr ? fn(dstDc, x, y, srcDc, srcBitmap, maskColour, alpha, useMask)
                         : kNotBound;
}

int32_t ZemRotate(uint32_t dstDc, int32_t cx, int32_t cy, uint32_t srcDc, uint32_t srcBitmap,
                  uint32_t maskColour, double degrees, int16_t flags) {
    const auto fn = bound<decltype(&::ZemRotate)>(Rotate);
    return fn != nullptr ? fn(dstDc, cx, cy, srcDc, srcBitmap, maskColour, degrees, flags)
                         : kNotBound;
}

namespace testing {

void setLibraryDirectory(const std::string &directory) {
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.directoryOverridden = !directory.empty();
    s.directory = directory;
}

void resetBindings() {
    State &s = state();
    std::lock_guard lock(s.mutex);
    for (auto &a : s.address) a.store(nullptr, std::memory_order_relaxed);
    s.functionFailed.fill(false);
    s.libraryFailed = false;
    if (s.library != nullptr) dlclose(s.library);
    s.library = nullptr;
}

}  // namespace testing
}  // namespace effects
