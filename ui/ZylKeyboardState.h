#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The modifier keys as they are down at the keyboard at this moment. JUCE keeps them from the
// key events its own windows receive: on X11 a modifier let go while another window holds the
// keyboard focus stays down for JUCE until its next modifier key event or pointer motion (Alt
// after an Alt+Tab back, whose release the window manager takes; Alt after Alt+F4 closed a box).
// Asking the display gives the keys as they are. Message thread only.
class ZylKeyboardState
{
public:
    // Shift, Ctrl and Alt as down now; where the display cannot be asked, JUCE's own idea.
    static juce::ModifierKeys modifierKeysNow();
};
