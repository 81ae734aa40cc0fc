// The X11 declarations of JUCE's window system, for the display connection JUCE holds.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/ZylKeyboardState.h"

#include <optional>

#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// Calls of the X library that JUCE's table of X functions lacks, taken from the library JUCE
// loaded (JUCE loads it at run time; the program does not link it).
struct MoreX11Calls
{
    MoreX11Calls()
    {
        if (library.open("libX11.so.6"))
        {
            queryKeymap = get<decltype(&::XQueryKeymap)>("XQueryKeymap");
            setDetectableAutoRepeat = get<decltype(&::XkbSetDetectableAutoRepeat)>("XkbSetDetectableAutoRepeat");
            selectEventDetails = get<decltype(&::XkbSelectEventDetails)>("XkbSelectEventDetails");
            displayKeycodes = get<decltype(&::XDisplayKeycodes)>("XDisplayKeycodes");
            getKeyboardMapping = get<decltype(&::XGetKeyboardMapping)>("XGetKeyboardMapping");
        }
    }

    static const MoreX11Calls& get()
    {
        static const MoreX11Calls calls;
        return calls;
    }

    template <typename Function>
    Function get(const char* name)
    {
        return reinterpret_cast<Function>(library.getFunction(name));
    }

    juce::DynamicLibrary library;
    decltype(&::XQueryKeymap) queryKeymap = nullptr;
    decltype(&::XkbSetDetectableAutoRepeat) setDetectableAutoRepeat = nullptr;
    decltype(&::XkbSelectEventDetails) selectEventDetails = nullptr;
    decltype(&::XDisplayKeycodes) displayKeycodes = nullptr;
    decltype(&::XGetKeyboardMapping) getKeyboardMapping = nullptr;
};

// What the program settles with a display connection once, the first time it asks about keys.
struct ZylDisplayKeys
{
    ::Display* display = nullptr;
    // Key repeats come as presses alone (detectable auto-repeat).
    bool repeatsSendNoRelease = false;
    // The library's keyboard extension keeps its copy of the keyboard mapping current: asked
    // to, the server tells the connection of each change of the keys' symbols (a user's xmodmap
    // or setxkbmap while the program runs), and the library reads the changed part again before
    // its next lookup. The library asks for that itself when its copy is first loaded by some
    // calls (JUCE's start makes one) and not by others; asked here it does not depend on that.
    // JUCE's event loop drops the core protocol's news of a change (it names no window) and never
    // refreshes the library's copy: without the extension the server is asked each time.
    bool mappingTracked = false;
};

const ZylDisplayKeys& displayKeys(::Display* display)
{
    static ZylDisplayKeys keys;
    if (keys.display == display)
        return keys;
    keys = {};
    keys.display = display;
    const auto& calls = MoreX11Calls::get();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (calls.setDetectableAutoRepeat != nullptr)
    {
        int supported = 0;
        keys.repeatsSendNoRelease = calls.setDetectableAutoRepeat(display, 1, &supported) != 0 && supported != 0;
    }
    if (calls.selectEventDetails != nullptr && calls.displayKeycodes != nullptr
        && calls.selectEventDetails(display, XkbUseCoreKbd, XkbMapNotify, XkbKeySymsMask, XkbKeySymsMask) != 0)
    {
        keys.mappingTracked = true;
        // The mapping read once now, whatever changed before the server was asked to tell.
        int first = 0, last = 0;
        calls.displayKeycodes(display, &first, &last);
        XMappingEvent whole = {};
        whole.type = MappingNotify;
        whole.display = display;
        whole.request = MappingKeyboard;
        whole.first_keycode = first;
        whole.count = last - first + 1;
        juce::X11Symbols::getInstance()->xRefreshKeyboardMapping(&whole);
    }
    return keys;
}

// Whether the key of this keycode types a space in any group (layout) at any shift level: which
// of them the key typed as it went down is not known at the look. Without the keyboard
// extension the server is asked for the key's symbols.
bool keyTypesSpace(::Display* display, const ZylDisplayKeys& keys, unsigned int code)
{
    if (keys.mappingTracked)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        for (unsigned int group = 0; group < XkbNumKbdGroups; ++group)
            for (unsigned int level = 0; level <= XkbMaxShiftLevel; ++level)
                if (x11->xkbKeycodeToKeysym(display, static_cast<KeyCode>(code), group, level) == XK_space)
                    return true;
        return false;
    }
    const auto& calls = MoreX11Calls::get();
    if (calls.getKeyboardMapping == nullptr)
        return false;
    int perCode = 0;
    auto* symbols = calls.getKeyboardMapping(display, static_cast<KeyCode>(code), 1, &perCode);
    if (symbols == nullptr)
        return false;
    bool space = false;
    for (int i = 0; i < perCode && !space; ++i)
        space = symbols[i] == XK_space;
    juce::X11Symbols::getInstance()->xFree(symbols);
    return space;
}

// Whether a key that types a space is down as the server has it; besidesTheSpaceBar leaves out
// the keycode the framework's key table follows for the space key (the lowest that types it).
// None where the server cannot be asked.
std::optional<bool> spaceKeysDown(::Display* display, bool besidesTheSpaceBar)
{
    const auto& calls = MoreX11Calls::get();
    if (calls.queryKeymap == nullptr)
        return std::nullopt;
    const auto& keys = displayKeys(display);
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    char down[32] = {};
    if (calls.queryKeymap(display, down) == 0)
        return std::nullopt;
    const unsigned int spaceBar
        = besidesTheSpaceBar ? juce::X11Symbols::getInstance()->xKeysymToKeycode(display, XK_space) : 0u;
    for (unsigned int code = 8; code < 256; ++code)
        if (((static_cast<unsigned char>(down[code >> 3]) >> (code & 7)) & 1) != 0
            && (!besidesTheSpaceBar || code != spaceBar) && keyTypesSpace(display, keys, code))
            return true;
    return false;
}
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
    // The keymap query answers with the server's state of every key, also while the window
    // manager holds the keyboard. Every key that types a space counts: a second key mapped to
    // space held while the space bar is up is the press going on, each of its repeats no new one.
#if JUCE_LINUX || JUCE_BSD
    if (auto* display = juceDisplay())
        if (const auto down = spaceKeysDown(display, false))
            return *down;
#endif
    return juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey);
}

bool ZylKeyboardState::otherSpaceKeyDownNow()
{
#if JUCE_LINUX || JUCE_BSD
    if (auto* display = juceDisplay())
        if (const auto down = spaceKeysDown(display, true))
            return *down;
#endif
    return false;
}

bool ZylKeyboardState::keyRepeatsSendNoRelease()
{
#if JUCE_LINUX || JUCE_BSD
    // Asked once per display connection; the answer holds for the connection's life.
    auto* display = juceDisplay();
    return display != nullptr && displayKeys(display).repeatsSendNoRelease;
#else
    return false;
#endif
}
