/*
 * Tests the rotary parameter control: that the label, value box and knob show the bound parameter,
 * that typed text and knob drags turn into parameter changes with the expected message codes, and
 * how the layout depends on style and modulation. The GainRotary fixture binds a gain-domain
 * parameter at its default value, drains the message queue and discards the recorded codes, so
 * each test sees only the codes its own actions cause. RotaryParts looks up the control's children
 * after the control is built, and its pointers are valid only while that control lives. Parameter
 * changes reach the widgets only through the message queue, so every change is followed by
 * drainMessageQueue before anything is checked.
 */
#include "framework/ZylDebug.h"
#include "modules/ZylGainDomain.h"
#include "ui/ZylDrawableButton.h"
#include "ui/ZylLabel.h"
#include "ui/ZylParamRotary.h"
#include "ui/ZylSlider.h"
#include "tests/ui/ZylWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace zyltest;

namespace
{
// The code a user-caused value change carries; recorded codes are compared against it.
const int kUserChange = zylMessageCode(kValueChanged, kCauseUser);
// The code sent when a drag gesture starts and again when it ends; both ends carry the same code.
const int kGesture = zylMessageCode(kGestureChanged, kCauseState);

// Pointers to the control's child widgets, found by component name.
struct RotaryParts
{
    // The label is the child found under the empty name; the other children each have their own
    // name.
    explicit RotaryParts(ZylParamRotary& control)
        : label(findChild<ZylLabel>(control, "")),
          wheel(findChild<ZylDrawableButton>(control, "wheelButton")),
          modulation(findChild<ZylDrawableButton>(control, "modulationButton")),
          valueBox(findChild<ZylLabel>(control, "valueBox")),
          knob(findChild<ZylSlider>(control, "knob"))
    {
    }

    ZylLabel* label;
    ZylDrawableButton* wheel;
    ZylDrawableButton* modulation;
    ZylLabel* valueBox;
    ZylSlider* knob;
};

// Drags the knob vertically by dy pixels (negative is up) in one movement.
void dragKnob(ZylSlider& knob, float dy)
{
    // Press, one drag and release at the same x, so only the vertical movement counts. The drain
    // afterwards delivers the drag's messages to the parameter's recorder before the caller reads
    // them.
    knob.mouseDown(mouseAt(knob, 18.0f, 15.0f));
    knob.mouseDrag(mouseAt(knob, 18.0f, 15.0f + dy));
    knob.mouseUp(mouseAt(knob, 18.0f, 15.0f + dy));
    drainMessageQueue();
}

// The synth's gain: 78 values from "-oo dB" over "-38.0 dB" to "0.0 dB", at "-4.0 dB".
struct GainRotary : ::testing::Test
{
    // The value is set before binding, with a state cause, so the control starts at "-4.0 dB" and
    // the setup codes are cleared rather than counted.
    GainRotary()
    {
        parameter.get()->setValueObject(domain.getDefaultValue(), kCauseState, false, true);
        control.setParameter(parameter.get());
        drainMessageQueue();
        parameter.codes();
    }

    juce::String current() const
    {
        // The display name of the parameter's current value, for example "-4.0 dB", so checks
        // compare names and not indices.
        return juce::String(parameter.get()->getValueObject()->getName().c_str());
    }

    // Members are initialised in declaration order: the parameter needs the domain, and parts
    // needs the built control, so reordering these breaks construction.
    ZylGainDomain domain { nullptr };
    BoundParameter parameter { domain, L"" };
    ZylParamRotary control { nullptr };
    RotaryParts parts { control };
};
} // namespace

TEST_F(GainRotary, ShowsTheParameterOnKnobAndValueBox)
{
    EXPECT_EQ(parts.label->getText(), "gain");
    EXPECT_EQ(parts.valueBox->getText(), "-4.0 dB");
    // "-4.0 dB" is index 69 of indices 0..77, so the knob works in list indices, not decibels.
    EXPECT_EQ(parts.knob->getValue(), 69.0);
    EXPECT_EQ(parts.knob->getMaximum(), 77.0);
    for (auto* tipped : { static_cast<juce::SettableTooltipClient*>(&control),
                          static_cast<juce::SettableTooltipClient*>(parts.knob),
                          static_cast<juce::SettableTooltipClient*>(parts.label),
                          static_cast<juce::SettableTooltipClient*>(parts.valueBox) })
        EXPECT_EQ(tipped->getTooltip(), "Output volume level of built-in test synth");
    EXPECT_FALSE(parts.knob->isScrollWheelEnabled());
    EXPECT_TRUE(parts.valueBox->isEditableOnSingleClick());
    EXPECT_FALSE(parts.valueBox->isEditableOnDoubleClick());

    // A host change to index 10 moves both the box and the knob.
    parameter.get()->setValueObject(domain.getValues()[10], kCauseHost, false, true);
    drainMessageQueue();
    EXPECT_EQ(parts.valueBox->getText(), "-33.5 dB");
    EXPECT_EQ(parts.knob->getValue(), 10.0);

    // Disabling the parameter, once delivered, disables the whole control.
    parameter.get()->setEnabled(false, true);
    drainMessageQueue();
    EXPECT_FALSE(control.isEnabled());
}

TEST_F(GainRotary, TypedTextSelectsAValueAndNeverMutesByAccident)
{
    struct Case
    {
        const char* typed;
        const char* selected; // the current value's name afterwards
        // Most cases start from the default value.
        const char* from = "-4.0 dB";
    };
    // A number beyond the range names no value: the value stays, however loud its end would be.
    const Case cases[] = {
        { "-6", "-6.0 dB" },      { "-6.5 dB", "-6.5 dB" }, { "  -12.0", "-12.0 dB" },
        { "-7,5", "-7.5 dB" },    { "0", "0.0 dB" },        { "-0", "0.0 dB" },
        { ".0", "0.0 dB" },       { "-50", "-4.0 dB" },     { "+6", "-4.0 dB" },
        { "1e9", "-4.0 dB" },     { "abc", "-4.0 dB" },     { "", "-4.0 dB" },
        { "-oo dB", "-4.0 dB" },  { "inf", "-4.0 dB" },     { "- 5", "-4.0 dB" },
        { "-4.25", "-4.0 dB" },   { "-4.0", "-4.0 dB" },    { "-1.", "-1.0 dB" },
        { "7", "-oo dB", "-oo dB" }, { "-38.5", "-oo dB", "-oo dB" },
        { "-38", "-38.0 dB", "-oo dB" }, { "0.5", "0.0 dB", "0.0 dB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Each case resets the value with a state cause and clears the codes, so only the typed
        // text's effect is recorded.
        parameter.get()->setValueObject(domain.findByName(juce::String(c.from).toWideCharPointer()),
                                        kCauseState, false, true);
        parts.valueBox->setText(c.from, juce::dontSendNotification);
        drainMessageQueue();
        ASSERT_EQ(current(), juce::String(c.from));
        parameter.codes();

        // Synchronous notification makes the control handle the text at once, as if the user had
        // typed it.
        parts.valueBox->setText(c.typed, juce::sendNotificationSync);
        drainMessageQueue();
        EXPECT_EQ(current(), juce::String(c.selected));
        EXPECT_EQ(parts.valueBox->getText(), juce::String(c.selected)) << "the box shows the value again";
        // One user-change code is expected only when the name actually changes: typing "-4.0" at
        // "-4.0 dB" sends nothing, while "-6" sends one.
        const bool changed = juce::String(c.selected) != c.from;
        EXPECT_EQ(parameter.codes(), changed ? std::vector<int> { kUserChange } : std::vector<int> {});
    }
}

TEST_F(GainRotary, TypedDecimalsDoNotDependOnTheProcessLocale)
{
    // Skipped where no comma-decimal locale is available, since the check would then prove
    // nothing.
    CommaDecimalLocale locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Both a point and a comma must give the same value while the process locale uses commas.
    for (const auto* typed : { "-2.5", "-2,5" })
    {
        parameter.get()->setValueObject(domain.getDefaultValue(), kCauseState, false, true);
        parts.valueBox->setText(typed, juce::sendNotificationSync);
        drainMessageQueue();
        EXPECT_EQ(current(), "-2.5 dB") << typed;
    }
}

TEST_F(GainRotary, DraggingSendsOneGestureAroundTheChanges)
{
    dragKnob(*parts.knob, -8.0f); // up by 8 of 77 pixels over the whole range: 8 steps
    // 8 steps up from index 69 reach index 77, the last value.
    EXPECT_EQ(current(), "0.0 dB");
    const auto codes = parameter.codes();
    // At least a start gesture, one change and an end gesture, with only user changes in between.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), kGesture);
    EXPECT_EQ(codes.back(), kGesture);
    for (size_t i = 1; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], kUserChange);
    // The release must close the gesture on the parameter as well.
    EXPECT_FALSE(parameter.get()->isGestureActive());
}

TEST_F(GainRotary, WhileDraggingMessagesUpdateTheBoxButNotTheKnob)
{
    parts.knob->mouseDown(mouseAt(*parts.knob, 18.0f, 15.0f));
    // Dragging 2 pixels down from index 69 moves the knob to 67, and the button is still held.
    parts.knob->mouseDrag(mouseAt(*parts.knob, 18.0f, 17.0f));
    EXPECT_EQ(parts.knob->getValue(), 67.0);
    // A host change during the drag is shown in the box (index 30), but the knob keeps the user's
    // position.
    parameter.get()->setValueObject(domain.getValues()[30], kCauseHost, false, true);
    drainMessageQueue();
    EXPECT_EQ(parts.valueBox->getText(), "-23.5 dB");
    EXPECT_EQ(parts.knob->getValue(), 67.0);
    parts.knob->mouseUp(mouseAt(*parts.knob, 18.0f, 17.0f));
    drainMessageQueue();

    // Once the button is released, host changes move the knob again.
    parameter.get()->setValueObject(domain.getValues()[40], kCauseHost, false, true);
    drainMessageQueue();
    EXPECT_EQ(parts.knob->getValue(), 40.0) << "after the release the knob follows again";
}

namespace
{
// The blob behind the value box and the knob, drawn by the control itself (children left out).
juce::Image paintRotaryBackground(ZylParamRotary& control)
{
    // The image is cleared on creation, so pixels the control leaves unpainted compare equal.
    juce::Image image(juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
    juce::Graphics g(image);
    // Calling paint directly draws only the control, not its children.
    control.paint(g);
    return image;
}
} // namespace

TEST_F(GainRotary, BindingAgainDrawsTheSameBackground)
{
    // The preferred size gives a non-empty image, so the comparison covers real pixels.
    control.setSize(control.getPreferredWidth(), control.getPreferredHeight());
    const auto once = paintRotaryBackground(control);
    // Repeated unbinding and rebinding must not pile up or shift anything the background draws.
    for (int i = 0; i < 20; ++i)
    {
        control.setParameter(nullptr);
        control.setParameter(parameter.get());
    }
    const auto again = paintRotaryBackground(control);
    int differing = 0;
    for (int y = 0; y < once.getHeight(); ++y)
        for (int x = 0; x < once.getWidth(); ++x)
            differing += once.getPixelAt(x, y) != again.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Going by these cases, the drag length is one pixel per step with a floor of 50: 78 values give
// 77 pixels, while 5 or 26 values give 50.
TEST(RotaryControl, KnobRangeAndDragLengthFollowTheListSize)
{
    struct Case
    {
        int values;
        int dragPixels;
    };
    for (const auto& c : { Case { 5, 50 }, Case { 26, 50 }, Case { 78, 77 }, Case { 101, 100 } })
    {
        SCOPED_TRACE(c.values);
        WidgetDomain domain(kControlRotary, WidgetDomain::numbered(c.values));
        BoundParameter parameter(domain);
        ZylParamRotary control(nullptr);
        control.setParameter(parameter.get());
        RotaryParts parts(control);
        EXPECT_EQ(parts.knob->getMinimum(), 0.0);
        EXPECT_EQ(parts.knob->getMaximum(), c.values - 1.0);
        EXPECT_EQ(parts.knob->getInterval(), 1.0);

        // A full-length drag upwards must reach the last index from wherever the knob starts.
        dragKnob(*parts.knob, static_cast<float>(-c.dragPixels));
        EXPECT_EQ(parameter.get()->getIndex(), c.values - 1) << "the whole range in one drag";
        dragKnob(*parts.knob, static_cast<float>(c.dragPixels) / 2.0f);
        // Half the drag back lands near the middle index; the tolerance of 1 allows for rounding
        // to a whole step.
        EXPECT_NEAR(parameter.get()->getIndex(), (c.values - 1) / 2, 1);
    }
}

TEST(RotaryControl, LayoutByStyleAndModulation)
{
    struct Case
    {
        int style;
        bool modulated;
        juce::Rectangle<int> label, wheel, valueBox, knob;
        int width;
    };
    // Styles 1 and 4 give the same layout. Style 2 puts the label on the row, to the left.
    // Modulation inserts its 18-pixel-wide button at x 19, which moves the box and knob right and
    // widens 91 to 109.
    const Case cases[] = {
        { 1, false, { -5, 26, 65, 19 }, { 0, 7, 19, 19 }, { 19, 7, 40, 19 }, { 54, 9, 37, 31 }, 91 },
        { 1, true, { -5, 26, 65, 19 }, { 0, 7, 19, 19 }, { 37, 7, 40, 19 }, { 72, 9, 37, 31 }, 109 },
        { 2, false, { 0, 7, 65, 19 }, { 71, 7, 19, 19 }, { 90, 7, 40, 19 }, { 125, 9, 37, 31 }, 162 },
        { 4, false, { -5, 26, 65, 19 }, { 0, 7, 19, 19 }, { 19, 7, 40, 19 }, { 54, 9, 37, 31 }, 91 },
    };
    WidgetDomain domain(kControlRotary, WidgetDomain::numbered(5));
    WidgetDomain sources(kControlCombo, { L"Off", L"LFO" });
    BoundParameter plain(domain), modulated(domain), source(sources);
    // Only this parameter has a modulation source, so only its control shows the modulation
    // button.
    modulated.get()->setModulationParameter(source.get());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        ZylParamRotary control(nullptr);
        control.setLayoutStyle(c.style);
        control.setParameter(c.modulated ? modulated.get() : plain.get());
        EXPECT_EQ(control.getPreferredWidth(), c.width);
        EXPECT_EQ(control.getPreferredHeight(), 44);
        control.setSize(c.width, 44);
        // resized is called directly, so the bounds are checked right after layout.
        control.resized();
        RotaryParts parts(control);
        EXPECT_EQ(parts.label->getBounds(), c.label);
        EXPECT_EQ(parts.wheel->getBounds(), c.wheel);
        EXPECT_EQ(parts.valueBox->getBounds(), c.valueBox);
        EXPECT_EQ(parts.knob->getBounds(), c.knob);
        EXPECT_EQ(parts.modulation->isVisible(), c.modulated);
        if (c.modulated)
        {
            EXPECT_EQ(parts.modulation->getBounds(), juce::Rectangle<int>(19, 7, 19, 19));
        }
        // The label is right-aligned only in style 2.
        const auto justification = c.style == 2 ? juce::Justification::right
                                                : juce::Justification::centred;
        EXPECT_TRUE(parts.label->getJustificationType() == justification);
    }
}

TEST(RotaryControl, ModulationDisablesHandEditingAndAStaleKnobChangesNothing)
{
    WidgetDomain domain(kControlRotary, WidgetDomain::numbered(5));
    WidgetDomain sources(kControlCombo, { L"Off", L"LFO" });
    BoundParameter parameter(domain), source(sources);
    parameter.get()->setModulationParameter(source.get());
    ZylParamRotary control(nullptr);
    control.setParameter(parameter.get());
    RotaryParts parts(control);

    // Choosing the second source value turns modulation on: the toggle is lit and every
    // hand-editing widget is disabled.
    source.get()->setValueObject(sources.value(1), kCauseUser, false, true);
    drainMessageQueue();
    EXPECT_TRUE(parts.modulation->getToggleState());
    for (juce::Component* widget : { static_cast<juce::Component*>(parts.wheel),
                                     static_cast<juce::Component*>(parts.valueBox),
                                     static_cast<juce::Component*>(parts.knob) })
        EXPECT_FALSE(widget->isEnabled()) << widget->getName();
    // Going back to the first source value enables the widgets again.
    source.get()->setValueObject(sources.value(0), kCauseUser, false, true);
    drainMessageQueue();
    EXPECT_TRUE(parts.knob->isEnabled());

    // The knob stands on the last of five places when the list shrinks to three; its change
    // is handled before the control hears of the rebuild.
    parts.knob->setValue(4.0, juce::dontSendNotification);
    parameter.codes();
    // The domain shrinks to 3 values, so knob position 4 is now past the last index, 2.
    domain.rebuildWith(WidgetDomain::numbered(3));
    ZylDebugCapture capture;
    // The stale knob value is handled directly: the control logs the overflow, sends no user
    // change and leaves the index at 0, and the knob's maximum already follows the new list.
    control.sliderValueChanged(parts.knob);
    EXPECT_TRUE(capture.contains("ZylParamRotary parameter index overflow - change message too old?"));
    EXPECT_EQ(parameter.userChanges(), 0u);
    EXPECT_EQ(parameter.get()->getIndex(), 0);
    EXPECT_EQ(parts.knob->getMaximum(), 2.0);
}

TEST(RotaryControl, UnboundKnobDoesNothing)
{
    ZylParamRotary control(nullptr);
    RotaryParts parts(control);
    // Without a parameter the knob is disabled, and the width is that of style 1 without
    // modulation.
    EXPECT_FALSE(parts.knob->isEnabled());
    EXPECT_EQ(control.getPreferredWidth(), 91);
    // Every input path is exercised unbound: typed text, drag start, value change and a wheel
    // click must leave the control unbound.
    parts.valueBox->setText("3", juce::sendNotificationSync);
    control.sliderDragStarted(parts.knob);
    control.sliderValueChanged(parts.knob);
    click(*parts.wheel);
    EXPECT_EQ(control.getParameter(), nullptr);
}
