// The X11 declarations of JUCE's window system, for the display connection JUCE holds.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/ZylKeyboardState.h"

juce::ModifierKeys ZylKeyboardState::modifierKeysNow()
{
#if JUCE_LINUX || JUCE_BSD
    // The pointer query answers with the server's state of the modifier keys, wherever the
    // keyboard focus is.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        if (auto* display = windowSystem->getDisplay())
        {
            auto* x11 = juce::X11Symbols::getInstance();
            ::Window root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            if (x11->xQueryPointer(display, x11->xRootWindow(display, x11->xDefaultScreen(display)), &root,
                                   &child, &rootX, &rootY, &x, &y, &mask)
                != False)
            {
                int flags = 0;
                if ((mask & ShiftMask) != 0)
                    flags |= juce::ModifierKeys::shiftModifier;
                if ((mask & ControlMask) != 0)
                    flags |= juce::ModifierKeys::ctrlModifier;
                if ((mask & Mod1Mask) != 0)
                    flags |= juce::ModifierKeys::altModifier;
                return juce::ModifierKeys(flags);
            }
        }
    }
    return juce::ModifierKeys::currentModifiers.withoutMouseButtons();
#else
    // Elsewhere JUCE reads the keyboard's state itself.
    return juce::ModifierKeys::getCurrentModifiersRealtime().withoutMouseButtons();
#endif
}
