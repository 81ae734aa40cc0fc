#include "ui/ZylComboBox.h"

ZylComboBox::ZylComboBox(const juce::String& name) : juce::ComboBox(name)
{
    setWantsKeyboardFocus(true);
}

void ZylComboBox::mouseEnter(const juce::MouseEvent& event)
{
    juce::ComboBox::mouseEnter(event);
    repaint();
}

void ZylComboBox::mouseExit(const juce::MouseEvent& event)
{
    juce::ComboBox::mouseExit(event);
    repaint();
}

void ZylComboBox::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The box listens to the mouse on its text label, and the label also hands its wheel on to
    // the box: a notch over the text arrives twice, once as the label's (the listener's call)
    // and once as the box's own. Only the box's own goes on, so each notch steps once.
    if (event.eventComponent != this)
        return;
    juce::Component::mouseWheelMove(event, wheel);
}
