// SPDX-License-Identifier: MIT
// Binding at first call. One lock guards the library handle and each function's state; a bound
// address is published through an atomic, so later calls take no lock. The error report runs
// outside the lock, once per failure: the thread that found it reports, the others return.
// Where the library is looked for is the system's part (loader.h).
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>

#include "bindingseam.h"
#include "effects.h"
#include "errorreport.h"
#include "loader.h"
#include "zemcbmp.h"

namespace effects {
namespace {

using loader::kLibrary;

enum Function { Brightness, BlendIn, Rotate, kFunctions };
constexpr std::array<const char *, kFunctions> kNames = {"ZemBrightness", "ZemBlendIn",
                                                         "ZemRotate"};

// The declarations the pages use must match the library's own, up to noexcept and the calling
// convention (__stdcall in 32-bit programs, ZEM_HANDLE_CALL): the calls go through pointers of
// the library's own type.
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
#if defined(_WIN32) && defined(__i386__)
template <class R, class... Args>
struct Plain<R(ZEM_HANDLE_CALL *)(Args...) noexcept> {
    using type = R (*)(Args...);
};
#endif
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
            s.library = loader::open(s.directoryOverridden, s.directory, &failure);
            s.libraryFailed = s.library == nullptr;
        }
        if (s.library != nullptr) {
            p = loader::symbol(s.library, kNames[f]);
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
    if (s.library != nullptr) loader::close(s.library);
    s.library = nullptr;
}

}  // namespace testing
}  // namespace effects
