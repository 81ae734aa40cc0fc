#include "ui/ZylJuceUiSeam.h"

#include "ui/ZylGuiHelpers.h"

#include <memory>

namespace
{
// A box or dialog the seam shows is bracketed by this (see repaintProgramWindowsNow): the
// dismissed menu that opened it is painted over before its modal loop starts, and the box itself
// once it has closed and left the screen (the box is made after the scope, so it is gone by the
// time the scope ends). The pointer then finds what lies under it again: the window it rests on
// hears it arrive, as it would after a move, though it was blocked by the box when the box left
// (so a space view hovers its cell at once).
struct ModalScope
{
    ModalScope()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        repaintProgramWindowsNow();
    }
    ~ModalScope()
    {
        repaintProgramWindowsNow();
        juce::Desktop::getInstance().getMainMouseSource().triggerFakeMove();
    }

    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// The framework's own chooser box, which takes a close request (the title bar's close button,
// Alt+F4) as Cancel, like every other box of the program; the plain box ignores one and stays
// open and modal.
class ClosableChooserBox : public juce::FileChooserDialogBox
{
public:
    using juce::FileChooserDialogBox::FileChooserDialogBox;

    // As Cancel does: a hidden box ends its modal loop with nothing chosen.
    void userTriedToCloseWindow() override { setVisible(false); }
};
} // namespace

bool ZylJuceUiSeam::openUrl(const juce::String& address)
{
    return juce::URL(address).launchInDefaultBrowser();
}

void ZylJuceUiSeam::showMessageBox(juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& message, const juce::String& buttonText,
                                   juce::Component* associated)
{
    const ModalScope scope;
    juce::AlertWindow::showMessageBox(icon, title, message, buttonText, associated);
}

bool ZylJuceUiSeam::showOkCancelBox(juce::MessageBoxIconType icon, const juce::String& title,
                                    const juce::String& message, const juce::String& okText,
                                    const juce::String& cancelText, juce::Component* associated)
{
    const ModalScope scope;
    // Made here rather than by JUCE's showOkCancelBox, which also gives each button the first
    // letter of its text as a shortcut: the texts begin with blanks, so the space bar, which
    // plays the grid, would answer "Yes" (its release alone, when it was down as the box
    // opened). Return confirms and Escape cancels, as before.
    juce::AlertWindow window(title, message, icon, associated);
    window.addButton(okText, 1, juce::KeyPress(juce::KeyPress::returnKey));
    window.addButton(cancelText, 0, juce::KeyPress(juce::KeyPress::escapeKey));
    return window.runModalLoop() != 0;
}

bool ZylJuceUiSeam::promptText(const TextPrompt& prompt, juce::String& text)
{
    const ModalScope scope;
    juce::AlertWindow window(prompt.title, prompt.message, juce::MessageBoxIconType::NoIcon);
    window.addTextEditor(prompt.editorName, text, juce::String());
    window.addButton(prompt.okText, 1, juce::KeyPress(juce::KeyPress::returnKey));
    window.addButton(prompt.cancelText, 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // What the user types at once goes into the field, replacing the old text, which the field
    // selects as it takes the focus. The box itself would hand its focus to the first of its
    // buttons, which come first in its focus order; put first as well, the field (above them)
    // comes first, also when a window manager gives the box the focus later.
    auto* editor = window.getTextEditor(prompt.editorName);
    if (editor != nullptr)
        editor->setExplicitFocusOrder(1);
    window.enterModalState(true);
    if (editor != nullptr)
        editor->grabKeyboardFocus();
    if (window.runModalLoop() == 0)
        return false;
    text = window.getTextEditorContents(prompt.editorName);
    return true;
}

bool ZylJuceUiSeam::chooseFile(const FileRequest& request, juce::File& chosen)
{
    const ModalScope scope;
    // The platform's own chooser (zenity or kdialog on Linux, the system's elsewhere) takes its
    // window's close itself.
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        juce::FileChooser chooser(request.title, request.initialFile, request.patterns, true);
        const bool picked = request.save ? chooser.browseForFileToSave(request.warnAboutOverwriting)
                                         : chooser.browseForFileToOpen();
        if (!picked)
            return false;
        chosen = chooser.getResult();
        return true;
    }

    // Otherwise the framework's own box, with the flags and filter juce::FileChooser gives it.
    const bool warn = request.save && request.warnAboutOverwriting;
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (request.save ? juce::FileBrowserComponent::saveMode
                                      : juce::FileBrowserComponent::openMode)
                      | (warn ? juce::FileBrowserComponent::warnAboutOverwriting : 0);
    const juce::WildcardFileFilter filter(
        request.patterns.containsNonWhitespaceChars() ? request.patterns : juce::String("*"), {}, {});
    juce::FileBrowserComponent browser(flags, request.initialFile, &filter, nullptr);
    ClosableChooserBox box(request.title, {}, browser, warn,
                           browser.findColour(juce::AlertWindow::backgroundColourId));
    if (!box.show() || browser.getNumSelectedFiles() == 0)
        return false;
    chosen = browser.getSelectedFile(0);
    return true;
}

int ZylJuceUiSeam::runModalDialog(const DialogRequest& request)
{
    const ModalScope scope;
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = request.title;
    options.dialogBackgroundColour = request.background;
    if (request.contentOwned)
        options.content.setOwned(request.content);
    else
        options.content.setNonOwned(request.content);
    options.componentToCentreAround = request.centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    // JUCE sizes the window around the content with its own title bar and border, then
    // switches to the native title bar and stretches the content over the whole window: the
    // size asked for is set again once the window exists.
    const int width = request.content != nullptr ? request.content->getWidth() : 0;
    const int height = request.content != nullptr ? request.content->getHeight() : 0;

    // The window is freed once its loop has ended; the content goes with it only when owned.
    std::unique_ptr<juce::DialogWindow> window(options.create());
    if (window == nullptr)
        return 0;
    if (width > 0 && height > 0)
    {
        window->setContentComponentSize(width, height);
        window->centreAroundComponent(request.centreAround, window->getWidth(),
                                      window->getHeight());
    }
    return window->runModalLoop();
}
