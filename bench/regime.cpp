// SPDX-License-Identifier: MIT
#include "regime.h"

#include <memory>

namespace bench {

const char *regimeName(Regime regime) {
    switch (regime) {
        case Regime::Loop:
            return "loop";
        case Regime::Fresh:
            return "fresh";
        case Regime::Cold:
            return "cold";
    }
    return "loop";
}

void evictCaches() {
    constexpr size_t kWords = (size_t(96) << 20) / sizeof(uint64_t);
    static const std::unique_ptr<uint64_t[]> scratch(new uint64_t[kWords]);
    static uint64_t round = 0;
    // A new value each time, from a volatile pointer: neither memset (whose large sizes go
    // around the caches) nor a store the compiler may drop.
    ++round;
    volatile uint64_t *const words = scratch.get();
    for (size_t i = 0; i < kWords; i += 8) words[i] = round + i;
}

void prepare(Regime regime, const std::function<void()> &reset) {
    if (regime == Regime::Loop) return;
    reset();
    if (regime == Regime::Cold) evictCaches();
}

double timedCall(Regime regime, const std::function<void()> &reset,
                 const std::function<void()> &run) {
    prepare(regime, reset);
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace bench
