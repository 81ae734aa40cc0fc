// The repaint pump: a repaint asked of a window on the desktop reaches its paint, also where the
// display gives no vertical blank (Windows programs under Wine on a virtual display). The test
// runs in the Windows builds: on Linux a desktop window in a process that is not a JUCE
// application ends it at the first X error (only an application installs JUCE's handlers), and
// the Linux window paints on its own timer anyway.
#include "app/ZylRepaintPump.h"

#if JUCE_WINDOWS

#include "tests/TestWaiting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
struct CountingWindow : juce::Component
{
    int paints = 0;
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colours::darkgrey);
    }
};

// Runs JUCE's dispatch loop until the window has painted more than `than` times.
::testing::AssertionResult paintedMoreThan(const CountingWindow& window, int than)
{
    return zyltest::waitUntil([&window, than] { return window.paints > than; },
                              [&window, than] { return zyltest::countFigures("paints", window.paints, than + 1); },
                              [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); });
}
} // namespace

TEST(RepaintPump, RepaintsOfAWindowOnTheDesktopArePainted)
{
    auto window = std::make_unique<CountingWindow>();
    window->setBounds(40, 40, 200, 120);
    window->addToDesktop(0);
    ZylRepaintPump pump(*window);
    window->setVisible(true);
    ASSERT_TRUE(paintedMoreThan(*window, 0)) << "the window was never painted";

    // Each repaint asked for later reaches the screen, whatever the display does.
    for (int round = 0; round < 3; ++round)
    {
        const int before = window->paints;
        window->repaint();
        EXPECT_TRUE(paintedMoreThan(*window, before)) << "repaint " << round;
    }
    window->removeFromDesktop();
}
#endif
