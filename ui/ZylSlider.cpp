#include "ui/ZylSlider.h"

ZylSlider::ZylSlider(const juce::String& name) : juce::Slider(name)
{
}

ZylSlider::ZylSlider(SliderStyle style, TextEntryBoxPosition textBoxPosition)
    : juce::Slider(style, textBoxPosition)
{
}

void ZylSlider::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The slider listens to the mouse on its text box and its buttons, which also hand their
    // wheel on to the slider: only the slider's own call goes on, so each notch steps once.
    if (event.eventComponent != this)
        return;
    juce::Component::mouseWheelMove(event, wheel);
}
