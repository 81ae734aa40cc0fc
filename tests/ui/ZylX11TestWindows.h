#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What a window manager lists and what a test reads of the display's top-level windows, on the
// display the framework holds (X11 only; message thread).
namespace zyltest
{
// Lists the top-level windows that carry a process id (_NET_WM_PID) as a window manager lists
// its clients (_NET_CLIENT_LIST on the root window), and returns them: a test on a display with
// no window manager can then see what the program makes of them.
std::vector<unsigned long> listClientWindows();

// Takes that list off the root window again.
void forgetClientWindows();

// The window's title (WM_NAME), empty when it has none.
juce::String titleOfWindow(unsigned long window);

// The window that window is a transient of (WM_TRANSIENT_FOR); 0 when none.
unsigned long transientOwnerOfWindow(unsigned long window);
} // namespace zyltest
