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
                                         "key repeat",      "focus lost",       "focus back",
                                         "window hidden",   "window shown",     "On Click toggled",
                                         "trigger toggled", "program change",   "audio restarted",
                                         "pointer to the other view", "wait",   "block" };
    std::string name = names[static_cast<int>(step.act)];
    if (step.act == Act::Wait)
        name += " " + std::to_string(step.ms) + " ms";
    return name;
}

// Plays the steps on a fresh product tree and checks after every block, against a model of
// what holds each layer:
//  - nothing sounds that no key, button or latch holds (a press that ended, a latch turned
//    off, a layer left may still sound for a short while: the key's repeat window, one check
//    and two blocks);
//  - a press that may play (the mouse triggers, the pointer on the pressing view's cell)
//    sounds in the block after it, however soon its release came;
//  - such a press sounds on while its key or button holds it, until something that ends its
//    right to sound happens (the trigger or the program changes, the audio restarts, the pointer
//    leaves its view, the other view takes the play focus).
// A change of the trigger or the program resets every module at the end of the next block, which
// ends whatever that block started: a press in between has no right to sound. A space-bar press
// that comes less than the repeat window and a check after the key's last release may be taken
// for a repeat of the press before it (X repeats a key that way): it need not sound anew.
// Returns the first broken rule, naming the step.
std::optional<std::string> runWalk(const std::vector<Step>& steps)
{
    constexpr std::int64_t kGraceMs = ZylPresses::kKeyRepeatWindowMs + ZylPresses::kHeldCheckMs + 2 * kBlockMs;
    PressWorld world;
    bool mouseDown = false, spaceDown = false, focus = true, shown = true;
    int mouseLayer = 0;
    bool mouseHolds = false, mouseClaim = false;
    bool spaceHolds[2] = { false, false }, spaceClaim[2] = { false, false };
    bool firstBlockDue[2] = { false, false };
    std::int64_t freedAt[2] = { -1000000, -1000000 };
    int program = 0;
    bool resetPending = false;
    std::int64_t spaceUpAt = -1000000;
    const auto now = [&] { return world.grid->clockMs; };
    const auto focusLayer = [&] { return world.module().getFocusSpace() == world.module().getPianoSpace() ? 1 : 0; };
    const auto freed = [&](int layer) { freedAt[layer] = now(); };
    const auto voidLayer = [&](int layer) {
        if (mouseLayer == layer)
            mouseClaim = false;
        spaceClaim[layer] = false;
        firstBlockDue[layer] = false;
        freed(layer);
    };
    const auto voidAll = [&] {
        voidLayer(0);
        voidLayer(1);
    };
    const auto endSpace = [&] {
        for (int layer : { 0, 1 })
            if (spaceHolds[layer])
            {
                spaceHolds[layer] = false;
                spaceClaim[layer] = false;
                freed(layer);
            }
    };
    const auto endMouse = [&] {
        if (mouseHolds)
        {
            mouseHolds = false;
            mouseClaim = false;
            freed(mouseLayer);
        }
    };
    // The press of the space key, or a repeat's press, lands on the view with the play focus.
    const auto spacePressLands = [&] {
        for (int layer : { 0, 1 })
            if (world.view(layer).isActive() && !spaceHolds[layer])
            {
                spaceHolds[layer] = true;
                spaceClaim[layer] = world.mouseTriggers() && world.pointerLayer == layer
                                    && now() - spaceUpAt > kGraceMs;
                firstBlockDue[layer] = firstBlockDue[layer] || spaceClaim[layer];
            }
    };

    int lastFocus = focusLayer();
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
                mouseHolds = true;
                mouseLayer = world.pointerLayer;
                mouseClaim = world.mouseTriggers();
                firstBlockDue[mouseLayer] = firstBlockDue[mouseLayer] || mouseClaim;
                break;
            case Act::MouseUpHeard:
            case Act::MouseUpLost:
                if (!mouseDown)
                    continue;
                world.mouseUp(step.act == Act::MouseUpHeard);
                mouseDown = false;
                endMouse();
                break;
            case Act::SpaceDown:
                if (spaceDown || !focus || !shown)
                    continue;
                world.spaceDown();
                spaceDown = true;
                spacePressLands();
                break;
            case Act::SpaceUpHeard:
            case Act::SpaceUpLost:
                if (!spaceDown || (step.act == Act::SpaceUpHeard && !focus))
                    continue;
                world.spaceUp(step.act == Act::SpaceUpHeard);
                spaceDown = false;
                spaceUpAt = now();
                endSpace();
                break;
            case Act::KeyRepeat:
                if (!spaceDown || !focus || !shown)
                    continue;
                world.keyRepeat();
                spacePressLands();
                break;
            case Act::FocusLost:
                if (!focus)
                    continue;
                world.setFindings([](auto& f) { f.keyboardFocus = false; });
                focus = false;
                endSpace();
                break;
            case Act::FocusBack:
                if (focus)
                    continue;
                world.setFindings([](auto& f) { f.keyboardFocus = true; });
                focus = true;
                break;
            case Act::Hide:
                if (!shown)
                    continue;
                world.setFindings([](auto& f) { f.windowShowing = false; });
                shown = false;
                endSpace();
                endMouse();
                break;
            case Act::Show:
                if (shown)
                    continue;
                world.setFindings([](auto& f) { f.windowShowing = true; });
                shown = true;
                break;
            case Act::ToggleOnClick:
            {
                const bool wasHolding = world.onClickHolds();
                world.selectOnClick(!wasHolding);
                if (wasHolding)
                {
                    freed(0);
                    freed(1);
                }
                break;
            }
            case Act::ToggleTrigger:
                zyltest::selectByName(world.module().getTriggerParameter(),
                                      world.mouseTriggers() ? L"Midi Clk" : L"Mouse Cl");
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
                if (mouseDown)
                    continue;
                // Leaving a view lets go of what it played, unless the latch keeps it.
                voidLayer(world.pointerLayer);
                world.pointerTo(1 - world.pointerLayer);
                break;
            case Act::Wait:
                world.wait(step.ms);
                break;
            case Act::Block:
            {
                const auto notes = world.block();
                if (resetPending)
                {
                    voidAll();
                    resetPending = false;
                }
                const int layer = focusLayer();
                const bool held = (mouseHolds && mouseLayer == layer) || spaceHolds[layer];
                const bool recent = now() - freedAt[0] <= kGraceMs || now() - freedAt[1] <= kGraceMs;
                if (!notes.empty() && !held && !world.onClickHolds() && !recent)
                    return where() + ": a chord sounds that nothing holds";
                if (firstBlockDue[layer] && notes.empty())
                    return where() + ": a press played nothing";
                firstBlockDue[layer] = false;
                const bool claimed = (mouseHolds && mouseClaim && mouseLayer == layer)
                                     || (spaceHolds[layer] && spaceClaim[layer]);
                if (claimed && notes.empty())
                    return where() + ": a chord stopped while its key or button holds it";
                break;
            }
        }
        zyltest::drainMessageQueue();
        // The play focus moved: the layer that had it stops sounding.
        const int focused = focusLayer();
        if (focused != lastFocus)
        {
            voidLayer(lastFocus);
            lastFocus = focused;
        }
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
std::vector<Step> shrink(std::vector<Step> steps)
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
                if (runWalk(fewer))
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

// Long seeded random walks of presses and releases of both sources (some inside one block), the
// keyboard focus lost and back, the window hidden and shown, key repeats, On Click and the
// trigger changed, program changes and audio restarts, through both views. Each hand-found
// sequence so far broke one of these rules; a failure prints its seed and the shortest
// sequence that still breaks it.
TEST(ViewPresses, RandomWalksLeaveNoChordWithoutAHolderAndCutNoneThatIsHeld)
{
    constexpr int kWalks = 24;
    constexpr int kLength = 400;
    for (std::uint32_t seed = 1; seed <= kWalks; ++seed)
    {
        const auto steps = randomWalk(seed, kLength);
        const auto failure = runWalk(steps);
        if (!failure)
            continue;
        const auto shortest = shrink(steps);
        std::ostringstream out;
        out << "seed " << seed << ": " << *failure << "\nshortest sequence that fails ("
            << shortest.size() << " steps): " << runWalk(shortest).value_or("") << "\n";
        for (size_t i = 0; i < shortest.size(); ++i)
            out << "  " << i << ": " << nameOf(shortest[i]) << "\n";
        ADD_FAILURE() << out.str();
        return;
    }
}
