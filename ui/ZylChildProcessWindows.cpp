// The X11 declarations of JUCE's window system, for the display connection JUCE holds.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/ZylChildProcessWindows.h"

#if JUCE_LINUX
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
// The parent of process pid, from /proc; 0 when it cannot be read.
int parentOf(int pid)
{
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const auto stat = juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens(
        stat.fromLastOccurrenceOf(")", false, false).trim(), " ", "");
    return fields[1].getIntValue();
}

// The processes between pid and this process, pid first, when this process started pid (or
// started a process that started it: a script that runs the chooser without exec); empty
// otherwise.
std::vector<int> lineageOf(int pid)
{
    const int self = static_cast<int>(getpid());
    std::vector<int> lineage;
    for (int depth = 0; depth < 4 && pid > 1; ++depth)
    {
        lineage.push_back(pid);
        pid = parentOf(pid);
        if (pid == self)
            return lineage;
    }
    return {};
}

// Each process this process has started, and those they started (each process's parent read
// once).
std::vector<int> processesStartedSoFar()
{
    std::map<int, int> parents;
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc"), false, "*",
                                                           juce::File::findDirectories))
        if (const auto name = entry.getFile().getFileName(); name.containsOnly("0123456789"))
            parents[name.getIntValue()] = parentOf(name.getIntValue());
    const int self = static_cast<int>(getpid());
    std::vector<int> started;
    for (const auto& [pid, parent] : parents)
    {
        int up = parent;
        for (int depth = 1; depth < 4 && up > 1 && up != self; ++depth)
        {
            const auto found = parents.find(up);
            up = found != parents.end() ? found->second : 0;
        }
        if (up == self)
            started.push_back(pid);
    }
    return started;
}

// A window may go between the moment it is listed and the moment it is asked (the chooser
// closing): the errors that brings are no fault here.
int ignoreXError(::Display*, XErrorEvent*)
{
    return 0;
}

// Runs fn(x11, display) on the display JUCE holds, under its lock, with X errors ignored.
template <typename Fn>
void onDisplay(Fn&& fn)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xSync(display, False);
    const auto previous = x11->xSetErrorHandler(ignoreXError);
    fn(*x11, display);
    x11->xSync(display, False);
    x11->xSetErrorHandler(previous);
}

// Whether this process started pid since earlier was taken: neither pid nor any process between
// it and this one is in earlier.
bool startedSince(int pid, const std::vector<int>& earlier)
{
    const auto lineage = lineageOf(pid);
    return !lineage.empty()
           && std::none_of(lineage.begin(), lineage.end(), [&earlier](int p) {
                  return std::find(earlier.begin(), earlier.end(), p) != earlier.end();
              });
}

// The top-level windows the window manager lists (_NET_CLIENT_LIST) whose process
// (_NET_WM_PID) this process started since earlier was taken. Without a window manager there is
// no list, and nothing to keep above anything.
std::vector<::Window> windowsOfChildProcesses(juce::X11Symbols& x11, ::Display* display,
                                              const std::vector<int>& earlier)
{
    std::vector<::Window> found;
    const auto clientList = x11.xInternAtom(display, "_NET_CLIENT_LIST", True);
    const auto pidAtom = x11.xInternAtom(display, "_NET_WM_PID", True);
    if (clientList == None || pidAtom == None)
        return found;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (x11.xGetWindowProperty(display, x11.xDefaultRootWindow(display), clientList, 0, 4096, False,
                               XA_WINDOW, &type, &format, &count, &remaining, &data)
            != Success
        || data == nullptr)
        return found;
    // Format 32 comes as longs.
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i)
    {
        unsigned char* pidData = nullptr;
        unsigned long pids = 0;
        if (x11.xGetWindowProperty(display, windows[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &pids, &remaining, &pidData)
                == Success
            && pidData != nullptr && pids == 1
            && startedSince(static_cast<int>(*reinterpret_cast<const unsigned long*>(pidData)), earlier))
            found.push_back(windows[i]);
        if (pidData != nullptr)
            x11.xFree(pidData);
    }
    x11.xFree(data);
    return found;
}

// The window that window is a transient of (WM_TRANSIENT_FOR); None when it is none's.
::Window transientOwnerOf(juce::X11Symbols& x11, ::Display* display, ::Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ::Window owner = None;
    if (x11.xGetWindowProperty(display, window, XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &remaining, &data)
            == Success
        && data != nullptr && count == 1)
        owner = static_cast<::Window>(*reinterpret_cast<const unsigned long*>(data));
    if (data != nullptr)
        x11.xFree(data);
    return owner;
}

// Whether the window manager lists state in window's _NET_WM_STATE.
bool hasState(juce::X11Symbols& x11, ::Display* display, ::Window window, Atom state)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool has = false;
    if (x11.xGetWindowProperty(display, window, x11.xInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                               False, XA_ATOM, &type, &format, &count, &remaining, &data)
            == Success
        && data != nullptr)
    {
        // Format 32 comes as longs.
        const auto* states = reinterpret_cast<const unsigned long*>(data);
        has = std::find(states, states + count, state) != states + count;
    }
    if (data != nullptr)
        x11.xFree(data);
    return has;
}
} // namespace

ZylChildProcessWindows::ZylChildProcessWindows() : earlier(processesStartedSoFar()) {}

int ZylChildProcessWindows::keepAbove(const juce::Component& owner) const
{
    auto* top = owner.getTopLevelComponent();
    if (top == nullptr || top->getPeer() == nullptr)
        return 0;
    const auto parent = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(top->getWindowHandle()));
    int found = 0;
    onDisplay([&](juce::X11Symbols& x11, ::Display* display) {
        const auto windows = windowsOfChildProcesses(x11, display, earlier);
        for (const auto window : windows)
        {
            ++found;
            const auto tiedTo = transientOwnerOf(x11, display, window);
            if (std::find(windows.begin(), windows.end(), tiedTo) != windows.end())
                continue;
            if (tiedTo != parent)
            {
                const unsigned long value = parent;
                x11.xChangeProperty(display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&value), 1);
            }
            // A modal transient: the window manager gives it the focus whenever the program's
            // window would take it (a click on the window, the window chosen in a switcher). A
            // chooser that tied itself to the window (kdialog, attached to it) may not be one.
            // A mapped window's state is asked of the window manager.
            const auto modal = x11.xInternAtom(display, "_NET_WM_STATE_MODAL", False);
            if (hasState(x11, display, window, modal))
                continue;
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = x11.xInternAtom(display, "_NET_WM_STATE", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = 1; // add
            event.xclient.data.l[1] = static_cast<long>(modal);
            event.xclient.data.l[3] = 2; // as a pager asks: obeyed
            x11.xSendEvent(display, x11.xDefaultRootWindow(display), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &event);
        }
    });
    return found;
}

void ZylChildProcessWindows::bringToFront() const
{
    onDisplay([this](juce::X11Symbols& x11, ::Display* display) {
        const auto activeWindow = x11.xInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        const auto root = x11.xDefaultRootWindow(display);
        for (const auto window : windowsOfChildProcesses(x11, display, earlier))
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = activeWindow;
            event.xclient.format = 32;
            // As a pager asks: the window manager obeys it without weighing focus stealing.
            event.xclient.data.l[0] = 2;
            event.xclient.data.l[1] = CurrentTime;
            x11.xSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                           &event);
        }
    });
}
#else
ZylChildProcessWindows::ZylChildProcessWindows() = default;

int ZylChildProcessWindows::keepAbove(const juce::Component&) const
{
    return 0;
}

void ZylChildProcessWindows::bringToFront() const {}
#endif
