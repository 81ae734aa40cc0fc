#pragma once

#include "space/ZylCell.h"
#include "space/ZylLiveSpace.h"
#include "space/ZylSpace.h"
#include "space/ZylSpaceModule.h"
#include "tests/framework/ZylParameterTestSupport.h"
#include "ui/ZylSpaceView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace zyltest
{
// The modes of the space module in which a click plays the major triad of its cell: the mouse
// triggers, "Trigger cell", the chord rooted at the clicked cell, C chromatic, on the LH space.
inline void selectClickPlaysMajorTriad(ZylSpaceModule& module)
{
    selectByName(module.getSpaceParameter(), L"LH");
    selectByName(module.getTriggerParameter(), L"Mouse Cl");
    selectByName(module.getOnClickParameter(), L"Tr Click");
    selectByName(module.getAssistParameter(), L"Ch Root");
    selectByName(module.getKeyParameter(), L"C");
    selectByName(module.getScaleParameter(), L"Chroma");
    selectByName(module.getChordParameter(), L"M");
}

// The notes the space module holds on for the grid and the piano, on any channel.
inline std::set<int> notesOn(const ZylSpaceModule& module)
{
    std::set<int> notes;
    for (auto* keyboard : { &module.getGridKeyboardState(), &module.getPianoKeyboardState() })
        for (int note = 0; note < 128; ++note)
            if (keyboard->isNoteOnForChannels(0xffff, note))
                notes.insert(note);
    return notes;
}

// The keyboard, the mouse and the window of a program's views as the X11 server has them: the
// views ask the server for the space key, the modifier keys and the mouse button, so these are
// always as they are, wherever the key or button went up. JUCE's key table, which changes only
// on the key events that reach the program's own windows and is read afresh when the window
// gets the keyboard focus back or the window manager lets go of the keyboard, is kept beside
// them (keyTableSpaceDown): a key let go while another program has the focus, or while the
// window manager holds the keyboard, stays down there until then. Whether the server sends a
// held key's repeats as presses alone (detectable auto-repeat) is the desktop's too.
class FakeDesktop
{
public:
    // Where a key's release goes.
    enum class Release
    {
        // To the view, which hears it.
        heard,
        // To a list or box of the program: the key table sees it, the view does not.
        program,
        // To another program's window, or to the program's when it lacks the focus.
        elsewhere,
        // To the window manager, which holds the keyboard (its Alt+Tab switcher, its window
        // menu): the focus stays with the program, which hears nothing.
        grabbed
    };

    void pressSpace()
    {
        spaceDown = true;
        keyTableSpace = true;
    }
    void releaseSpace(Release where)
    {
        spaceDown = false;
        if ((where == Release::heard || where == Release::program) && focus)
            keyTableSpace = false;
    }
    // A second key mapped to space (the space bar keeps its keycode): the framework's key table
    // has it down by its keycode, never as the space key.
    void setOtherSpaceKey(bool down) { otherSpaceDown = down; }
    // The window manager lets go of the keyboard: the program's key table is read afresh.
    void endGrab() { keyTableSpace = spaceDown; }
    void setFocus(bool focused)
    {
        if (focused && !focus)
            keyTableSpace = spaceDown;
        focus = focused;
    }
    void setShowing(bool showing) { shown = showing; }
    void setMouseButton(bool down) { mouseDown = down; }
    void setModifier(bool down) { modifierDown = down; }
    void setRepeatsSendNoRelease(bool on) { repeatsSendNoRelease = on; }

    bool isSpaceDown() const noexcept { return spaceDown || otherSpaceDown; }
    bool isOtherSpaceKeyDown() const noexcept { return otherSpaceDown; }
    bool hasFocus() const noexcept { return focus; }
    bool isShowing() const noexcept { return shown; }
    bool isMouseButtonDown() const noexcept { return mouseDown; }
    bool isModifierDown() const noexcept { return modifierDown; }
    bool keyTableSpaceDown() const noexcept { return keyTableSpace; }
    bool doRepeatsSendNoRelease() const noexcept { return repeatsSendNoRelease; }

private:
    bool spaceDown = false;
    bool otherSpaceDown = false;
    bool keyTableSpace = false;
    bool focus = true;
    bool shown = true;
    bool mouseDown = false;
    bool modifierDown = false;
    bool repeatsSendNoRelease = false;
};

// A space view that records its repaints and plays the pointer from a set position. What it
// reads of the keyboard, the mouse and its window (the desktop's when one is set, else a window
// on the screen with the focus and nothing down), its clock and its checks are the test's: a
// check asked for is noted (checkDueMs, -1 for none), never run by a timer. It counts the reads
// (reads), each of which is a question to the display server in the program.
template <class View>
class RecordingView : public View
{
public:
    using View::View;

    std::vector<juce::Rectangle<int>> repainted;
    juce::Point<int> pointer;
    const FakeDesktop* desktop = nullptr;
    std::int64_t clockMs = 0;
    std::int64_t checkDueMs = -1;
    // Whether the view looks at its window while a press holds, as one in a window does.
    bool inWindow = false;
    mutable int reads = 0;

    // Moves the clock on and runs every check that falls due on the way.
    void advance(std::int64_t ms)
    {
        const auto until = clockMs + ms;
        while (checkDueMs >= 0 && checkDueMs <= until)
        {
            clockMs = std::max(clockMs, checkDueMs);
            checkDueMs = -1;
            this->checkPresses();
        }
        clockMs = until;
    }

    // Whether a repaint since the last clear covered the rectangle.
    bool wasRepainted(juce::Rectangle<int> area) const
    {
        juce::RectangleList<int> all;
        for (auto r : repainted)
            all.add(r);
        return all.containsRectangle(area);
    }

protected:
    void repaintRegion(juce::Rectangle<int> area) override
    {
        repainted.push_back(area);
        View::repaintRegion(area);
    }
    juce::Point<int> getPointerPosition() const override { return pointer; }
    bool spaceKeyDownNow() const override { return read(desktop != nullptr && desktop->isSpaceDown()); }
    bool otherSpaceKeyDownNow() const override { return read(desktop != nullptr && desktop->isOtherSpaceKeyDown()); }
    bool modifierKeyDownNow() const override { return read(desktop != nullptr && desktop->isModifierDown()); }
    bool windowShowingNow() const override { return read(desktop == nullptr || desktop->isShowing()); }
    bool keyboardFocusNow() const override { return read(desktop == nullptr || desktop->hasFocus()); }
    bool mouseButtonDownNow() const override { return read(desktop != nullptr && desktop->isMouseButtonDown()); }
    bool keyRepeatsSendNoRelease() const override { return desktop != nullptr && desktop->doRepeatsSendNoRelease(); }
    bool canCheckPresses() const override { return inWindow; }
    std::int64_t nowMs() const override { return clockMs; }
    void scheduleCheck(int delayMs) override { checkDueMs = delayMs < 0 ? -1 : clockMs + delayMs; }

private:
    bool read(bool value) const
    {
        ++reads;
        return value;
    }
};

// The view rectangle of a cell's bounds, as the view maps them.
inline juce::Rectangle<double> viewBoundsOf(const ZylSpaceView& view, const ZylCell& cell)
{
    const auto& b = cell.getBounds();
    double x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    view.modelToViewRect(x1, y1, x2, y2);
    return { x1, y1, x2 - x1, y2 - y1 };
}

// The view point at the middle of a cell.
inline juce::Point<int> viewCentreOf(ZylSpaceView& view, const ZylCell& cell)
{
    view.updateTransform();
    double x = cell.getCentreX(), y = cell.getCentreY();
    view.modelToViewPoint(x, y);
    return { juce::roundToInt(x), juce::roundToInt(y) };
}

// The shown cells of a space (a note, not hidden), in the space's order.
inline std::vector<ZylCell*> shownCells(const ZylSpace& space)
{
    std::vector<ZylCell*> out;
    for (const auto& cell : space.getCells())
        if (cell->hasNote() && !cell->isHidden())
            out.push_back(cell.get());
    return out;
}

// The first shown cell of the note in the view's space, or null.
inline ZylCell* shownCellOf(ZylSpaceView& view, int note)
{
    for (auto* cell : shownCells(*view.getSpace()->getSpace()))
        if (cell->getNote() == note)
            return cell;
    return nullptr;
}

// A view point inside the cell that no other cell covers: the middle of its lowest tile (the
// front of a piano key).
inline juce::Point<int> uncoveredPointIn(ZylSpaceView& view, const ZylCell& cell)
{
    const ZylTile* lowest = nullptr;
    for (const auto& tile : cell.getTiles())
        if (lowest == nullptr || tile->getBounds().y1 < lowest->getBounds().y1)
            lowest = tile.get();
    const auto& b = lowest->getBounds();
    view.updateTransform();
    double x = (b.x1 + b.x2 + 1.0) / 2.0, y = (b.y1 + b.y2 + 1.0) / 2.0;
    view.modelToViewPoint(x, y);
    return { juce::roundToInt(x), juce::roundToInt(y) };
}

// Renders the view at its own size onto a black image.
inline juce::Image renderView(juce::Component& view)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, view.getWidth()), juce::jmax(1, view.getHeight()), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    view.paintEntireComponent(g, true);
    return image;
}
} // namespace zyltest
