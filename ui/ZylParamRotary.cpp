/*
 * Builds a rotary parameter control whose widgets are created once and positioned by layout, which
 * resized runs for real and the preferred-size getters run with measureOnly. rebuild sizes the
 * knob's range from the count of the domain's values, and updateValue copies the parameter's
 * current value into the value box and knob under the parameter's lock. User input goes the other
 * way: a knob position indexes the domain's values, typed text is matched against value names by
 * their leading number, and both set the parameter's value object and then call updateValue. A
 * drag marks a gesture on the parameter and keeps updateValue from moving the knob, and the
 * modulation state decides which widgets are enabled.
 */
#include "ui/ZylParamRotary.h"

#include "framework/ZylDebug.h"
#include "framework/ZylDomain.h"
#include "framework/ZylHelpers.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylNumberText.h"
#include "framework/ZylParameter.h"
#include "framework/ZylValue.h"
#include "ui/ZylDrawableButton.h"
#include "ui/ZylLabel.h"
#include "ui/ZylSlider.h"

#include <optional>

namespace
{
// Height of the widget row: the wheel and modulation buttons are squares of this size, and each
// button pushes the value box right by about this much.
constexpr int kRowHeight = 19;
constexpr int kRowTop = 7;
constexpr int kLabelWidth = 65;
constexpr int kBesideLabelRight = 71;
constexpr int kValueBoxWidth = 40;
constexpr int kKnobWidth = 37;
constexpr int kKnobHeight = 31;
// Floor for the knob's drag distance in rebuild, so a domain with few values still needs at least
// 50 pixels of drag to sweep its whole range.
constexpr int kMinDragPixels = 50;
constexpr float kDecorationScale = 0.8f;

// With every edge marked connected, JUCE's look and feel draws the buttons with square corners on
// all sides.
constexpr int kAllEdgesConnected = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom;

bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// Whether text begins (after blanks and a sign) with a decimal number: a digit, or a point
// followed by a digit. "inf", "nan" and words do not count.
bool beginsWithNumber(const juce::String& text)
{
    // Examples: " -.5" and "+3 dB" pass, while "-oo", "." and ".x" fail.
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (isDigit(*p))
        return true;
    if (*p == '.')
    {
        ++p;
        return isDigit(*p);
    }
    return false;
}

std::optional<double> leadingNumber(const juce::String& text)
{
    if (!beginsWithNumber(text))
        return std::nullopt;
    // The check runs first, so a text the parser might still read, such as "inf", never yields a
    // number here.
    return zylParseLeadingNumber(toStdWString(text));
}

// A typed number: a decimal comma is read as a point when the text has no point.
std::optional<double> typedNumber(juce::String text)
{
    // "1,5" reads as 1.5. A text that already has a point keeps any commas unchanged.
    if (!text.containsChar('.'))
        text = text.replaceCharacter(',', '.');
    return leadingNumber(text);
}

juce::String toJuce(const std::wstring& text)
{
    return juce::String(text.c_str());
}
} // namespace

ZylParamRotary::ZylParamRotary(ZylEditor* owner)
    : ZylParamControl(owner), wheelIcon(loadIcon("mousewheel.svg")),
      modulateIcon(loadIcon("modulate.svg"))
{
    setLayoutStyle(1);

    label = new ZylLabel(juce::String(), juce::String());
    label->setJustificationType(juce::Justification::centred);
    addAndMakeVisible(label);

    wheelButton = new ZylDrawableButton("wheelButton");
    wheelButton->setImages(wheelIcon.get());
    wheelButton->setClickingTogglesState(true);
    wheelButton->setTooltip(kWheelTooltip);
    wheelButton->setConnectedEdges(kAllEdgesConnected);
    wheelButton->addListener(this);
    addAndMakeVisible(wheelButton);

    modulationButton = new ZylDrawableButton("modulationButton");
    modulationButton->setImages(modulateIcon.get());
    modulationButton->setClickingTogglesState(false);
    modulationButton->setTooltip("Assign a modulation source to this parameter");
    modulationButton->setConnectedEdges(kAllEdgesConnected);
    modulationButton->addListener(this);
    addAndMakeVisible(modulationButton);

    valueBox = new ZylLabel("valueBox", "000.0");
    valueBox->setJustificationType(juce::Justification::centred);
    // A single click opens the editor, and the committed text arrives in labelTextChanged.
    valueBox->setEditable(true, false);
    valueBox->setColour(juce::Label::backgroundColourId,
                        findColour(juce::ComboBox::backgroundColourId));
    valueBox->setColour(juce::Label::textColourId, findColour(juce::ComboBox::textColourId));
    valueBox->setColour(juce::TextEditor::textColourId, findColour(juce::ComboBox::textColourId));
    valueBox->setColour(juce::Label::outlineColourId, findColour(juce::ComboBox::outlineColourId));
    valueBox->addListener(this);
    addAndMakeVisible(valueBox);

    knob = new ZylSlider("knob");
    // Placeholder range only: rebuild replaces it once a parameter's domain is known.
    knob->setRange(0.0, 100.0, 1.0);
    knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The wheel belongs to the editor, which steps the wheel-assigned parameter.
    knob->setScrollWheelEnabled(false);
    knob->addListener(this);
    addAndMakeVisible(knob);

    // Three quarters of a rounded blob in a 46 x 44 box, its square corner top left.
    decoration.startNewSubPath(23.0f, 0.0f);
    decoration.cubicTo(36.0f, 0.0f, 46.0f, 10.0f, 46.0f, 22.0f);
    decoration.cubicTo(46.0f, 34.0f, 36.0f, 44.0f, 23.0f, 44.0f);
    decoration.cubicTo(10.0f, 44.0f, 0.0f, 34.0f, 0.0f, 22.0f);
    decoration.lineTo(0.0f, 0.0f);
    decoration.closeSubPath();

    // Places the widgets before any real size arrives. With no parameter yet,
    // updateModulationButtons leaves the knob disabled.
    resized();
    updateModulationButtons();
}

ZylParamRotary::~ZylParamRotary()
{
    setParameter(nullptr);
    deleteAllChildren();
    // The widgets are children freed by deleteAllChildren just above, so their pointers are
    // cleared after it.
    label = valueBox = nullptr;
    wheelButton = modulationButton = nullptr;
    knob = nullptr;
}

void ZylParamRotary::layout(int& width, int& height, bool measureOnly) const
{
    const bool labelBeside = getLayoutStyle() == kLabelBesideStyle;
    // Left edge of the button row: 71 in the label-beside style, where the label takes the space
    // before it, and 0 otherwise.
    const int c = labelBeside ? kBesideLabelRight : 0;
    if (!measureOnly)
    {
        if (labelBeside)
        {
            label->setJustificationType(juce::Justification::right);
            label->setBounds(0, kRowTop, kLabelWidth, kRowHeight);
        }
        else
        {
            label->setJustificationType(juce::Justification::centred);
            // Under the row, starting 5 pixels left of the control, so the centred text sits below
            // the wheel button and value box.
            label->setBounds(-5, kRowTop + kRowHeight, kLabelWidth, kRowHeight);
        }
        wheelButton->setBounds(c, kRowTop, kRowHeight, kRowHeight);
    }
    int d = c + kRowHeight;

    auto* parameter = getParameter();
    const bool modulatable = parameter != nullptr && parameter->getModulationParameter() != nullptr;
    if (modulatable)
    {
        if (!measureOnly)
            modulationButton->setBounds(d, kRowTop, kRowHeight, kRowHeight);
        // The value box moves past the second button, overlapping it by one pixel. In the beside
        // style d is 90 without modulation and 108 with it.
        d = c + 2 * kRowHeight - 1;
    }
    if (!measureOnly)
    {
        modulationButton->setVisible(modulatable);
        valueBox->setBounds(d, kRowTop, kValueBoxWidth, kRowHeight);
        // The knob starts 35 pixels into the 40-pixel value box, overlapping its right 5 pixels,
        // and sits 2 pixels lower.
        knob->setBounds(d + 35, kRowTop + 2, kKnobWidth, kKnobHeight);

    }
    // The value box always stands at the row's top, so that a size measured before the first
    // layout is the size the control gets.
    width = d + 72;
    height = kRowTop + 37;
}

void ZylParamRotary::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::ComboBox::backgroundColourId));
    // Scaling the 46 x 44 shape by 0.8 gives about 37 x 35. Its origin is the value box's right
    // minus 5, which is the knob's left edge, so the shape sits behind the knob, painted before
    // the children.
    const auto transform = juce::AffineTransform::scale(kDecorationScale)
                               .translated(static_cast<float>(valueBox->getRight() - 5),
                                           static_cast<float>(valueBox->getY()));
    g.fillPath(decoration, transform);
}

void ZylParamRotary::resized()
{
    int width = 0;
    int height = 0;
    layout(width, height, false);
}

int ZylParamRotary::getPreferredHeight() const
{
    int width = 0;
    int height = 0;
    // measureOnly keeps the getters from moving any widget while they measure.
    layout(width, height, true);
    return height;
}

int ZylParamRotary::getPreferredWidth() const
{
    int width = 0;
    int height = 0;
    layout(width, height, true);
    return width;
}

void ZylParamRotary::rebuild(bool /*keepSelection*/)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    const juce::ScopedLock sl(parameter->getLock());
    label->setText(juce::String(), juce::dontSendNotification);
    valueBox->setText(juce::String(), juce::dontSendNotification);
    label->setText(toJuce(parameter->getName()).toLowerCase(), juce::dontSendNotification);

    const auto description = toJuce(parameter->getDescription());
    setTooltip(description);
    knob->setTooltip(description);
    label->setTooltip(description);
    valueBox->setTooltip(description);

    auto* domain = parameter->getDomain();
    // Example: 5 values give a range of 0 to 4 and a 50-pixel drag; 200 values give 0 to 199 and a
    // 199-pixel drag, one pixel per value.
    const int n = domain != nullptr ? static_cast<int>(domain->getValues().size()) : 0;
    // A knob needs a range; a list of one value (or none) gets one position too many, which
    // sliderValueChanged refuses.
    knob->setRange(0.0, static_cast<double>(juce::jmax(1, n - 1)), 1.0);
    knob->setMouseDragSensitivity(juce::jmax(n - 1, kMinDragPixels));
}

void ZylParamRotary::updateValue()
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    const juce::ScopedLock sl(parameter->getLock());
    auto* value = parameter->getValueObject();
    valueBox->setText(value != nullptr ? toJuce(value->getName()) : juce::String(),
                      juce::dontSendNotification);

    const int index = parameter->getIndex();
    // The knob and tooltips are touched only when the parameter's index differs from the knob's
    // rounded position. During a drag the knob is left where the mouse put it.
    if (index != juce::roundToInt(knob->getValue()))
    {
        if (!dragging)
            knob->setValue(static_cast<double>(index), juce::dontSendNotification);
        if (value != nullptr && !value->getDescription().empty())
        {
            valueBox->setTooltip(toJuce(value->getDescription()));
            knob->setTooltip(toJuce(value->getDescription()));
        }
    }
    setEnabled(parameter->isEnabled());
    updateModulationButtons();
}

void ZylParamRotary::updateWheelButton()
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    const juce::ScopedLock sl(parameter->getLock());
    wheelButton->setToggleState(parameter->isWheelAssigned(), juce::dontSendNotification);
}

void ZylParamRotary::updateModulation()
{
    // The modulation button can appear or vanish, which moves the value box and knob, so the whole
    // layout is redone.
    resized();
    updateModulationButtons();
}

void ZylParamRotary::updateModulationButtons()
{
    const bool on = isModulated();
    modulationButton->setToggleState(on, juce::dontSendNotification);
    wheelButton->setEnabled(!on);
    valueBox->setEnabled(!on);
    // Without a parameter the knob has nothing to turn.
    knob->setEnabled(!on && getParameter() != nullptr);
}

void ZylParamRotary::buttonClicked(juce::Button* button)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    if (button == wheelButton)
    {
        const juce::ScopedLock sl(parameter->getLock());
        parameter->setWheelAssigned(wheelButton->getToggleState());
    }
    else if (button == modulationButton)
    {
        // The menu's callback may run after this control is gone; the SafePointer is then null and
        // the update is skipped.
        juce::Component::SafePointer<ZylParamRotary> self(this);
        showModulationMenu(*modulationButton, [self] {
            if (self != nullptr)
                self->updateModulationButtons();
        });
    }
}

void ZylParamRotary::sliderValueChanged(juce::Slider* /*slider*/)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    // Positions are rounded and then checked against the value count. With a one-value domain the
    // range is 0 to 1, and position 1 is refused here.
    const int position = juce::roundToInt(knob->getValue());
    const juce::ScopedLock sl(parameter->getLock());
    auto* domain = parameter->getDomain();
    const auto* values = domain != nullptr ? &domain->getValues() : nullptr;
    if (values == nullptr || position < 0 || position >= static_cast<int>(values->size()))
    {
        zylDebugLine("ZylParamRotary parameter index overflow - change message too old?");
        return;
    }
    // A null entry in the value list is skipped without a change.
    if (auto* value = (*values)[static_cast<size_t>(position)])
    {
        parameter->setValueObject(value, kCauseUser, false, true);
        updateValue();
    }
}

void ZylParamRotary::sliderDragStarted(juce::Slider* /*slider*/)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;
    // The flag is set only with a parameter present, but sliderDragEnded clears it either way.
    dragging = true;
    parameter->setGestureActive(true);
}

void ZylParamRotary::sliderDragEnded(juce::Slider* /*slider*/)
{
    dragging = false;
    if (auto* parameter = getParameter())
        parameter->setGestureActive(false);
}

ZylValue* ZylParamRotary::findTypedValue(const juce::String& text) const
{
    auto* parameter = getParameter();
    auto* domain = parameter != nullptr ? parameter->getDomain() : nullptr;
    const auto typed = typedNumber(text);
    if (domain == nullptr || !typed.has_value())
        return nullptr;

    // Only a value the number names: one beyond the range names none, and taking the range's
    // end for it would turn a slip of the finger into the loudest (or the lowest) setting.
    for (auto* value : domain->getValues())
    {
        // "-oo dB" and other names without a number never match a typed number.
        const auto number = leadingNumber(toJuce(value->getName()));
        // Both sides come from the same parser, so "-6.0" typed matches a value named "-6 dB"
        // exactly, and "-7" matches nothing unless some name begins with that number.
        if (number.has_value() && *number == *typed)
            return value;
    }
    return nullptr;
}

void ZylParamRotary::labelTextChanged(juce::Label* labelThatChanged)
{
    auto* parameter = getParameter();
    if (labelThatChanged != valueBox || parameter == nullptr)
        return;
    {
        const juce::ScopedLock sl(parameter->getLock());
        // With no match the parameter keeps its value, and the updateValue below rewrites the box
        // with the current value's name, discarding the typed text.
        if (auto* value = findTypedValue(valueBox->getText()))
            parameter->setValueObject(value, kCauseUser, false, true);
    }
    updateValue();
}
