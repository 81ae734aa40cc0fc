#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/ZylX11Errors.h"

#include <cstdio>
#include <cstring>
#include <string>

#if JUCE_LINUX
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{
#if JUCE_LINUX
// A display server of the test process's own: Xvfb on a free display number, which it tells
// through a pipe (-displayfd), ended with the process (and by the kernel, should the process
// die first). The keyboard focus is one per display: tests that need it (they are started with
// --own-display, see tests/CMakeLists.txt) get a display no other test's window can take it
// on. A process started with no DISPLAY gets one too, so that JUCE, which falls back to ":0",
// never reaches the display of another run.
class ZylOwnDisplay
{
public:
    // Starts the server and points DISPLAY at it; returns false when it could not start.
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const pid_t parent = getpid();
        server = fork();
        if (server == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: the server keeps its atoms when the last client goes.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
                   "-screen", "0", "1280x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (server < 0)
        {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    ~ZylOwnDisplay()
    {
        if (server > 0)
        {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

private:
    pid_t server = -1;
};

// A bare X server (Xvfb with no window manager) lacks the window manager's atoms, which JUCE
// looks up without creating them: a window then fails on its first property request and the
// X error ends the process. The tests' own connection creates them before JUCE opens the
// display, and stays open so that the server keeps them. libX11 is loaded as JUCE loads it, and
// stays loaded to the end: unloaded, what its globals hold would look leaked to the leak check.
class ZylWindowManagerAtoms
{
public:
    ZylWindowManagerAtoms()
    {
        static auto* library = new juce::DynamicLibrary();
        auto& x11 = *library;
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty()
            || !x11.open("libX11.so.6"))
            return;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay>(x11.getFunction("XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom>(x11.getFunction("XInternAtom"));
        closeDisplay = reinterpret_cast<CloseDisplay>(x11.getFunction("XCloseDisplay"));
        if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
            return;
        display = openDisplay(nullptr);
        if (display == nullptr)
            return;
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                  "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom(display, name, 0);
    }

    ~ZylWindowManagerAtoms()
    {
        if (display != nullptr)
            closeDisplay(display);
    }

private:
    using CloseDisplay = int (*)(void*);
    CloseDisplay closeDisplay = nullptr;
    void* display = nullptr;
};
#endif
} // namespace

// Runs every test on the JUCE message thread. ScopedJuceInitialiser_GUI needs no display: a
// window is opened only by tests that ask for one (those run under xvfb-run, or on a display of
// their own). Options: --own-display (a display server of the process's own, for tests that
// need the keyboard focus), besides GoogleTest's.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    bool ownDisplay = false;
    for (int i = 1; i < argc; ++i)
        ownDisplay = ownDisplay || std::strcmp(argv[i], "--own-display") == 0;
#if JUCE_LINUX
    ZylOwnDisplay display;
    const char* given = std::getenv("DISPLAY");
    if ((ownDisplay || given == nullptr || *given == '\0') && (listing || !display.start()))
    {
        if (ownDisplay && !listing)
        {
            std::fprintf(stderr, "a test started with --own-display: Xvfb could not be started\n");
            return 1;
        }
        // No display of its own (listing the tests needs none, or Xvfb is missing): a name
        // that reaches no server, never ":0".
        setenv("DISPLAY", ":none", 1);
    }
    ZylWindowManagerAtoms atoms;
#else
    juce::ignoreUnused(ownDisplay);
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    // X errors about windows that have just gone are passed over, as the program does. Listing
    // the tests opens no display.
    if (!listing)
        ZylX11Errors::passOverAsTheProgramDoes();
    return RUN_ALL_TESTS();
}
