#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard as the display server has it at this moment. JUCE keeps the keys from the key
// events its own windows receive: on X11 a key let go while another window holds the keyboard
// focus, or while the window manager holds the keyboard (its Alt+Tab switcher, its window
// menu), stays down for JUCE until its next event for that key, pointer motion or focus change
// (Alt after an Alt+Tab back; the space bar let go under the switcher). Asking the display gives
// the keys as they are. Message thread only.
class ZylKeyboardState
{
public:
    // Shift, Ctrl and Alt as down now; where the display cannot be asked, JUCE's own idea.
    static juce::ModifierKeys modifierKeysNow();
    // Whether a key that types a space (the space bar, or any other key mapped to space) is down
    // now; where the display cannot be asked, JUCE's own idea of the space bar.
    static bool spaceKeyDownNow();
    // Whether a key that types a space other than the space bar the framework's key table follows
    // (JUCE knows a key by its keysym, and the space key by the lowest keycode that types it) is
    // down now: a second key mapped to space. False where the display cannot be asked.
    static bool otherSpaceKeyDownNow();
    // Whether a held key's repeats reach the program as presses alone, with no release before
    // each: on X11 the display is asked for that once (detectable auto-repeat), so that a
    // release heard is always the key's own, however soon a new press follows it. False where
    // it is not known: a release may then be a repeat's.
    static bool keyRepeatsSendNoRelease();
};
