#include "framework/ZylEditor.h"
#include "framework/ZylParameter.h"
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
#include <cstdint>
#include <functional>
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
        // Both programs the walks switch between play a major triad from the clicked cell.
        for (int program : { 1, 0 })
        {
            filter.setCurrentProgram(program);
            zyltest::drainMessageQueue();
            zyltest::selectByName(module().getSpaceParameter(), L"LH");
            zyltest::selectByName(module().getTriggerParameter(), L"Mouse Cl");
            zyltest::selectByName(module().getOnClickParameter(), L"Tr Click");
            zyltest::selectByName(module().getAssistParameter(), L"Ch Root");
            zyltest::selectByName(module().getKeyParameter(), L"C");
            zyltest::selectByName(module().getScaleParameter(), L"Chroma");
            zyltest::selectByName(module().getChordParameter(), L"M");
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

    void setFindings(const std::function<void(ZylPressFindings&)>& change)
    {
        change(grid->findings);
        change(piano->findings);
    }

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
        setFindings([](auto& f) { f.mouseButtonDown = true; });
        const auto p = pointOf(pointerLayer);
        view(pointerLayer).pointerDown(p.x, p.y);
        mouseLayer = pointerLayer;
        zyltest::drainMessageQueue();
    }
    // The button goes up; heard, the view that took its press hears it.
    void mouseUp(bool heard)
    {
        setFindings([](auto& f) { f.mouseButtonDown = false; });
        if (heard)
        {
            const auto p = pointOf(mouseLayer);
            view(mouseLayer).pointerUp(p.x, p.y);
        }
        zyltest::drainMessageQueue();
    }
    // The views listen to the key on their window's top component: both hear it.
    void spaceDown()
    {
        setFindings([](auto& f) { f.spaceKeyDown = true; });
        const juce::KeyPress space(juce::KeyPress::spaceKey);
        grid->keyPressed(space, grid.get());
        piano->keyPressed(space, piano.get());
        zyltest::drainMessageQueue();
    }
    void spaceUp(bool heard)
    {
        setFindings([](auto& f) { f.spaceKeyDown = false; });
        if (heard)
        {
            grid->keyStateChanged(false, grid.get());
            piano->keyStateChanged(false, piano.get());
        }
        zyltest::drainMessageQueue();
    }
    // X's repeat of a held key: a release and at once a press.
    void keyRepeat()
    {
        grid->keyStateChanged(false, grid.get());
        piano->keyStateChanged(false, piano.get());
        const juce::KeyPress space(juce::KeyPress::spaceKey);
        grid->keyPressed(space, grid.get());
        piano->keyPressed(space, piano.get());
        zyltest::drainMessageQueue();
    }

    // Time passes; the checks that fall due run, in the order of their times.
    void wait(int ms)
    {
        const auto until = grid->clockMs + ms;
        for (;;)
        {
            std::int64_t due = -1;
            const auto g = grid->checkDueMs, p = piano->checkDueMs;
            if (g >= 0 && g <= until && (p < 0 || g <= p))
                due = g;
            else if (p >= 0 && p <= until)
                due = p;
            if (due < 0)
                break;
            grid->advance(due - grid->clockMs);
            piano->advance(due - piano->clockMs);
            zyltest::drainMessageQueue();
        }
        grid->advance(until - grid->clockMs);
        piano->advance(until - piano->clockMs);
        zyltest::drainMessageQueue();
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

    std::set<int> sounding()
    {
        std::set<int> notes;
        for (auto* keyboard : { &module().getGridKeyboardState(), &module().getPianoKeyboardState() })
            for (int note = 0; note < 128; ++note)
                if (keyboard->isNoteOnForChannels(0xffff, note))
                    notes.insert(note);
        return notes;
    }

    void selectOnClick(bool hold)
    {
        zyltest::selectByName(module().getOnClickParameter(), hold ? L"Tr & Hold" : L"Tr Click");
        zyltest::drainMessageQueue();
    }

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
            world.spaceUp(true);
    };
    const auto end = [&](Source source, Ending ending) {
        switch (ending)
        {
            case Ending::Heard:
                releaseHeard(source);
                break;
            case Ending::FocusLost:
            case Ending::BoxOpened:
                world.setFindings([](auto& f) { f.keyboardFocus = false; });
                world.wait(ZylPresses::kHeldCheckMs);
                source == Source::mouseButton ? world.mouseUp(false) : world.spaceUp(false);
                break;
            case Ending::ListOpened:
                source == Source::mouseButton ? world.mouseUp(false) : world.spaceUp(false);
                break;
            case Ending::WindowHidden:
                world.setFindings([](auto& f) { f.windowShowing = false; });
                world.wait(ZylPresses::kHeldCheckMs);
                source == Source::mouseButton ? world.mouseUp(false) : world.spaceUp(false);
                break;
        }
        // The checks while the release is away, then the program has the window and the focus
        // back.
        world.wait(2 * ZylPresses::kHeldCheckMs);
        world.setFindings([](auto& f) {
            f.keyboardFocus = true;
            f.windowShowing = true;
        });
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
                        else if (sources.back() == Source::mouseButton)
                            world.mouseUp(false);
                        else
                            world.spaceUp(false);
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
