/*
 * Tracks two presses on one layer, the mouse button's and the space bar's, each moving through up,
 * down and releasing. pressHeard and releaseHeard take events as they arrive. check applies what a
 * view found and ends presses whose release never arrived. msToNextCheck tells the caller when
 * check must run again, so that a releasing space bar's window ends on time.
 */
#include "space/ZylPresses.h"

#include <algorithm>

bool ZylPresses::pressHeard(Source source, const ZylPressFindings& found)
{
    auto& press = pressOf(source);
    if (source == Source::mouseButton)
    {
        press.state = ZylPress::State::down;
        return true;
    }
    if (press.state == ZylPress::State::releasing)
    {
        // The press of a key repeat: the held press goes on.
        press.state = ZylPress::State::down;
        return false;
    }
    if (press.state == ZylPress::State::down)
        return false;
    press.state = ZylPress::State::down;
    // Recorded only when a press begins, so a repeat's press never changes the focus that check
    // compares against.
    press.focusedAtPress = found.keyboardFocus;
    return true;
}

bool ZylPresses::releaseHeard(Source source, std::int64_t nowMs, bool repeatMayFollow)
{
    auto& press = pressOf(source);
    // When the key is already releasing and no repeat may follow, the release falls through to the
    // end and keeps the window's first due time.
    if (source == Source::mouseButton || (!repeatMayFollow && press.state == ZylPress::State::down))
        return end(press);
    if (press.state == ZylPress::State::down)
    {
        press.state = ZylPress::State::releasing;
        // Example: a release heard at 1000 ms is due at 1040; check ends the press then unless a
        // repeat's press set it down first.
        press.releaseDueMs = nowMs + kKeyRepeatWindowMs;
    }
    return false;
}

bool ZylPresses::check(const ZylPressFindings& found, std::int64_t nowMs)
{
    bool ended = false;
    if (!found.windowShowing)
        return endAll();

    if (mouse.state != ZylPress::State::up && !found.mouseButtonDown)
        ended = end(mouse) || ended;

    if (spaceBar.state != ZylPress::State::up && spaceBar.focusedAtPress && !found.keyboardFocus)
        ended = end(spaceBar) || ended;
    else if (spaceBar.state == ZylPress::State::down && !found.spaceKeyDown)
        ended = releaseHeard(Source::spaceBar, nowMs, !found.spaceKeyExact) || ended;
    else if (spaceBar.state == ZylPress::State::releasing && nowMs >= spaceBar.releaseDueMs)
    {
        // Only a repeat's press heard here takes the press on: the key found down again may be
        // a new press that went to another view.
        ended = end(spaceBar) || ended;
    }
    return ended;
}

bool ZylPresses::endAll()
{
    const bool mouseEnded = end(mouse);
    const bool spaceEnded = end(spaceBar);
    return mouseEnded || spaceEnded;
}

int ZylPresses::msToNextCheck(std::int64_t nowMs, bool periodic) const
{
    int next = -1;
    if (spaceBar.state == ZylPress::State::releasing)
        next = static_cast<int>(std::max<std::int64_t>(1, spaceBar.releaseDueMs - nowMs));
    if (periodic && isHeld())
        next = next < 0 ? kHeldCheckMs : std::min(next, kHeldCheckMs);
    return next;
}

bool ZylPresses::end(ZylPress& press)
{
    const bool held = press.isHolding();
    press.state = ZylPress::State::up;
    return held;
}
