#pragma once

// Waiting in tests for what another thread, a timer or the display brings about. No verdict may
// depend on the machine's speed: a test waits for the condition itself, never for a fixed time,
// and only a generous bound ends a wait in vain, with a failure that gives the figures.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace zyltest
{
// The most a test waits for what takes milliseconds on an idle machine (blocks of another
// thread, a timer, a paint, a write): far beyond what a machine under any load needs, and well
// within ctest's time-out for one test, so that a wait that runs out fails with its figures.
constexpr std::chrono::seconds kWaitBound { 60 };

// Looks at done() until it holds, running `between` between the looks: by default, on the
// message thread, what is pending there (timers and other threads post to it) and a pause of a
// millisecond; on any other thread the pause alone. A wait that runs past the bound fails, with
// how long it waited and what figures() tells: what there was against what was wanted.
::testing::AssertionResult waitUntil(const std::function<bool()>& done,
                                     const std::function<std::string()>& figures,
                                     const std::function<void()>& between = {},
                                     std::chrono::milliseconds bound = kWaitBound);

// The figures of a count that is waited for: "<got> <what> of <wanted>".
std::string countFigures(const char* what, long long got, long long wanted);
} // namespace zyltest
