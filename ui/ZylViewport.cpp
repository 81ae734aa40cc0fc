#include "ui/ZylViewport.h"

namespace
{
// A scroll bar that hands the wheel on to its viewport rather than scrolling: a notch over it
// goes where a notch over the content goes, and moves nothing here.
class WheelPassingScrollBar : public juce::ScrollBar
{
public:
    using juce::ScrollBar::ScrollBar;

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override
    {
        juce::Component::mouseWheelMove(event, wheel);
    }
};
} // namespace

ZylViewport::ZylViewport(const juce::String& name) : juce::Viewport(name)
{
    // The base made its scroll bars before this class's override was in place.
    recreateScrollbars();
}

void ZylViewport::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kGroundColour));
}

juce::ScrollBar* ZylViewport::createScrollBarComponent(bool isVertical)
{
    return new WheelPassingScrollBar(isVertical);
}

void ZylViewport::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The viewport listens to the mouse on its scroll bars, which also hand their wheel on to
    // it: a notch over a scroll bar arrives twice, once as the listener's call and once as the
    // viewport's own. Only the viewport's own goes on (as the content's does), so each notch
    // reaches the parent once.
    if (event.eventComponent != this)
        return;
    juce::Component::mouseWheelMove(event, wheel);
}
