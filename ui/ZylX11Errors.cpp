// The X11 declarations of JUCE's window system, whose loaded libX11 takes the handler.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/ZylX11Errors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
namespace
{
int passOverXError(::Display*, XErrorEvent*)
{
    return 0;
}
} // namespace
#endif

void ZylX11Errors::passOverAsTheProgramDoes()
{
#if JUCE_LINUX || JUCE_BSD
    // The window system loads libX11 and opens the display; without a display it has no symbols.
    if (auto* windowSystem = juce::XWindowSystem::getInstance(); windowSystem->getDisplay() != nullptr)
        juce::X11Symbols::getInstance()->xSetErrorHandler(passOverXError);
#endif
}
