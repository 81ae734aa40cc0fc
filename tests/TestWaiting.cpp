/*
 * Polls a condition until it holds or a time bound passes, and formats the figures a failed wait
 * reports. waitUntil checks done() first and the bound second, then runs one step between looks:
 * the caller's `between`, or by default draining the message queue (only on the message thread)
 * and sleeping a millisecond.
 */
#include "TestWaiting.h"

#include "TestHelpers.h"

#include <juce_events/juce_events.h>

#include <iomanip>
#include <sstream>
#include <thread>

namespace zyltest
{
::testing::AssertionResult waitUntil(const std::function<bool()>& done,
                                     const std::function<std::string()>& figures,
                                     const std::function<void()>& between,
                                     std::chrono::milliseconds bound)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // Decided once before the loop; with no MessageManager the default step only sleeps.
    const bool onMessageThread = messages != nullptr && messages->isThisTheMessageThread();
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        // Checked before the bound, so a condition that already holds succeeds even with a zero
        // bound.
        if (done())
            return ::testing::AssertionSuccess();
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited > bound)
        {
            std::ostringstream text;
            // E.g. 60.04 s waited prints "waited 60.0 s, the bound, in vain: " followed by the
            // figures.
            text << "waited " << std::fixed << std::setprecision(1)
                 << std::chrono::duration<double>(waited).count() << " s, the bound, in vain: "
                 << figures();
            return ::testing::AssertionFailure() << text.str();
        }
        // A given `between` replaces both the drain and the pause.
        if (between)
            between();
        else
        {
            if (onMessageThread)
                drainMessageQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

std::string countFigures(const char* what, long long got, long long wanted)
{
    // E.g. countFigures("blocks", 3, 5) gives "3 blocks of 5".
    return std::to_string(got) + " " + what + " of " + std::to_string(wanted);
}
} // namespace zyltest
