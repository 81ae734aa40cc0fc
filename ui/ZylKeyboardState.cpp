// The X11 declarations of JUCE's window system, for the display connection JUCE holds.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/ZylKeyboardState.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// Two calls of the X library that JUCE's table of X functions lacks, taken from the library JUCE
// loaded (JUCE loads it at run time; the program does not link it).
struct MoreX11Calls
{
    using QueryKeymap = int (*)(::Display*, char*);
    using SetDetectableAutoRepeat = int (*)(::Display*, int, int*);

    MoreX11Calls()
    {
        if (library.open("libX11.so.6"))
        {
            queryKeymap = reinterpret_cast<QueryKeymap>(library.getFunction("XQueryKeymap"));
            setDetectableAutoRepeat
                = reinterpret_cast<SetDetectableAutoRepeat>(library.getFunction("XkbSetDetectableAutoRepeat"));
        }
    }

    static const MoreX11Calls& get()
    {
        static const MoreX11Calls calls;
        return calls;
    }

    juce::DynamicLibrary library;
    QueryKeymap queryKeymap = nullptr;
    SetDetectableAutoRepeat setDetectableAutoRepeat = nullptr;
};

constexpr unsigned long kSpaceKeysym = 0x0020; // XK_space
} // namespace
#endif

juce::ModifierKeys ZylKeyboardState::modifierKeysNow()
{
#if JUCE_LINUX || JUCE_BSD
    // The pointer query answers with the server's state of the modifier keys, wherever the
    // keyboard focus is.
    if (auto* display = juceDisplay())
    {
        auto* x11 = juce::X11Symbols::getInstance();
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x11->xQueryPointer(display, x11->xRootWindow(display, x11->xDefaultScreen(display)), &root, &child,
                               &rootX, &rootY, &x, &y, &mask)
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
    return juce::ModifierKeys::currentModifiers.withoutMouseButtons();
#else
    // Elsewhere JUCE reads the keyboard's state itself.
    return juce::ModifierKeys::getCurrentModifiersRealtime().withoutMouseButtons();
#endif
}

bool ZylKeyboardState::spaceKeyDownNow()
{
#if JUCE_LINUX || JUCE_BSD
    // The keymap query answers with the server's state of every key, also while the window
    // manager holds the keyboard.
    const auto& calls = MoreX11Calls::get();
    if (auto* display = juceDisplay(); display != nullptr && calls.queryKeymap != nullptr)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto code = static_cast<unsigned int>(
            juce::X11Symbols::getInstance()->xKeysymToKeycode(display, static_cast<KeySym>(kSpaceKeysym)));
        char keys[32] = {};
        if (code != 0 && code < 256 && calls.queryKeymap(display, keys) != 0)
            return ((static_cast<unsigned char>(keys[code >> 3]) >> (code & 7)) & 1) != 0;
    }
#endif
    return juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey);
}

bool ZylKeyboardState::keyRepeatsSendNoRelease()
{
#if JUCE_LINUX || JUCE_BSD
    // Asked once per display connection; the answer holds for the connection's life.
    static ::Display* askedOf = nullptr;
    static bool detectable = false;
    auto* display = juceDisplay();
    if (display == nullptr)
        return false;
    if (display != askedOf)
    {
        askedOf = display;
        detectable = false;
        if (auto* set = MoreX11Calls::get().setDetectableAutoRepeat)
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            int supported = 0;
            detectable = set(display, 1, &supported) != 0 && supported != 0;
        }
    }
    return detectable;
#else
    return false;
#endif
}
