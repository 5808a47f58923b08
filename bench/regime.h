// SPDX-License-Identifier: MIT
// The three regimes a call is timed in: back to back on the same data (the images stay in the
// caches between calls), with the destination rewritten before each call (as the demo redraws
// its canvas from the photo), and with the caches cleared of the images as well (a new picture
// that comes from memory).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

enum class Regime { Loop, Fresh, Cold };

constexpr Regime kRegimes[] = {Regime::Loop, Regime::Fresh, Regime::Cold};

// "loop", "fresh", "cold": the last part of a row's name.
const char *regimeName(Regime regime);

// Writes 96 MiB of scratch with ordinary (cached) stores, several times the last-level caches
// of the machines we run on, so that what a call reads or writes afterwards comes from memory.
void evictCaches();

// What runs before each call of a regime, outside its timing: nothing in the loop; `reset`
// (which rewrites the destination) when fresh; `reset` and then evictCaches() when cold.
void prepare(Regime regime, const std::function<void()> &reset);

// Seconds of one call of `run`, prepared for the regime before it, from a steady clock.
double timedCall(Regime regime, const std::function<void()> &reset,
                 const std::function<void()> &run);

}  // namespace bench
