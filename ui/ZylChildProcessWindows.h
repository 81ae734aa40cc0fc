#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The top-level windows of a child process the program starts: the platform's file chooser
// (zenity, kdialog) is a program of its own, whose window the system does not tie to the
// program's window. On X11 these calls tie it through the window manager; elsewhere the system's
// chooser belongs to the program already and they do nothing. Message thread only.
//
// Made just before the process is started: the processes the program started earlier (a web
// browser the Help menu opened, say) are no part of it, nor are their windows.
class ZylChildProcessWindows
{
public:
    ZylChildProcessWindows();

    // Makes each such window a modal transient of owner's top-level window (unless it is one
    // already), which the window manager keeps above that window and gives the focus that the
    // window would take, as a dialog of the program. A window that is a transient of another
    // window of those processes (the chooser's own question over its dialog) stays tied to it.
    // Returns how many it found; none while the chooser has not shown yet, or without a window
    // manager.
    int keepAbove(const juce::Component& owner) const;

    // Asks the window manager to raise and focus each such window.
    void bringToFront() const;

private:
    // The processes this program had started when this was made (on X11).
    std::vector<int> earlier;
};
