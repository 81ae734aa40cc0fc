#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The tooltip window of a component tree, kept only while the pointer is busy.
//
// juce::TooltipWindow finds the component under the pointer by asking the display for the
// pointer position, on its own timer every 123 ms and on the desktop's every 100 ms (the global
// mouse listener it adds starts that one). With the pointer resting, these are most of what wakes
// an idle program. So the host builds the window at construction and again at the next sign of
// the user: a mouse event over the tree or its children, or a change of keyboard focus (a dialog
// or a menu that opens takes the focus, also when the keyboard opened it). It lets the window go
// once the pointer has rested for kRestMs (or the rest given) while no tip shows and no modal
// component (a dialog, a dropped-down menu) is up. A tip still appears after the window's delay
// and stays while the pointer rests on it.
//
// On X11, JUCE does not hear every exit of the pointer from a window (none comes when the
// pointer leaves over the tip's own window), and then keeps the tip of the last control for as
// long as the pointer stays away. So while a tip shows, the host looks where the pointer is at
// each check (every kCheckMs); once it is over none of the program's windows, the tip goes and
// JUCE is told of the exit it missed.
//
// Message thread only; the tree must outlive the host.
class ZylTooltipHost : public juce::MouseListener,
                       public juce::FocusChangeListener,
                       private juce::Timer
{
public:
    static constexpr int kRestMs = 2000;
    // How often the host checks the rest, and with a tip showing the pointer, while the window
    // is there.
    static constexpr int kCheckMs = 250;

    // The milliseconds the rest is measured in; juce::Time::getMillisecondCounter by default.
    using Clock = std::function<juce::uint32()>;

    explicit ZylTooltipHost(juce::Component& tree, int restMs = kRestMs, Clock clock = {});
    ~ZylTooltipHost() override;

    // Null while the pointer rests.
    juce::TooltipWindow* getWindow() const noexcept;

    // The end of a rest: lets the window go unless it shows a tip or a modal component is up,
    // in which case the rest starts over.
    void pointerRested();

    // One check of the host's timer: with a tip showing, pointerAt with where the pointer is
    // now; then, once the pointer has rested for the rest since the last sign of the user,
    // pointerRested.
    void check();

    // The pointer is at that screen position. When a tip shows and the position lies in none of
    // the program's shown windows (the tip's own aside), the pointer has left: the tip goes, and
    // JUCE, which may have missed the exit, hears it now (unless a button is down: a drag keeps
    // its component until the button's release).
    void pointerAt(juce::Point<float> screenPosition);

    // Every mouse event over the tree: builds the window when there is none and starts the rest
    // over.
    void mouseMove(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify(const juce::MouseEvent&, float) override;
    // The same for a change of keyboard focus anywhere in the program.
    void globalFocusChanged(juce::Component* focusedComponent) override;

private:
    void userActed();
    bool isOverProgramWindow(juce::Point<float> screenPosition) const;
    void timerCallback() override;

    juce::Component& tree;
    const int restMs;
    const Clock clock;
    juce::uint32 restStart = 0;
    std::unique_ptr<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE(ZylTooltipHost)
};
