#pragma once

#include <cstdint>

// What a space view finds when it looks at the keyboard, the mouse and its window. The defaults
// are those of a window on the screen with the keyboard focus, no key and no button down.
struct ZylPressFindings
{
    // The window is on the screen: not minimised, hidden or on another desktop.
    bool windowShowing = true;
    // The window holds the keyboard focus (no other program's window, list or box of this one).
    bool keyboardFocus = true;
    // The space key as the keyboard has it now (not as a key event last reported it).
    bool spaceKeyDown = false;
    // spaceKeyDown is the keyboard's own state, which a key repeat never shows up: the key found
    // up is let go. Otherwise a key found up may be between a repeat's release and its press.
    bool spaceKeyExact = false;
    bool mouseButtonDown = false;
};

// The press of one source (the mouse button or the space bar) on one layer of cell states.
// A press is down from the press heard until it ends; the space bar's release first waits out a
// key repeat (releasing) where a repeat's press may follow it: X, unless asked otherwise,
// repeats a held key as a release followed at once by a press.
class ZylPress
{
public:
    enum class State
    {
        up,
        down,
        releasing
    };

    State getState() const noexcept { return state; }
    // Down or releasing: the source still holds the layer.
    bool isHolding() const noexcept { return state != State::up; }

private:
    friend class ZylPresses;

    State state = State::up;
    // When a release waits out a key repeat: the time it ends the press.
    std::int64_t releaseDueMs = 0;
    // Whether the window held the keyboard focus when the press began: only then does losing it
    // say that the key's release may go elsewhere.
    bool focusedAtPress = false;
};

// The two sources that may hold one layer of cell states down, and the whole rule of when a
// press begins and ends. A press ends:
//  - by its release as heard (the space bar's once kKeyRepeatWindowMs passed with no new press
//    of the key, where a repeat's press may follow a release: that press was a repeat and the
//    press goes on; at once where repeats come as presses alone);
//  - for the space bar, when the window that held the keyboard focus at the press loses it (to
//    another program, or to a list or box of this one): the key's release goes there;
//  - when the window leaves the screen (minimised, hidden, another desktop): the release of any
//    key or button may go anywhere then;
//  - when the key or button is found up at a check (the space key's up waits out a repeat too,
//    which only a repeat's press heard on this layer takes back).
// The layer is held while either press holds: a release lets go of the layer's cells only when
// nothing holds it any more, and turning the latch off keeps what a press still holds.
//
// No lock of its own: the live space's lock guards it with the rest of the layer. Times are in
// milliseconds on any steady clock the caller chooses.
class ZylPresses
{
public:
    enum class Source
    {
        mouseButton,
        spaceBar
    };

    // How long a space-bar release waits for the press of a key repeat.
    static constexpr int kKeyRepeatWindowMs = 40;
    // How often a view looks at the keyboard, the mouse and the window while a press holds.
    static constexpr int kHeldCheckMs = 50;

    // A press heard. True when it begins a press (the cell at the pointer is to be pressed): a
    // mouse button's always does, as its release comes between two presses; the space bar's
    // does not while the key already holds (a key repeat, or a space bar still held after the
    // pointer left).
    bool pressHeard(Source source, const ZylPressFindings& found);
    // A release heard at nowMs. The mouse button's ends its press; the space bar's starts the
    // repeat window when a key repeat's press may follow the release, and otherwise (the key's
    // repeats come as presses alone) ends its press at once. True when a press ended.
    bool releaseHeard(Source source, std::int64_t nowMs, bool repeatMayFollow = true);
    // Applies what a check found at nowMs. True when a press ended.
    bool check(const ZylPressFindings& found, std::int64_t nowMs);
    // Ends the source's press at once (the key found up with no repeat to wait for). True when
    // it held.
    bool end(Source source) { return end(pressOf(source)); }
    // Ends both presses (the view that fed them goes). True when one held.
    bool endAll();

    bool isHeld() const noexcept { return mouse.isHolding() || spaceBar.isHolding(); }
    const ZylPress& get(Source source) const noexcept { return source == Source::mouseButton ? mouse : spaceBar; }
    // Milliseconds from nowMs to the next check the presses need (at least 1), or -1 when none
    // does: the end of a repeat window, and, when periodic, the regular look while a press holds.
    int msToNextCheck(std::int64_t nowMs, bool periodic) const;

private:
    ZylPress& pressOf(Source source) noexcept { return source == Source::mouseButton ? mouse : spaceBar; }
    static bool end(ZylPress& press);

    ZylPress mouse;
    ZylPress spaceBar;
};
