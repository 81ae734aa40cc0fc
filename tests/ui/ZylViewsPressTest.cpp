#include "framework/ZylEditor.h"
#include "framework/ZylParameter.h"
#include "framework/ZylValue.h"
#include "space/ZylCell.h"
#include "space/ZylCellStates.h"
#include "space/ZylLiveSpace.h"
#include "space/ZylSpace.h"
#include "space/ZylSpaceModule.h"
#include "tests/TestHelpers.h"
#include "tests/app/ZylLumenfoldTestFilter.h"
#include "tests/framework/ZylParameterTestSupport.h"
#include "tests/ui/ZylViewTestSupport.h"
#include "ui/ZylGridView.h"
#include "ui/ZylPianoView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Source = ZylPresses::Source;
using Release = zyltest::FakeDesktop::Release;

constexpr int kBlock = 512;
// One block of 512 samples at 44.1 kHz, in whole milliseconds (rounded up).
constexpr int kBlockMs = 12;

// The product tree prepared to play, with a grid view and a piano view whose keyboard, mouse,
// window and clock are the test's: the physical world (which key and button are down, whether
// the window has the keyboard focus and is on the screen) is set on both views at once.
struct PressWorld
{
    PressWorld()
    {
        filter.initialise();
        filter.prepareToPlay(44100.0, kBlock);
        zyltest::drainMessageQueue();
        editor = std::make_unique<ZylEditor>(filter);
        grid = std::make_unique<zyltest::RecordingView<ZylGridView>>(editor.get());
        piano = std::make_unique<zyltest::RecordingView<ZylPianoView>>(editor.get());
        grid->inWindow = piano->inWindow = true;
        grid->desktop = piano->desktop = &desktop;
        // Both programs the walks switch between play a major triad from the clicked cell.
        for (int program : { 1, 0 })
        {
            filter.setCurrentProgram(program);
            zyltest::drainMessageQueue();
            zyltest::selectClickPlaysMajorTriad(module());
        }
        gridCell = zyltest::shownCellOf(*grid, 60);
        pianoKey = zyltest::shownCellOf(*piano, 60);
        pointerTo(0);
        block();
        block();
    }

    ~PressWorld()
    {
        piano.reset();
        grid.reset();
        editor.reset();
        filter.releaseResources();
        zyltest::drainMessageQueue();
    }

    ZylSpaceModule& module()
    {
        return *dynamic_cast<ZylSpaceModule*>(filter.getModuleContainer()->getModule(ZylSpaceModule::kModuleId));
    }
    ZylSpaceView& view(int layer) { return layer == 0 ? static_cast<ZylSpaceView&>(*grid) : *piano; }
    ZylCell* cellOf(int layer) const { return layer == 0 ? gridCell : pianoKey; }
    juce::Point<int> pointOf(int layer) { return zyltest::uncoveredPointIn(view(layer), *cellOf(layer)); }
    static bool isValue(ZylParameter* parameter, const wchar_t* name)
    {
        const juce::ScopedLock sl(parameter->getLock());
        auto* value = parameter->getValueObject();
        return value != nullptr && value->getName() == name;
    }
    bool onClickHolds() { return isValue(module().getOnClickParameter(), L"Tr & Hold"); }
    bool mouseTriggers() { return isValue(module().getTriggerParameter(), L"Mouse Cl"); }


    // The pointer moves over the layer's cell (0 the grid, 1 the piano): it leaves the other
    // view and enters this one. For each view the pointer lies where it is seen from there: far
    // outside the view that it left.
    void pointerTo(int layer)
    {
        auto& other = view(1 - layer);
        other.pointerExited();
        (layer == 0 ? piano->pointer : grid->pointer) = { -5000, -5000 };
        const auto p = pointOf(layer);
        (layer == 0 ? grid->pointer : piano->pointer) = p;
        view(layer).pointerEntered();
        view(layer).pointerMoved(p.x, p.y);
        pointerLayer = layer;
        zyltest::drainMessageQueue();
    }

    void mouseDown()
    {
        desktop.setMouseButton(true);
        const auto p = pointOf(pointerLayer);
        view(pointerLayer).pointerDown(p.x, p.y);
        mouseLayer = pointerLayer;
        zyltest::drainMessageQueue();
    }
    // The button goes up; heard, the view that took its press hears it.
    void mouseUp(bool heard)
    {
        desktop.setMouseButton(false);
        if (heard)
        {
            const auto p = pointOf(mouseLayer);
            view(mouseLayer).pointerUp(p.x, p.y);
        }
        zyltest::drainMessageQueue();
    }
    // The views listen to the key on their window's top component: both hear it. The key
    // event carries the modifier keys as the framework last knew them.
    void spaceDown(juce::ModifierKeys reported = {})
    {
        desktop.pressSpace();
        const juce::KeyPress space(juce::KeyPress::spaceKey, reported, ' ');
        grid->keyPressed(space, grid.get());
        piano->keyPressed(space, piano.get());
        zyltest::drainMessageQueue();
    }
    void spaceUp(Release where)
    {
        desktop.releaseSpace(where);
        if (where == Release::heard)
        {
            grid->keyStateChanged(false, grid.get());
            piano->keyStateChanged(false, piano.get());
        }
        zyltest::drainMessageQueue();
    }
    void setFocus(bool focused)
    {
        desktop.setFocus(focused);
        zyltest::drainMessageQueue();
    }
    void setShowing(bool showing)
    {
        desktop.setShowing(showing);
        zyltest::drainMessageQueue();
    }
    // X's repeat of a held key: a release and at once a press, or the press alone where the
    // server was asked for detectable auto-repeat.
    void keyRepeat()
    {
        if (!desktop.doRepeatsSendNoRelease())
        {
            grid->keyStateChanged(false, grid.get());
            piano->keyStateChanged(false, piano.get());
        }
        const juce::KeyPress space(juce::KeyPress::spaceKey);
        grid->keyPressed(space, grid.get());
        piano->keyPressed(space, piano.get());
        zyltest::drainMessageQueue();
    }

    // Time passes; the checks that fall due run, in the order of their times (in the views that
    // are still there).
    void wait(int ms)
    {
        const auto until = clockMs + ms;
        const auto earliestDue = [&] {
            std::int64_t due = -1;
            for (auto dueMs : { grid != nullptr ? grid->checkDueMs : -1, piano != nullptr ? piano->checkDueMs : -1 })
                if (dueMs >= 0 && dueMs <= until && (due < 0 || dueMs < due))
                    due = dueMs;
            return due;
        };
        const auto advanceTo = [&](std::int64_t time) {
            if (grid != nullptr)
                grid->advance(time - grid->clockMs);
            if (piano != nullptr)
                piano->advance(time - piano->clockMs);
            clockMs = time;
            zyltest::drainMessageQueue();
        };
        for (auto due = earliestDue(); due >= 0; due = earliestDue())
            advanceTo(due);
        advanceTo(until);
    }

    // One audio block as the device runs it (its time passes first), then its messages; returns
    // the notes sounding after it.
    std::set<int> block()
    {
        wait(kBlockMs);
        juce::AudioBuffer<float> audio(2, kBlock);
        audio.clear();
        juce::MidiBuffer midi;
        filter.processBlock(audio, midi);
        zyltest::drainMessageQueue();
        return sounding();
    }

    std::set<int> sounding() { return zyltest::notesOn(module()); }

    void selectOnClick(bool hold)
    {
        zyltest::selectByName(module().getOnClickParameter(), hold ? L"Tr & Hold" : L"Tr Click");
        zyltest::drainMessageQueue();
    }

    zyltest::FakeDesktop desktop;
    std::int64_t clockMs = 0;
    zyltest::LumenfoldTestFilter filter;
    std::unique_ptr<ZylEditor> editor;
    std::unique_ptr<zyltest::RecordingView<ZylGridView>> grid;
    std::unique_ptr<zyltest::RecordingView<ZylPianoView>> piano;
    ZylCell* gridCell = nullptr;
    ZylCell* pianoKey = nullptr;
    int pointerLayer = 0;
    int mouseLayer = 0;
};

const std::set<int> kTriad { 60, 64, 67 };

// How a press ends.
enum class Ending
{
    // Its release, heard by the view.
    Heard,
    // The keyboard focus goes to another program's window, and the key or button goes up there.
    FocusLost,
    // A list of the program opens (a combo box's): the release goes to it, the focus stays.
    ListOpened,
    // A box of the program opens and takes the focus; the release goes to it.
    BoxOpened,
    // The window leaves the screen (minimised, another desktop) and the release goes elsewhere.
    WindowHidden
};

const char* nameOf(Ending ending)
{
    switch (ending)
    {
        case Ending::Heard: return "release heard";
        case Ending::FocusLost: return "focus lost, released elsewhere";
        case Ending::ListOpened: return "a list opened";
        case Ending::BoxOpened: return "a box opened";
        case Ending::WindowHidden: return "window hidden";
    }
    return "";
}

// When "Trigger & hold cell" goes back to "Trigger cell", if it does.
enum class Latch
{
    Never,
    DuringThePress,
    // With two presses: after the first ended, while the second holds.
    BetweenTheEnds,
    AfterThePressEnded
};
} // namespace

// Each source (the mouse button, the space bar, or both in either order) presses a cell of the
// grid or a key of the piano, and its press ends in each way a musician meets: the release
// heard, or lost to another window, a list or box of the program or a hidden window. At every
// step nothing sounds that no key, button or latch holds, nothing a key or button still holds
// has stopped, and the next press of each source plays.
TEST(ViewPresses, EveryPressEndsWithItsKeyOrButtonHoweverItsReleaseGoes)
{
    PressWorld world;
    const std::vector<std::vector<Source>> sourceSets { { Source::mouseButton },
                                                        { Source::spaceBar },
                                                        { Source::mouseButton, Source::spaceBar },
                                                        { Source::spaceBar, Source::mouseButton } };
    const auto press = [&](Source source) {
        if (source == Source::mouseButton)
            world.mouseDown();
        else
            world.spaceDown();
    };
    const auto releaseHeard = [&](Source source) {
        if (source == Source::mouseButton)
            world.mouseUp(true);
        else
            world.spaceUp(Release::heard);
    };
    // The release goes where the view does not hear it.
    const auto releaseAway = [&](Source source, Release where) {
        if (source == Source::mouseButton)
            world.mouseUp(false);
        else
            world.spaceUp(where);
    };
    const auto end = [&](Source source, Ending ending) {
        switch (ending)
        {
            case Ending::Heard:
                releaseHeard(source);
                break;
            case Ending::FocusLost:
                world.setFocus(false);
                world.wait(ZylPresses::kHeldCheckMs);
                releaseAway(source, Release::elsewhere);
                break;
            case Ending::BoxOpened:
                world.setFocus(false);
                world.wait(ZylPresses::kHeldCheckMs);
                releaseAway(source, Release::program);
                break;
            case Ending::ListOpened:
                releaseAway(source, Release::program);
                break;
            case Ending::WindowHidden:
                world.setShowing(false);
                world.setFocus(false);
                world.wait(ZylPresses::kHeldCheckMs);
                releaseAway(source, Release::elsewhere);
                break;
        }
        // The checks while the release is away, then the program has the window and the focus
        // back.
        world.wait(2 * ZylPresses::kHeldCheckMs);
        world.setShowing(true);
        world.setFocus(true);
    };
    // Whether the second source's press outlives the first source's ending: a lost focus ends
    // the space bar's press too (its release may go elsewhere), a hidden window every press.
    const auto outlives = [](Source second, Ending ending) {
        if (ending == Ending::WindowHidden)
            return false;
        return !(second == Source::spaceBar && (ending == Ending::FocusLost || ending == Ending::BoxOpened));
    };
    const auto blocks = [&](int n) {
        std::set<int> notes;
        for (int i = 0; i < n; ++i)
            notes = world.block();
        return notes;
    };

    for (int layer : { 0, 1 })
        for (const auto& sources : sourceSets)
            for (const auto ending : { Ending::Heard, Ending::FocusLost, Ending::ListOpened,
                                       Ending::BoxOpened, Ending::WindowHidden })
                for (const auto latch : { Latch::Never, Latch::DuringThePress, Latch::BetweenTheEnds,
                                          Latch::AfterThePressEnded })
                {
                    if (latch == Latch::BetweenTheEnds && sources.size() < 2)
                        continue;
                    std::ostringstream trace;
                    trace << (layer == 0 ? "grid" : "piano") << ", ";
                    for (auto source : sources)
                        trace << (source == Source::mouseButton ? "mouse button " : "space bar ");
                    trace << ", " << nameOf(ending) << ", latch "
                          << (latch == Latch::Never            ? "never on"
                              : latch == Latch::DuringThePress ? "off during the press"
                              : latch == Latch::BetweenTheEnds ? "off between the two ends"
                                                               : "off after the press");
                    SCOPED_TRACE(trace.str());
                    world.selectOnClick(latch != Latch::Never);
                    world.pointerTo(layer);
                    world.view(layer).setActive(true);
                    blocks(2);

                    for (auto source : sources)
                    {
                        press(source);
                        ASSERT_EQ(blocks(1), kTriad) << "the press did not sound";
                    }
                    if (latch == Latch::DuringThePress)
                    {
                        world.selectOnClick(false);
                        EXPECT_EQ(blocks(3), kTriad) << "turning the latch off stopped a held chord";
                    }
                    end(sources.front(), ending);
                    const bool stillHeld = sources.size() == 2 && outlives(sources.back(), ending);
                    const bool latchedAfterTheFirst = latch == Latch::BetweenTheEnds || latch == Latch::AfterThePressEnded;
                    EXPECT_EQ(blocks(3), stillHeld || latchedAfterTheFirst ? kTriad : std::set<int> {})
                        << "after the first press ended";
                    if (latch == Latch::BetweenTheEnds)
                    {
                        world.selectOnClick(false);
                        EXPECT_EQ(blocks(3), stillHeld ? kTriad : std::set<int> {})
                            << "turning the latch off after the first press ended";
                    }
                    const bool latched = latch == Latch::AfterThePressEnded;
                    if (sources.size() == 2)
                    {
                        if (stillHeld)
                            releaseHeard(sources.back());
                        else
                            releaseAway(sources.back(), Release::program);
                        world.wait(2 * ZylPresses::kHeldCheckMs);
                        EXPECT_EQ(blocks(3), latched ? kTriad : std::set<int> {}) << "after the second press ended";
                    }
                    if (latched)
                    {
                        world.selectOnClick(false);
                        EXPECT_EQ(blocks(3), std::set<int> {}) << "the latch kept a chord nothing holds";
                    }

                    // The next press of each source plays, and stops at its release.
                    for (auto source : { Source::mouseButton, Source::spaceBar })
                    {
                        press(source);
                        EXPECT_EQ(blocks(2), kTriad) << "the next press of the "
                                                     << (source == Source::mouseButton ? "mouse button" : "space bar")
                                                     << " played nothing";
                        releaseHeard(source);
                        world.wait(ZylPresses::kKeyRepeatWindowMs);
                        EXPECT_EQ(blocks(2), std::set<int> {}) << "the next press did not stop";
                    }
                    const juce::ScopedLock sl(world.view(layer).getSpace()->getLock());
                    EXPECT_FALSE(world.view(layer).getSpace()->getPrimaryStates()->isHeld());
                }
}

// A click that comes between two blocks sounds for one block, whatever lets go of it: its own
// release, "Trigger & hold cell" turned back to "Trigger cell" after the tap (as a wheel notch
// does right after it), or the view that took the press going away before its release.
TEST(ViewPresses, AClickNotYetPlayedSoundsForOneBlockWhateverLetsGoOfIt)
{
    enum class LetGo
    {
        Release,
        LatchOff,
        ViewGone
    };
    for (const auto letGo : { LetGo::Release, LetGo::LatchOff, LetGo::ViewGone })
        for (int layer : { 0, 1 })
        {
            SCOPED_TRACE(std::string(layer == 0 ? "grid, " : "piano, ")
                         + (letGo == LetGo::Release    ? "its release"
                            : letGo == LetGo::LatchOff ? "the latch turned off"
                                                       : "the view gone"));
            PressWorld world;
            world.selectOnClick(letGo == LetGo::LatchOff);
            world.pointerTo(layer);
            world.view(layer).setActive(true);
            world.block();
            world.mouseDown();
            if (letGo != LetGo::ViewGone)
                world.mouseUp(true);
            if (letGo == LetGo::LatchOff)
                world.selectOnClick(false);
            else if (letGo == LetGo::ViewGone)
            {
                if (layer == 0)
                    world.grid.reset();
                else
                    world.piano.reset();
                zyltest::drainMessageQueue();
            }
            EXPECT_EQ(world.block(), kTriad) << "the click was never heard";
            world.block();
            EXPECT_EQ(world.block(), std::set<int> {}) << "the click went on sounding";
        }
}

// The space bar played on the grid while the pointer went to the piano (where the key's repeats
// play), and the pointer came back with the key down: the key plays the grid again. Whatever the
// key did on the piano meanwhile: held, or let go and pressed again within its repeat window,
// which must not bring back the grid's press that the release ended. With X's detectable
// auto-repeat no release comes between the repeats: the grid's press never ended, and the
// repeat's press alone plays the cell the pointer came back to.
TEST(ViewPresses, TheSpaceBarHeldAsThePointerComesBackPlaysThere)
{
    struct Case
    {
        bool pressedAgain;
        bool viaTheWindowEdge;
        bool repeatsSendNoRelease;
    };
    const Case cases[] = {
        { false, false, false }, { false, true, false }, { true, false, false },
        { true, true, false },   { false, false, true }, { false, true, true },
    };
    for (const auto& c : cases)
    {
        const bool pressedAgain = c.pressedAgain, viaTheWindowEdge = c.viaTheWindowEdge;
        SCOPED_TRACE(std::string(pressedAgain ? "let go and pressed again on the piano" : "held")
                     + (viaTheWindowEdge ? ", out of the window and back" : "")
                     + (c.repeatsSendNoRelease ? ", repeats with no release" : ""));
        PressWorld world;
        world.desktop.setRepeatsSendNoRelease(c.repeatsSendNoRelease);
        world.pointerTo(0);
        world.block();
        world.spaceDown();
        ASSERT_EQ(world.block(), kTriad);
        world.pointerTo(1);
        world.keyRepeat();
        EXPECT_EQ(world.block(), kTriad) << "the key's repeat did not play the piano";
        if (pressedAgain)
        {
            world.spaceUp(Release::heard);
            world.wait(ZylPresses::kKeyRepeatWindowMs / 2);
            world.spaceDown();
            world.wait(2 * ZylPresses::kHeldCheckMs);
            const juce::ScopedLock sl(world.grid->getSpace()->getLock());
            EXPECT_FALSE(world.grid->getSpace()->getPrimaryStates()->getPresses().get(Source::spaceBar).isHolding())
                << "the grid's press came back with a press on the piano";
        }
        if (viaTheWindowEdge)
        {
            world.piano->pointerExited();
            world.grid->pointer = world.piano->pointer = { -5000, -5000 };
            world.block();
        }
        world.pointerTo(0);
        world.keyRepeat();
        EXPECT_EQ(world.block(), kTriad) << "the key held over the grid again played nothing";
        world.spaceUp(Release::heard);
        world.wait(ZylPresses::kKeyRepeatWindowMs + ZylPresses::kHeldCheckMs);
        world.block();
        EXPECT_EQ(world.block(), std::set<int> {}) << "the release did not stop it";
    }
}

// Under "Trigger cell" the pointer takes the play focus along. A quick pass over the other view
// and back makes both views active before either's posted activation is delivered; the late
// messages change nothing: the view the pointer came back to plays, and the space bar sounds
// there. Also when the two views are simply made active one after the other.
TEST(ViewPresses, AQuickPassOverTheOtherViewAndBackLeavesTheViewItCameBackToPlaying)
{
    for (const bool byThePointer : { true, false })
        for (int layer : { 0, 1 })
        {
            SCOPED_TRACE(std::string(layer == 0 ? "grid" : "piano")
                         + (byThePointer ? ", the pointer passes" : ", setActive"));
            PressWorld world;
            world.pointerTo(layer);
            world.block();
            auto& here = world.view(layer);
            auto& there = world.view(1 - layer);
            if (byThePointer)
            {
                const auto p = world.pointOf(layer);
                here.pointerExited();
                there.pointerEntered();
                there.pointerExited();
                here.pointerEntered(p.x, p.y);
            }
            else
            {
                there.setActive(true);
                here.setActive(true);
            }
            zyltest::drainMessageQueue();
            EXPECT_TRUE(here.isActive());
            EXPECT_FALSE(there.isActive());
            EXPECT_EQ(world.module().getFocusSpace(), here.getSpace());
            world.spaceDown();
            EXPECT_EQ(world.block(), kTriad) << "the space bar was silent";
            world.spaceUp(Release::heard);
            world.wait(ZylPresses::kKeyRepeatWindowMs);
            world.block();
            EXPECT_EQ(world.block(), std::set<int> {});
        }
}

// The space bar let go while the window manager holds the keyboard (its Alt+Tab switcher, its
// window menu): the program hears no release, the focus does not move, and JUCE's key table
// keeps the key down until the grab ends. The press ends all the same at the next look, which
// asks the display server for the key.
TEST(ViewPresses, TheSpaceBarLetGoUnderTheWindowManagersGrabEndsItsPress)
{
    for (const bool latch : { false, true })
    {
        SCOPED_TRACE(latch ? "Trigger & hold cell" : "Trigger cell");
        PressWorld world;
        world.selectOnClick(latch);
        world.pointerTo(0);
        world.block();
        world.spaceDown();
        ASSERT_EQ(world.block(), kTriad);
        world.spaceUp(Release::grabbed);
        ASSERT_TRUE(world.desktop.keyTableSpaceDown());
        world.wait(100);
        world.block();
        world.block();
        {
            const juce::ScopedLock sl(world.grid->getSpace()->getLock());
            EXPECT_FALSE(world.grid->getSpace()->getPrimaryStates()->getPresses().isHeld())
                << "the press outlived its release under the grab";
        }
        EXPECT_EQ(world.block(), latch ? kTriad : std::set<int> {});
        world.desktop.endGrab();
        if (latch)
            world.selectOnClick(false);
        world.block();
        EXPECT_EQ(world.block(), std::set<int> {});
    }
}

// With X's detectable auto-repeat a release heard is the key's own: two quick taps are two
// presses however short the gap. Under "Trigger & hold cell" the second tap, on another cell,
// plays that cell: taken for a repeat of the first, it would leave the first cell latched.
// Where repeats may come as a release and a press (no detectable auto-repeat), a press within
// the repeat window goes on as the first press did.
TEST(ViewPresses, TwoQuickTapsOfTheSpaceBarAreTwoPressesWhereRepeatsSendNoRelease)
{
    for (const bool repeatsSendNoRelease : { true, false })
    {
        SCOPED_TRACE(repeatsSendNoRelease ? "repeats with no release" : "repeats with a release");
        PressWorld world;
        world.desktop.setRepeatsSendNoRelease(repeatsSendNoRelease);
        world.selectOnClick(true);
        world.pointerTo(0);
        world.block();
        world.spaceDown();
        world.spaceUp(Release::heard);
        ASSERT_EQ(world.block(), kTriad);
        // The pointer moves to the cell of G a few milliseconds later, and the key is tapped
        // again there.
        auto* other = zyltest::shownCellOf(*world.grid, 67);
        ASSERT_NE(other, nullptr);
        const auto p = zyltest::uncoveredPointIn(*world.grid, *other);
        world.grid->pointer = p;
        world.grid->pointerMoved(p.x, p.y);
        world.wait(5);
        world.spaceDown();
        world.spaceUp(Release::heard);
        world.block();
        EXPECT_EQ(world.block(), repeatsSendNoRelease ? (std::set<int> { 67, 71, 74 }) : kTriad);
    }
}

// A key repeat of the press the pointer plays with asks the display server nothing: the
// modifier keys, the focus and the key are read only where a press begins or a look falls due.
TEST(ViewPresses, AKeyRepeatAsksTheDisplayNothing)
{
    PressWorld world;
    world.desktop.setRepeatsSendNoRelease(true);
    world.pointerTo(0);
    world.block();
    world.spaceDown();
    ASSERT_EQ(world.block(), kTriad);
    world.grid->reads = world.piano->reads = 0;
    for (int i = 0; i < 5; ++i)
        world.keyRepeat();
    EXPECT_EQ(world.grid->reads, 0);
    EXPECT_EQ(world.piano->reads, 0);
    EXPECT_EQ(world.block(), kTriad);
}

// The space bar is judged by the modifier keys down at the keyboard when it is pressed, not by
// those the key event reports: after Alt+Tab back the window manager kept Alt's release, and the
// framework still reports Alt down.
TEST(ViewPresses, TheSpaceBarIsJudgedByTheModifierKeysReallyDown)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys reported;
        bool reallyDown;
        bool plays;
    };
    const Case cases[] = {
        { "no modifier", {}, false, true },
        { "Alt reported, let go in another window", juce::ModifierKeys(juce::ModifierKeys::altModifier), false, true },
        { "Ctrl held", juce::ModifierKeys(juce::ModifierKeys::ctrlModifier), true, false },
        { "Alt held, as the event missed its press", {}, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PressWorld world;
        world.pointerTo(0);
        world.block();
        world.desktop.setModifier(c.reallyDown);
        world.spaceDown(c.reported);
        EXPECT_EQ(world.block(), c.plays ? kTriad : std::set<int> {});
        world.spaceUp(Release::heard);
        world.desktop.setModifier(false);
        world.wait(ZylPresses::kKeyRepeatWindowMs + ZylPresses::kHeldCheckMs);
        world.block();
        EXPECT_EQ(world.block(), std::set<int> {});
    }
}

// A look at the space key through checkSpaceBar follows the rule of the key's events: the key
// found down presses the cell at the pointer once, the key found up waits out a key repeat.
TEST(ViewPresses, CheckingTheSpaceBarFollowsTheRuleOfItsKeyEvents)
{
    PressWorld world;
    world.pointerTo(0);
    world.block();
    world.spaceDown();
    ASSERT_EQ(world.block(), kTriad);
    world.desktop.releaseSpace(Release::program);
    // The framework's key table has no key down here: the check finds the key up.
    ASSERT_TRUE(world.grid->checkSpaceBar());
    EXPECT_TRUE(world.grid->isSpaceBarReleasePending());
    EXPECT_EQ(world.block(), kTriad) << "a key found up ended the press before a repeat could come";
    world.wait(ZylPresses::kKeyRepeatWindowMs);
    world.block();
    EXPECT_EQ(world.block(), std::set<int> {}) << "the key found up did not end the press";
}

// A mouse button's release that went to a list of the program is found by the next look even
// while the space bar's repeats stream in, each a new event for the views.
TEST(ViewPresses, KeyRepeatsPutOffNoLookAtALostRelease)
{
    PressWorld world;
    world.pointerTo(0);
    world.block();
    world.spaceDown();
    world.mouseDown();
    world.mouseUp(false);
    for (int i = 0; i < 10; ++i)
    {
        world.wait(30);
        world.keyRepeat();
    }
    const juce::ScopedLock sl(world.grid->getSpace()->getLock());
    EXPECT_FALSE(world.grid->getSpace()->getPrimaryStates()->getPresses().get(Source::mouseButton).isHolding());
}

namespace
{
// What a musician's keyboard, mouse and desktop do, one act at a time, for the random walks.
enum class Act
{
    MouseDown,
    MouseUpHeard,
    MouseUpLost,
    SpaceDown,
    SpaceUpHeard,
    SpaceUpLost,
    SpaceUpGrabbed,
    KeyRepeat,
    FocusLost,
    FocusBack,
    Hide,
    Show,
    ToggleOnClick,
    ToggleTrigger,
    ProgramChange,
    AudioRestart,
    PointerToOther,
    Wait,
    Block
};

struct Step
{
    Act act;
    int ms = 0;
};

std::string nameOf(const Step& step)
{
    static const char* const names[] = { "mouse down",      "mouse up (heard)", "mouse up (lost)",
                                         "space down",      "space up (heard)", "space up (lost)",
                                         "space up (under the window manager's grab)",
                                         "key repeat",      "focus lost",       "focus back",
                                         "window hidden",   "window shown",     "On Click toggled",
                                         "trigger toggled", "program change",   "audio restarted",
                                         "pointer to the other view", "wait",   "block" };
    std::string name = names[static_cast<int>(step.act)];
    if (step.act == Act::Wait)
        name += " " + std::to_string(step.ms) + " ms";
    return name;
}

// What the walk's model knows of one layer (0 the grid, 1 the piano) and its view.
struct LayerModel
{
    // A press may be held, ended, or either: a focus loss or a hidden window ends it at the
    // first look while it lasts, and a look comes at most ZylPresses::kHeldCheckMs apart, so a
    // loss shorter than that may have ended it or not.
    enum class Hold
    {
        up,
        held,
        maybe
    };

    Hold mouse = Hold::up;
    Hold space = Hold::up;
    // The press has the right to sound: it began where the pointer plays, under the mouse
    // trigger, and nothing has ended that right since.
    bool mouseClaim = false;
    bool spaceClaim = false;
    // The pointer plays with the space bar in this view: a press of the key landed here, and
    // neither the pointer's exit (from the active view) nor the press's end came since.
    bool spacePlays = false;
    // The last release the views did not hear ended the press here, and whether the pointer
    // played with it then: a press of the key before the look that finds the release may leave
    // that press going on, unseen.
    bool endedUnheard = false;
    bool playedBeforeUnheard = false;
    // A press with the right to sound came since the last block: the next block must sound.
    bool firstBlockDue = false;
    // A press came since the last block: the next block may sound, however long ago it ended
    // (a click is heard for one block).
    bool pressedSinceBlock = false;
    // When the layer last lost something that held it.
    std::int64_t freedAt = -1000000;

    bool holds() const { return mouse != Hold::up || space != Hold::up; }
    // While the focus is away the space bar's press may end at any look, and while the window
    // is hidden both may: only a press sure to hold has to sound.
    bool claims(bool focus, bool shown) const
    {
        return shown && ((mouse == Hold::held && mouseClaim) || (focus && space == Hold::held && spaceClaim));
    }
};

// Plays the steps on a fresh product tree and checks after every block, against a model of
// what holds each layer, worked out from the acts alone:
//  - nothing sounds that no key, button or latch holds (a press that ended, a latch turned
//    off, a layer left may still sound for a short while: the key's repeat window, one look
//    and two blocks);
//  - a press that may play (the mouse triggers, the pointer on the pressing view's cell)
//    sounds in the block after it, however soon its release came;
//  - such a press sounds on while its key or button holds it, until something that ends its
//    right to sound happens (the trigger or the program changes, the audio restarts, the pointer
//    leaves its view, the other view takes the play focus).
// A press ends with its release heard (the space bar's after the key's repeat window where a
// repeat may come as a release and a press, at once where repeats come as presses alone), with a
// release that went elsewhere (another window, a list or box, the window manager's grab) at the
// next look, and with a focus loss (the space bar) or a hidden window (both) at the first look
// while it lasts.
// A change of the trigger or the program resets every module at the end of the next block, which
// ends whatever that block started: a press in between has no right to sound. Where repeats may
// come as a release and a press, a space-bar press that comes less than the repeat window and a
// look after the key's last release may be taken for a repeat of the press before it: it need
// not sound anew. Where they come as presses alone, only a press before the look that finds a
// release gone elsewhere may.
//
// The model's times are what a musician is promised, its own, not the code's: a release that
// went elsewhere is found within kLookMs, and a key repeat is waited for kRepeatWindowMs.
// Returns the first broken rule, naming the step.
std::optional<std::string> runWalk(const std::vector<Step>& steps, bool repeatsSendNoRelease)
{
    using Hold = LayerModel::Hold;
    constexpr std::int64_t kLookMs = 50;
    constexpr std::int64_t kRepeatWindowMs = 40;
    constexpr std::int64_t kGraceMs = kRepeatWindowMs + kLookMs + 2 * kBlockMs;
    PressWorld world;
    world.desktop.setRepeatsSendNoRelease(repeatsSendNoRelease);

    // The model's world, from the acts alone.
    LayerModel layers[2];
    std::int64_t now = 0;
    bool mouseDown = false, spaceDown = false, focus = true, shown = true;
    std::int64_t focusLostAt = 0, hiddenAt = 0;
    int pointer = 0, active = 0, mouseLayer = 0, program = 0;
    // Per program: the mouse triggers ("Mouse Cl", else "Midi Clk"), On Click holds ("Tr & Hold").
    bool mouseTriggers[2] = { true, true }, onClickHolds[2] = { false, false };
    bool resetPending = false;
    // The key's last release, and its last release that the views did not hear.
    std::int64_t spaceUpAt = -1000000, spaceUpUnheardAt = -1000000;

    const auto voidLayer = [&](int layer) {
        auto& l = layers[layer];
        l.mouseClaim = l.spaceClaim = l.firstBlockDue = false;
        l.freedAt = now;
    };
    const auto voidAll = [&] {
        voidLayer(0);
        voidLayer(1);
    };
    const auto endSpace = [&](int layer, std::int64_t at) {
        auto& l = layers[layer];
        if (l.space == Hold::up)
            return;
        l.space = Hold::up;
        l.spaceClaim = false;
        l.spacePlays = false;
        l.freedAt = std::max(l.freedAt, at);
    };
    const auto endMouse = [&](std::int64_t at) {
        auto& l = layers[mouseLayer];
        if (l.mouse == Hold::up)
            return;
        l.mouse = Hold::up;
        l.mouseClaim = false;
        l.freedAt = std::max(l.freedAt, at);
    };
    // The looks while time passed: a focus loss or a hidden window that lasted a look's period
    // ended what it ends.
    const auto looksDone = [&] {
        if (!focus && now - focusLostAt >= kLookMs)
            for (int layer : { 0, 1 })
                endSpace(layer, focusLostAt);
        if (!shown && now - hiddenAt >= kLookMs)
        {
            for (int layer : { 0, 1 })
                endSpace(layer, hiddenAt);
            endMouse(hiddenAt);
        }
    };
    // A loss that ended before a look's period: what it would end may have ended or not.
    const auto lossEnded = [&](std::int64_t since, bool mouseToo) {
        if (now == since || now - since >= kLookMs)
            return;
        for (auto& l : layers)
        {
            if (l.space == Hold::held)
                l.space = Hold::maybe;
            if (mouseToo && l.mouse == Hold::held)
                l.mouse = Hold::maybe;
        }
    };
    // The release of the space key reaches the views: each lets go of its press.
    const auto spaceReleaseHeard = [&] {
        for (int layer : { 0, 1 })
            endSpace(layer, now);
    };
    // The press of the space key, or a repeat's press, lands on the view with the play focus.
    // Where repeats come as a release and a press, the release reaches every view first, and a
    // view where no repeat's press lands ends its press with it.
    const auto spaceKeyDown = [&](bool repeat) {
        if (repeat && !repeatsSendNoRelease)
            for (int layer : { 0, 1 })
                if (!(layers[layer].spacePlays && layer == active))
                    endSpace(layer, now);
        auto& l = layers[active];
        const bool mayBeTakenForARepeat = repeatsSendNoRelease ? now - spaceUpUnheardAt <= kLookMs
                                                               : now - spaceUpAt <= kGraceMs;
        const bool claim = mouseTriggers[program] && pointer == active && !mayBeTakenForARepeat;
        if (l.space == Hold::up || !l.spacePlays)
        {
            // A new press, or the key back where the pointer plays: it presses the cell there.
            l.pressedSinceBlock = true;
            l.space = Hold::held;
            l.spaceClaim = claim;
            l.firstBlockDue = l.firstBlockDue || claim;
        }
        else if (l.space == Hold::maybe)
        {
            // Either the held press goes on or a new one begins: it holds, but its sound is not
            // known.
            l.pressedSinceBlock = true;
            l.space = Hold::held;
            l.spaceClaim = false;
        }
        l.spacePlays = true;
    };
    const auto setActive = [&](int layer) {
        if (layer == active)
            return;
        // The layer that had the play focus stops sounding.
        voidLayer(active);
        active = layer;
    };

    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& step = steps[i];
        const auto where = [&] { return "step " + std::to_string(i) + " (" + nameOf(step) + ")"; };
        switch (step.act)
        {
            case Act::MouseDown:
                if (mouseDown || !shown)
                    continue;
                world.mouseDown();
                mouseDown = true;
                setActive(pointer);
                mouseLayer = pointer;
                layers[pointer].mouse = Hold::held;
                layers[pointer].pressedSinceBlock = true;
                layers[pointer].mouseClaim = mouseTriggers[program];
                layers[pointer].firstBlockDue = layers[pointer].firstBlockDue || mouseTriggers[program];
                break;
            case Act::MouseUpHeard:
            case Act::MouseUpLost:
                if (!mouseDown)
                    continue;
                world.mouseUp(step.act == Act::MouseUpHeard);
                mouseDown = false;
                endMouse(now);
                break;
            case Act::SpaceDown:
                if (spaceDown || !focus || !shown)
                    continue;
                world.spaceDown();
                spaceDown = true;
                // The key pressed again before a look found its release gone elsewhere: to the
                // views it may never have been let go, so the presses that release ended may go
                // on (wherever this press lands).
                if (now - spaceUpUnheardAt < kLookMs)
                    for (auto& l : layers)
                        if (l.endedUnheard && l.space == Hold::up)
                        {
                            l.space = Hold::maybe;
                            l.spacePlays = l.playedBeforeUnheard;
                        }
                spaceKeyDown(false);
                break;
            case Act::SpaceUpHeard:
            case Act::SpaceUpLost:
            case Act::SpaceUpGrabbed:
                if (!spaceDown || (step.act != Act::SpaceUpLost && !focus))
                    continue;
                world.spaceUp(step.act == Act::SpaceUpHeard     ? Release::heard
                              : step.act == Act::SpaceUpGrabbed ? Release::grabbed
                              : focus                           ? Release::program
                                                                : Release::elsewhere);
                if (step.act == Act::SpaceUpGrabbed)
                    world.desktop.endGrab();
                spaceDown = false;
                // Unheard, the release ends the press at the next look, which asks the display
                // for the key.
                spaceUpAt = now;
                for (auto& l : layers)
                {
                    l.endedUnheard = step.act != Act::SpaceUpHeard && l.space != Hold::up;
                    l.playedBeforeUnheard = l.spacePlays;
                }
                if (step.act != Act::SpaceUpHeard)
                    spaceUpUnheardAt = now;
                spaceReleaseHeard();
                break;
            case Act::KeyRepeat:
                if (!spaceDown || !focus || !shown)
                    continue;
                world.keyRepeat();
                spaceKeyDown(true);
                break;
            case Act::FocusLost:
                if (!focus)
                    continue;
                world.setFocus(false);
                focus = false;
                focusLostAt = now;
                break;
            case Act::FocusBack:
                if (focus)
                    continue;
                world.setFocus(true);
                focus = true;
                lossEnded(focusLostAt, false);
                break;
            case Act::Hide:
                if (!shown)
                    continue;
                world.setShowing(false);
                shown = false;
                hiddenAt = now;
                break;
            case Act::Show:
                if (shown)
                    continue;
                world.setShowing(true);
                shown = true;
                lossEnded(hiddenAt, true);
                break;
            case Act::ToggleOnClick:
            {
                const bool wasHolding = onClickHolds[program];
                world.selectOnClick(!wasHolding);
                onClickHolds[program] = !wasHolding;
                // The latch turned off lets go of what only it kept.
                if (wasHolding)
                {
                    layers[0].freedAt = now;
                    layers[1].freedAt = now;
                }
                break;
            }
            case Act::ToggleTrigger:
                zyltest::selectByName(world.module().getTriggerParameter(),
                                      mouseTriggers[program] ? L"Midi Clk" : L"Mouse Cl");
                mouseTriggers[program] = !mouseTriggers[program];
                voidAll();
                resetPending = true;
                break;
            case Act::ProgramChange:
                program = 1 - program;
                world.filter.setCurrentProgram(program);
                zyltest::drainMessageQueue();
                voidAll();
                resetPending = true;
                break;
            case Act::AudioRestart:
                world.filter.releaseResources();
                world.filter.prepareToPlay(44100.0, kBlock);
                zyltest::drainMessageQueue();
                voidAll();
                break;
            case Act::PointerToOther:
            {
                if (mouseDown)
                    continue;
                const int from = pointer, to = 1 - pointer;
                world.pointerTo(to);
                pointer = to;
                // The active view the pointer leaves lets go of what it played, unless the latch
                // keeps it, and its pointer no longer plays with the space bar.
                if (from == active)
                {
                    voidLayer(from);
                    layers[from].spacePlays = false;
                }
                // Under "Trigger & hold cell" in the clicking modes only a click moves the play
                // focus; otherwise the pointer takes it along.
                if (!onClickHolds[program])
                    setActive(to);
                break;
            }
            case Act::Wait:
                world.wait(step.ms);
                now += step.ms;
                looksDone();
                break;
            case Act::Block:
            {
                const auto notes = world.block();
                now += kBlockMs;
                looksDone();
                if (resetPending)
                {
                    voidAll();
                    resetPending = false;
                }
                auto& l = layers[active];
                const bool recent = now - layers[0].freedAt <= kGraceMs || now - layers[1].freedAt <= kGraceMs
                                    || layers[0].pressedSinceBlock || layers[1].pressedSinceBlock;
                layers[0].pressedSinceBlock = layers[1].pressedSinceBlock = false;
                if (!notes.empty() && !l.holds() && !onClickHolds[program] && !recent)
                    return where() + ": a chord sounds that nothing holds";
                if (l.firstBlockDue && notes.empty())
                    return where() + ": a press played nothing";
                l.firstBlockDue = false;
                if (l.claims(focus, shown) && notes.empty())
                    return where() + ": a chord stopped while its key or button holds it";
                break;
            }
        }
        zyltest::drainMessageQueue();
    }
    return std::nullopt;
}

std::vector<Step> randomWalk(std::uint32_t seed, int length)
{
    std::mt19937 random(seed);
    // Acts by weight: presses and releases most often, mode and device changes rarely.
    const std::pair<Act, int> weights[] = {
        { Act::MouseDown, 10 },   { Act::MouseUpHeard, 8 }, { Act::MouseUpLost, 2 },
        { Act::SpaceDown, 10 },   { Act::SpaceUpHeard, 8 }, { Act::SpaceUpLost, 2 },
        { Act::SpaceUpGrabbed, 1 },
        { Act::KeyRepeat, 6 },    { Act::FocusLost, 2 },    { Act::FocusBack, 3 },
        { Act::Hide, 1 },         { Act::Show, 2 },         { Act::ToggleOnClick, 2 },
        { Act::ToggleTrigger, 1 }, { Act::ProgramChange, 1 }, { Act::AudioRestart, 1 },
        { Act::PointerToOther, 3 }, { Act::Wait, 4 },       { Act::Block, 30 },
    };
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i)
    {
        int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
        for (const auto& w : weights)
        {
            if (pick < w.second)
            {
                Step step { w.first };
                if (step.act == Act::Wait)
                    step.ms = std::uniform_int_distribution<int>(1, 80)(random);
                steps.push_back(step);
                break;
            }
            pick -= w.second;
        }
    }
    // A few blocks at the end, for the checks of what came last.
    for (int i = 0; i < 12; ++i)
        steps.push_back({ Act::Block });
    return steps;
}

// The shortest sequence found that still fails: chunks, then single steps, are dropped while
// the walk keeps failing.
std::vector<Step> shrink(std::vector<Step> steps, bool repeatsSendNoRelease)
{
    int replays = 0;
    for (size_t chunk = steps.size() / 2; chunk >= 1 && replays < 3000; chunk /= 2)
    {
        bool dropped = true;
        while (dropped && replays < 3000)
        {
            dropped = false;
            for (size_t from = 0; from < steps.size() && replays < 3000;)
            {
                std::vector<Step> fewer(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(from));
                const auto to = std::min(steps.size(), from + chunk);
                fewer.insert(fewer.end(), steps.begin() + static_cast<std::ptrdiff_t>(to), steps.end());
                ++replays;
                if (runWalk(fewer, repeatsSendNoRelease))
                {
                    steps = std::move(fewer);
                    dropped = true;
                }
                else
                    from += chunk;
            }
        }
        if (chunk == 1)
            break;
    }
    return steps;
}
} // namespace

// Long seeded random walks of presses and releases of both sources (some inside one block, some
// under the window manager's grab of the keyboard), the keyboard focus lost and back, the window
// hidden and shown, key repeats (as a release and a press, or as presses alone), On Click and
// the trigger changed, program changes and audio restarts, through both views. Each hand-found
// sequence so far broke one of these rules; a failure prints its seed and the shortest
// sequence that still breaks it.
//
// The suite walks seeds 1 to 200, 400 acts each (among them the few that tap and turn the latch
// off before the next block). The environment asks for other walks: LUMENFOLD_WALKS (how many),
// LUMENFOLD_WALK_LENGTH (acts per walk), LUMENFOLD_WALK_FIRST_SEED, and LUMENFOLD_WALK_ALL=1 to
// go on past a failing seed and report every one.
TEST(ViewPresses, RandomWalksLeaveNoChordWithoutAHolderAndCutNoneThatIsHeld)
{
    const auto setting = [](const char* name, long long fallback) {
        const char* text = std::getenv(name);
        return text != nullptr && *text != 0 ? std::atoll(text) : fallback;
    };
    const auto walks = setting("LUMENFOLD_WALKS", 200);
    const auto length = static_cast<int>(setting("LUMENFOLD_WALK_LENGTH", 400));
    const auto firstSeed = static_cast<std::uint32_t>(setting("LUMENFOLD_WALK_FIRST_SEED", 1));
    const bool all = setting("LUMENFOLD_WALK_ALL", 0) != 0;
    for (std::uint32_t seed = firstSeed; seed < firstSeed + walks; ++seed)
    {
        // Odd seeds walk a display that sends a held key's repeats as a release and a press,
        // even ones a display that sends them as presses alone (X's detectable auto-repeat).
        const bool repeatsSendNoRelease = seed % 2 == 0;
        const auto steps = randomWalk(seed, length);
        const auto failure = runWalk(steps, repeatsSendNoRelease);
        if (!failure)
            continue;
        const auto shortest = shrink(steps, repeatsSendNoRelease);
        std::ostringstream out;
        out << "seed " << seed << (repeatsSendNoRelease ? " (repeats with no release)" : "") << ": " << *failure
            << "\nshortest sequence that fails (" << shortest.size()
            << " steps): " << runWalk(shortest, repeatsSendNoRelease).value_or("") << "\n";
        for (size_t i = 0; i < shortest.size(); ++i)
            out << "  " << i << ": " << nameOf(shortest[i]) << "\n";
        ADD_FAILURE() << out.str();
        if (!all)
            return;
    }
}
