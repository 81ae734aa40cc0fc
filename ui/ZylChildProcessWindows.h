#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The top-level windows that the program's child processes show: the platform's file chooser
// (zenity, kdialog) is a program of its own, whose window the system does not tie to the
// program's window. On X11 these calls tie it through the window manager; elsewhere the system's
// chooser belongs to the program already and they do nothing. Message thread only.
class ZylChildProcessWindows
{
public:
    // Makes each such window a modal transient of owner's top-level window (unless it is one
    // already), which the window manager keeps above that window and gives the focus that the
    // window would take, as a dialog of the program. Returns how
    // many it found; none while the chooser has not shown yet, or without a window manager.
    static int keepAbove(const juce::Component& owner);

    // Asks the window manager to raise and focus each such window.
    static void bringToFront();
};
