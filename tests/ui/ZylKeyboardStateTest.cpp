#include "ui/ZylKeyboardState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// These tests press keys on their display: they run on a display of their own (--own-display,
// tests/CMakeLists.txt), where no other test's window has the keyboard focus or sees the keys.
#if JUCE_LINUX
namespace
{
constexpr unsigned long kKeysymSpace = 0x0020; // XK_space
constexpr unsigned long kKeysymA = 0x0061; // XK_a
// The key left of Z on a PC keyboard ("less greater" as Xvfb maps it), mapped to space beside
// the space bar as a user's xmodmap -e 'keycode 94 = space' does.
constexpr int kSecondSpaceKeycode = 94;

// Another client of the display, on the far side of the server from the program's connection:
// it presses and lets go of keys as the keyboard does (XTest), maps keys, and holds the keyboard
// as a window manager's switcher does (a keyboard grab). libX11 and libXtst are loaded at run
// time, as the program loads libX11, and stay loaded to the end: unloaded, what their globals
// hold would look leaked to the leak check. What it changed it puts back at its end.
class ZylKeyboardClient
{
public:
    ZylKeyboardClient() : x11(libX11()), xtst(libXtst())
    {
        if (x11.getNativeHandle() == nullptr)
            lack = "libX11.so.6 could not be loaded";
        else if (xtst.getNativeHandle() == nullptr)
            lack = "libXtst.so.6 could not be loaded (package libxtst6)";
        else if (!find(openDisplay, x11, "XOpenDisplay") || !find(closeDisplay, x11, "XCloseDisplay")
                 || !find(sync, x11, "XSync") || !find(keysymToKeycode, x11, "XKeysymToKeycode")
                 || !find(getKeyboardMapping, x11, "XGetKeyboardMapping")
                 || !find(changeKeyboardMapping, x11, "XChangeKeyboardMapping") || !find(xFree, x11, "XFree")
                 || !find(defaultRootWindow, x11, "XDefaultRootWindow") || !find(grab, x11, "XGrabKeyboard")
                 || !find(ungrab, x11, "XUngrabKeyboard") || !find(fakeKeyEvent, xtst, "XTestFakeKeyEvent"))
            lack = "a function of libX11 or libXtst is missing";
        else if ((display = openDisplay(nullptr)) == nullptr)
            lack = "the display could not be opened";
    }

    ~ZylKeyboardClient()
    {
        if (display == nullptr)
            return;
        for (const int code : keysDown)
            fakeKeyEvent(display, static_cast<unsigned int>(code), 0, 0);
        if (grabbing)
            ungrab(display, 0);
        for (auto& [code, symbols] : mappedAway)
            changeKeyboardMapping(display, code, static_cast<int>(symbols.size()), symbols.data(), 1);
        sync(display, 0);
        closeDisplay(display);
    }

    // Empty when the client can work, else what it lacks.
    std::string missing() const { return lack; }

    // The lowest keycode that types the keysym, on this connection, whose mapping is fresh.
    int keycodeOf(unsigned long keysym) { return keysymToKeycode(display, keysym); }

    // The key goes down or up as the server has it, before this returns.
    bool key(int code, bool down)
    {
        if (fakeKeyEvent(display, static_cast<unsigned int>(code), down ? 1 : 0, 0) == 0)
            return false;
        sync(display, 0);
        if (down)
            keysDown.push_back(code);
        else
            keysDown.erase(std::remove(keysDown.begin(), keysDown.end(), code), keysDown.end());
        return true;
    }

    // The key types the keysym alone from now on (the server tells every client of the change).
    void map(int code, unsigned long keysym)
    {
        if (mappedAway.count(code) == 0)
        {
            int perCode = 0;
            auto* old = getKeyboardMapping(display, static_cast<unsigned char>(code), 1, &perCode);
            mappedAway[code].assign(old, old + perCode);
            xFree(old);
        }
        changeKeyboardMapping(display, code, 1, &keysym, 1);
        sync(display, 0);
    }

    // The key types what it typed before map().
    void mapBack(int code)
    {
        auto kept = mappedAway.find(code);
        if (kept == mappedAway.end())
            return;
        changeKeyboardMapping(display, code, static_cast<int>(kept->second.size()), kept->second.data(), 1);
        sync(display, 0);
        mappedAway.erase(kept);
    }

    // Holds the keyboard: every key event goes to this client from now on.
    bool grabKeyboard()
    {
        constexpr int grabModeAsync = 1, grabSuccess = 0;
        grabbing = grab(display, defaultRootWindow(display), 0, grabModeAsync, grabModeAsync, 0) == grabSuccess;
        sync(display, 0);
        return grabbing;
    }

    void letGoOfKeyboard()
    {
        if (grabbing)
            ungrab(display, 0);
        grabbing = false;
        sync(display, 0);
    }

private:
    static juce::DynamicLibrary& libX11()
    {
        static auto* library = new juce::DynamicLibrary("libX11.so.6");
        return *library;
    }
    static juce::DynamicLibrary& libXtst()
    {
        static auto* library = new juce::DynamicLibrary("libXtst.so.6");
        return *library;
    }

    template <typename Function>
    static bool find(Function& function, juce::DynamicLibrary& library, const char* name)
    {
        function = reinterpret_cast<Function>(library.getFunction(name));
        return function != nullptr;
    }

    juce::DynamicLibrary& x11;
    juce::DynamicLibrary& xtst;
    std::string lack;
    void* display = nullptr;
    std::vector<int> keysDown;
    std::map<int, std::vector<unsigned long>> mappedAway;
    bool grabbing = false;

    void* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(void*) = nullptr;
    int (*sync)(void*, int) = nullptr;
    unsigned char (*keysymToKeycode)(void*, unsigned long) = nullptr;
    unsigned long* (*getKeyboardMapping)(void*, unsigned char, int, int*) = nullptr;
    int (*changeKeyboardMapping)(void*, int, int, unsigned long*, int) = nullptr;
    int (*xFree)(void*) = nullptr;
    unsigned long (*defaultRootWindow)(void*) = nullptr;
    int (*grab)(void*, unsigned long, int, int, int, unsigned long) = nullptr;
    int (*ungrab)(void*, unsigned long) = nullptr;
    int (*fakeKeyEvent)(void*, unsigned int, int, unsigned long) = nullptr;
};

// Runs the message loop until the condition holds; false when it still does not after a bound
// far beyond any machine's need.
bool keyTestWaitFor(const std::function<bool()>& condition)
{
    const auto bound = juce::Time::getMillisecondCounter() + 20000;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > bound)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

// A window of the program's, showing, with the keyboard focus: the keys it is given reach the
// framework's own key table.
class ZylKeyTestWindow : public juce::Component
{
public:
    ZylKeyTestWindow()
    {
        setWantsKeyboardFocus(true);
        setBounds(100, 100, 200, 150);
        addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible(true);
    }

    ~ZylKeyTestWindow() override { removeFromDesktop(); }

    bool takeFocus()
    {
        return keyTestWaitFor([this] {
            auto* peer = getPeer();
            if (peer != nullptr && !peer->isFocused())
                grabKeyboardFocus();
            return peer != nullptr && peer->isFocused();
        });
    }
};
} // namespace

// Every key that types a space is down while the server has it down, whichever other keys are
// down with it; a second key mapped to space after the program's first looks (the mapping
// changed while it runs) counts from then on, and no longer once it is mapped back.
TEST(ZylKeyboardState, AKeyThatTypesASpaceIsDownWhileTheServerHasItDown)
{
    ZylKeyboardClient keyboard;
    ASSERT_EQ(keyboard.missing(), "");
    ZylKeyTestWindow window;
    const int spaceBar = keyboard.keycodeOf(kKeysymSpace), letter = keyboard.keycodeOf(kKeysymA);
    const int second = kSecondSpaceKeycode;
    ASSERT_NE(spaceBar, 0);
    ASSERT_NE(letter, 0);
    ASSERT_NE(spaceBar, second);

    enum class Action
    {
        down,
        up,
        mapToSpace,
        mapBack
    };
    struct Step
    {
        const char* what;
        Action action;
        int code;
        bool spaceDown;
    };
    const Step steps[] = {
        { "no key down", Action::up, spaceBar, false },
        { "the space bar down", Action::down, spaceBar, true },
        { "the space bar up", Action::up, spaceBar, false },
        { "the second key down, mapped as it was", Action::down, second, false },
        { "the second key up", Action::up, second, false },
        { "the second key mapped to space", Action::mapToSpace, second, false },
        { "a letter down", Action::down, letter, false },
        { "the second key down, the letter held", Action::down, second, true },
        { "the space bar down beside it", Action::down, spaceBar, true },
        { "the second key up, the space bar held", Action::up, second, true },
        { "the second key down again", Action::down, second, true },
        { "the space bar up, the second key held", Action::up, spaceBar, true },
        { "the second key up, the letter held", Action::up, second, false },
        { "the letter up", Action::up, letter, false },
        { "the second key mapped back", Action::mapBack, second, false },
        { "the second key down, mapped back", Action::down, second, false },
        { "the second key up again", Action::up, second, false },
    };
    for (const auto& step : steps)
    {
        if (step.action == Action::mapToSpace)
            keyboard.map(step.code, kKeysymSpace);
        else if (step.action == Action::mapBack)
            keyboard.mapBack(step.code);
        else
            ASSERT_TRUE(keyboard.key(step.code, step.action == Action::down)) << step.what << ": XTest failed";
        EXPECT_EQ(ZylKeyboardState::spaceKeyDownNow(), step.spaceDown) << step.what;
    }
}

// The space bar pressed in the program's window and let go while another client holds the
// keyboard (a window manager's switcher, its window menu): the release goes to that client, and
// the framework's own key table keeps the key down. The server's state is the key's.
TEST(ZylKeyboardState, ASpaceBarLetGoWhileAnotherClientHoldsTheKeyboardIsUp)
{
    ZylKeyboardClient keyboard;
    ASSERT_EQ(keyboard.missing(), "");
    ZylKeyTestWindow window;
    ASSERT_TRUE(window.takeFocus()) << "the window did not get the keyboard focus within 20 s";
    const int spaceBar = keyboard.keycodeOf(kKeysymSpace);
    ASSERT_NE(spaceBar, 0);

    ASSERT_TRUE(keyboard.key(spaceBar, true));
    ASSERT_TRUE(keyTestWaitFor([] { return juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey); }))
        << "the window did not hear the press within 20 s";
    EXPECT_TRUE(ZylKeyboardState::spaceKeyDownNow()) << "held in the window";
    ASSERT_TRUE(keyboard.grabKeyboard());
    EXPECT_TRUE(ZylKeyboardState::spaceKeyDownNow()) << "held under the grab";
    ASSERT_TRUE(keyboard.key(spaceBar, false));
    EXPECT_FALSE(ZylKeyboardState::spaceKeyDownNow()) << "let go under the grab";

    // The framework's key table as the tests after this one expect it, the space bar up: a press
    // and a release the window hears.
    keyboard.letGoOfKeyboard();
    ASSERT_TRUE(keyboard.key(spaceBar, true));
    ASSERT_TRUE(keyboard.key(spaceBar, false));
    EXPECT_TRUE(keyTestWaitFor([] { return !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey); }))
        << "the window did not hear the release within 20 s";
}
#endif
