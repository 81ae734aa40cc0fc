// The X11 declarations of JUCE's window system, for the display connection JUCE holds (this file
// is compiled outside the batches, where another file could include JUCE's headers first).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/ui/ZylX11TestWindows.h"

#if JUCE_LINUX
namespace
{
// Uses getInstance, so the window system is created if it does not exist yet. Without a display,
// fn never runs and callers return their defaults (empty list, empty title, 0).
template <typename Fn>
void onTheDisplay(Fn&& fn)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    fn(*juce::X11Symbols::getInstance(), display);
}

// The first long of window's property, or 0.
unsigned long longOf(juce::X11Symbols& x11, ::Display* display, ::Window window, Atom property,
                     Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    // Asks for one 32-bit item of the given type and keeps it only when exactly one arrived. A
    // stored 0 therefore reads the same as an absent property.
    if (x11.xGetWindowProperty(display, window, property, 0, 1, False, type, &actual, &format, &count,
                               &remaining, &data)
            == Success
        && data != nullptr && count == 1)
        value = *reinterpret_cast<const unsigned long*>(data);
    if (data != nullptr)
        x11.xFree(data);
    return value;
}
} // namespace

namespace zyltest
{
std::vector<unsigned long> listClientWindows()
{
    std::vector<unsigned long> clients;
    onTheDisplay([&clients](juce::X11Symbols& x11, ::Display* display) {
        const auto root = x11.xDefaultRootWindow(display);
        ::Window rootReturn = 0, parentReturn = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // When the tree cannot be read, the root's list is left as it was and the result stays
        // empty.
        if (x11.xQueryTree(display, root, &rootReturn, &parentReturn, &children, &count) == 0)
            return;
        // Windows without _NET_WM_PID, such as plain unmapped helpers, are left out of the list.
        const auto pidAtom = x11.xInternAtom(display, "_NET_WM_PID", False);
        for (unsigned int i = 0; i < count; ++i)
            if (longOf(x11, display, children[i], pidAtom, XA_CARDINAL) != 0)
                clients.push_back(children[i]);
        if (children != nullptr)
            x11.xFree(children);
        // Replaces the whole property, even with an empty list. Format 32 makes Xlib read the
        // vector's unsigned longs as window ids.
        x11.xChangeProperty(display, root, x11.xInternAtom(display, "_NET_CLIENT_LIST", False),
                            XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(clients.data()),
                            static_cast<int>(clients.size()));
        // Syncs so the new list reaches the server before the caller reads it back through another
        // path.
        x11.xSync(display, False);
    });
    return clients;
}

void forgetClientWindows()
{
    onTheDisplay([](juce::X11Symbols& x11, ::Display* display) {
        // Deleting the property returns the root to how a display with no window manager shows it.
        x11.xDeleteProperty(display, x11.xDefaultRootWindow(display),
                            x11.xInternAtom(display, "_NET_CLIENT_LIST", False));
        x11.xSync(display, False);
    });
}

juce::String titleOfWindow(unsigned long window)
{
    juce::String title;
    onTheDisplay([&title, window](juce::X11Symbols& x11, ::Display* display) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so at most 4096 bytes of the title are read and a
        // longer title is cut. Only 8-bit data is taken, and count then holds the byte count
        // passed to fromUTF8.
        if (x11.xGetWindowProperty(display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType,
                                   &actual, &format, &count, &remaining, &data)
                == Success
            && data != nullptr && format == 8)
            title = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(count));
        if (data != nullptr)
            x11.xFree(data);
    });
    return title;
}

unsigned long transientOwnerOfWindow(unsigned long window)
{
    unsigned long owner = 0;
    onTheDisplay([&owner, window](juce::X11Symbols& x11, ::Display* display) {
        // Returns 0 both when there is no WM_TRANSIENT_FOR and when it does not hold exactly one
        // window.
        owner = longOf(x11, display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW);
    });
    return owner;
}
} // namespace zyltest
#endif
