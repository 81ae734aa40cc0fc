#include "ui/ZylTooltipHost.h"

#include "ui/ZylGuiHelpers.h"

namespace
{
// A tooltip window that has the program's windows repaint the place it uncovers when it hides,
// so that its picture does not stay on screen while the pointer is away.
class TipWindow : public juce::TooltipWindow
{
public:
    void visibilityChanged() override
    {
        juce::TooltipWindow::visibilityChanged();
        if (isVisible())
            return;
        // Off the desktop by now, the window still has the bounds it had on screen.
        repaintProgramWindowsLater(getScreenBounds(), this);
    }
};
} // namespace

ZylTooltipHost::ZylTooltipHost(juce::Component& treeToWatch, int rest, Clock clockToUse)
    : tree(treeToWatch),
      restMs(rest),
      clock(clockToUse ? std::move(clockToUse) : Clock([] { return juce::Time::getMillisecondCounter(); }))
{
    tree.addMouseListener(this, true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    userActed();
}

ZylTooltipHost::~ZylTooltipHost()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    tree.removeMouseListener(this);
    window.reset();
}

juce::TooltipWindow* ZylTooltipHost::getWindow() const noexcept
{
    return window.get();
}

void ZylTooltipHost::pointerRested()
{
    if (window == nullptr)
    {
        stopTimer();
        return;
    }
    if (window->isVisible() || juce::Component::getCurrentlyModalComponent() != nullptr)
    {
        restStart = clock();
        return;
    }
    stopTimer();
    window.reset();
}

void ZylTooltipHost::check()
{
    if (window == nullptr)
    {
        stopTimer();
        return;
    }
    // Only while a tip shows is the display asked where the pointer is.
    if (window->isVisible())
        pointerAt(juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    if (clock() - restStart >= static_cast<juce::uint32>(restMs))
        pointerRested();
}

void ZylTooltipHost::pointerAt(juce::Point<float> screenPosition)
{
    if (window == nullptr || !window->isVisible() || isOverProgramWindow(screenPosition))
        return;
    window->hideTip();
    // The exit JUCE missed: its tooltip timer would otherwise show the last control's tip again,
    // and that control would still see the pointer over it.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    if (source.isDragging() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    if (auto* under = source.getComponentUnderMouse())
        if (auto* peer = under->getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                   peer->globalToLocal(screenPosition),
                                   juce::ModifierKeys::currentModifiers,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation,
                                   juce::Time::currentTimeMillis());
}

bool ZylTooltipHost::isOverProgramWindow(juce::Point<float> screenPosition) const
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* shown = desktop.getComponent(i);
        if (shown != nullptr && shown != window.get() && shown->isShowing()
            && shown->getScreenBounds().toFloat().contains(screenPosition))
            return true;
    }
    return false;
}

void ZylTooltipHost::userActed()
{
    if (window == nullptr)
        window = std::make_unique<TipWindow>();
    restStart = clock();
    if (!isTimerRunning())
        startTimer(kCheckMs);
}

void ZylTooltipHost::timerCallback()
{
    check();
}

void ZylTooltipHost::mouseMove(const juce::MouseEvent&) { userActed(); }
void ZylTooltipHost::mouseEnter(const juce::MouseEvent&) { userActed(); }
void ZylTooltipHost::mouseExit(const juce::MouseEvent&) { userActed(); }
void ZylTooltipHost::mouseDown(const juce::MouseEvent&) { userActed(); }
void ZylTooltipHost::mouseDrag(const juce::MouseEvent&) { userActed(); }
void ZylTooltipHost::mouseUp(const juce::MouseEvent&) { userActed(); }
void ZylTooltipHost::mouseDoubleClick(const juce::MouseEvent&) { userActed(); }
void ZylTooltipHost::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) { userActed(); }
void ZylTooltipHost::mouseMagnify(const juce::MouseEvent&, float) { userActed(); }
void ZylTooltipHost::globalFocusChanged(juce::Component*) { userActed(); }
