#include "ui/ZylViewport.h"

ZylViewport::ZylViewport(const juce::String& name) : juce::Viewport(name)
{
}

void ZylViewport::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kGroundColour));
}

void ZylViewport::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The viewport also hears the wheel over its scroll bars as their listener; a scroll bar
    // never hands the wheel on itself, so that call is the notch's only one here and goes on
    // like the content's.
    juce::Component::mouseWheelMove(event, wheel);
}
