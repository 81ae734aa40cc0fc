// The tooltip host: the tooltip window (and with it the pointer polling of JUCE's tooltip and
// desktop timers) is there while the user acts and gone once the pointer rests, unless a tip
// shows or a modal component is up.
#include "tests/TestHelpers.h"
#include "tests/TestWaiting.h"
#include "tests/ui/ZylWidgetTestSupport.h"
#include "ui/ZylTooltipHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kShortRestMs = 40;

// Runs the message loop for about that long.
void runFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

struct TooltipTree
{
    juce::Component tree;
    juce::Component child;
    TooltipTree()
    {
        tree.setSize(200, 100);
        child.setBounds(10, 10, 50, 20);
        tree.addAndMakeVisible(child);
    }
};
} // namespace

TEST(TooltipHost, ThereFromTheStartGoneAfterARestBackAtTheNextMouseEventOrFocusChange)
{
    TooltipTree ui;
    ZylTooltipHost host(ui.tree, kShortRestMs);
    ASSERT_NE(host.getWindow(), nullptr);

    // The host's own timer ends the rest.
    EXPECT_TRUE(zyltest::waitUntil([&host] { return host.getWindow() == nullptr; },
                                   [] { return std::string("the rest timer had not let the window go"); },
                                   [] { runFor(20); }));

    host.mouseMove(zyltest::mouseAt(ui.child, 5.0f, 5.0f));
    EXPECT_NE(host.getWindow(), nullptr);
    host.pointerRested();
    EXPECT_EQ(host.getWindow(), nullptr);
    host.globalFocusChanged(&ui.child);
    EXPECT_NE(host.getWindow(), nullptr);
    host.pointerRested();
    juce::MouseWheelDetails wheel {};
    host.mouseWheelMove(zyltest::mouseAt(ui.child, 5.0f, 5.0f), wheel);
    EXPECT_NE(host.getWindow(), nullptr);
}

TEST(TooltipHost, EventsWhileTheWindowIsThereKeepItAndStartTheRestOver)
{
    // The rest is measured on a clock of the test's own, and the checks are made by hand: no
    // verdict depends on the machine's speed.
    constexpr int kRestMs = 200;
    juce::uint32 now = 1000;
    TooltipTree ui;
    ZylTooltipHost host(ui.tree, kRestMs, [&now] { return now; });
    auto* const window = host.getWindow();
    ASSERT_NE(window, nullptr);
    // Six gaps well within the rest, together longer than it.
    for (int i = 0; i < 6; ++i)
    {
        now += 50;
        host.check();
        host.mouseMove(zyltest::mouseAt(ui.child, 6.0f + static_cast<float>(i), 5.0f));
    }
    EXPECT_EQ(host.getWindow(), window);
    now += kRestMs - 1;
    host.check();
    EXPECT_EQ(host.getWindow(), window) << "the window went before a whole rest";
    now += 1;
    host.check();
    EXPECT_EQ(host.getWindow(), nullptr) << "a whole rest after the last event, the window stayed";
}

TEST(TooltipHost, APointerOutsideTheProgramsWindowsTakesAShownTipAwayAndRepaintsItsPlace)
{
    // A window of the program that notes the areas it paints.
    struct Painted : juce::Component
    {
        std::vector<juce::Rectangle<int>> clips;
        void paint(juce::Graphics& g) override { clips.push_back(g.getClipBounds()); }
    };
    Painted tree;
    tree.setBounds(100, 100, 200, 100);
    tree.addToDesktop(0);
    tree.setVisible(true);
    // Waits for a paint of the tree that covers the area. The repaints asked for are flushed by
    // hand: where the display gives no vertical blank (Wine), JUCE would never paint them on its
    // own.
    const auto paintedOver = [&tree](juce::Rectangle<int> area) {
        return zyltest::waitUntil(
            [&tree, area] {
                if (auto* peer = tree.getPeer())
                    peer->performAnyPendingRepaintsNow();
                for (const auto& clip : tree.clips)
                    if (clip.contains(area))
                        return true;
                return false;
            },
            [&tree, area] {
                return std::to_string(tree.clips.size()) + " paints, none over "
                       + area.toString().toStdString();
            },
            [] { runFor(20); });
    };
    ASSERT_TRUE(paintedOver(tree.getLocalBounds())) << "the window never painted";
    ZylTooltipHost host(tree);
    auto* const window = host.getWindow();
    ASSERT_NE(window, nullptr);
    const auto inside = tree.getScreenBounds().getCentre().toFloat();
    const auto outside = tree.getScreenBounds().getBottomRight().toFloat() + juce::Point<float>(40.0f, 40.0f);

    // No tip: nothing to take away.
    host.pointerAt(outside);
    EXPECT_FALSE(window->isVisible());
    // Over the program's window the tip stays, as while the pointer rests on its control.
    window->setBounds(tree.getScreenX() + 20, tree.getScreenY() + 30, 60, 20);
    window->setVisible(true);
    host.pointerAt(inside);
    EXPECT_TRUE(window->isVisible());
    // Off every window of the program, it goes, and the window below paints the place it
    // covered; the tooltip window itself goes after the rest.
    tree.clips.clear();
    host.pointerAt(outside);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(paintedOver({ 20, 30, 60, 20 })) << "the tip's place was not repainted";
    EXPECT_EQ(host.getWindow(), window);
    host.pointerRested();
    EXPECT_EQ(host.getWindow(), nullptr);
    tree.removeFromDesktop();
}

TEST(TooltipHost, AShownTipOrAModalComponentKeepsTheWindowThroughARest)
{
    TooltipTree ui;
    ZylTooltipHost host(ui.tree, kShortRestMs);

    // As while a tip shows (without the message loop, whose tooltip timer would hide it again
    // here, with no pointer over anything).
    host.getWindow()->setVisible(true);
    host.pointerRested();
    host.pointerRested();
    ASSERT_NE(host.getWindow(), nullptr) << "a shown tip went away under a resting pointer";
    host.getWindow()->setVisible(false);
    host.pointerRested();
    EXPECT_EQ(host.getWindow(), nullptr);

    juce::Component dialog;
    dialog.setSize(50, 50);
    host.mouseDown(zyltest::mouseAt(ui.child, 5.0f, 5.0f));
    dialog.enterModalState(false);
    host.pointerRested();
    EXPECT_NE(host.getWindow(), nullptr) << "the window went while a dialog was up";
    dialog.exitModalState(0);
    zyltest::drainMessageQueue();
    host.pointerRested();
    EXPECT_EQ(host.getWindow(), nullptr);
}
