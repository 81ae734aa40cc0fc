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

// Runs window's modal loop with the keyboard focus in field, which selects its text as it takes
// the focus: what the user types at once replaces that text. The display gives the window the
// focus once it shows (a window manager may do so later still), and the window then keeps it
// (a chooser box does) or hands it to the first of its children in its focus order (a box's
// buttons, a chooser's file list). So the window takes none itself, and the field and each of
// its parents below the window are put first: the field gets it again.
int runModalLoopTypingInto(juce::Component& window, juce::TextEditor* field)
{
    if (field != nullptr)
        window.setWantsKeyboardFocus(false);
    for (juce::Component* c = field; c != nullptr && c != &window; c = c->getParentComponent())
        c->setExplicitFocusOrder(1);
    window.enterModalState(true);
    if (field != nullptr)
        field->grabKeyboardFocus();
    return window.runModalLoop();
}

// The extension a save chooser gives a name typed without one: that of its first pattern when
// the pattern is one ("*.fxb" gives ".fxb"), else none.
juce::String extensionOfPatterns(const juce::String& patterns)
{
    const auto first = juce::StringArray::fromTokens(patterns, ";,", "\"'")[0].trim();
    const auto extension = first.fromFirstOccurrenceOf("*", false, false);
    if (!first.startsWith("*.") || extension.length() < 2 || extension.containsAnyOf("*?"))
        return {};
    return extension;
}

// name with extension added when it has none (nor is a folder, where a save cannot go).
juce::File withExtension(const juce::File& name, const juce::String& extension)
{
    if (extension.isEmpty() || name.getFileName().isEmpty() || name.getFileExtension().isNotEmpty()
        || name.isDirectory())
        return name;
    return name.getSiblingFile(name.getFileName() + extension);
}

// The framework's own chooser box, as the program's other boxes behave:
// - a close request (the title bar's close button, Alt+F4) cancels it, where the plain box
//   ignores one and stays open and modal; so does Escape wherever its keyboard focus is,
//   also in the file-name field, which would keep the key;
// - in a save chooser, a name typed with no extension gets the chooser's as the name is
//   confirmed (Return, the Save button), before the box asks about replacing the file: the
//   question is about the file that is written.
class ChooserBox : public juce::FileChooserDialogBox
{
public:
    ChooserBox(const juce::String& title, juce::FileBrowserComponent& browserToShow, bool warn,
               const juce::String& extensionForNames)
        : juce::FileChooserDialogBox(title, {}, browserToShow, warn,
                                     browserToShow.findColour(juce::AlertWindow::backgroundColourId)),
          browser(browserToShow), extension(extensionForNames)
    {
        for (auto* child : browser.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
                field = editor;
        if (field != nullptr)
            field->onEscapeKey = [this] { cancel(); };
        // Return in the field and the Save button both confirm through the box's OK button.
        if (field != nullptr && browser.isSaveMode() && extension.isNotEmpty())
            if (auto* ok = findButton(*this, browser.getActionVerb()))
                ok->onClick = [this, confirm = ok->onClick] {
                    giveNameTheExtension();
                    if (confirm)
                        confirm();
                };
    }

    ~ChooserBox() override
    {
        if (field != nullptr)
            field->onEscapeKey = nullptr;
    }

    // The file-name field (null when the browser has none).
    juce::TextEditor* getFileNameField() const { return field; }

    void userTriedToCloseWindow() override { cancel(); }

    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress(juce::KeyPress::escapeKey))
        {
            cancel();
            return true;
        }
        return juce::FileChooserDialogBox::keyPressed(key);
    }

private:
    // As Cancel does: a hidden box ends its modal loop with nothing chosen.
    void cancel() { setVisible(false); }

    void giveNameTheExtension()
    {
        const auto typed = field->getText();
        if (typed.isEmpty())
            return;
        const auto file = browser.getRoot().getChildFile(typed);
        const auto named = withExtension(file, extension);
        if (named != file)
            field->setText(typed + extension, juce::sendNotification);
    }

    static juce::Button* findButton(juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            auto* button = dynamic_cast<juce::Button*>(child);
            if (button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* found = findButton(*child, text))
                return found;
        }
        return nullptr;
    }

    juce::FileBrowserComponent& browser;
    const juce::String extension;
    juce::TextEditor* field = nullptr;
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
    // What the user types at once goes into the field, replacing the old text (the box itself
    // would hand its focus to its first button). The box's field passes Escape and Return on to
    // the box, whose buttons take them.
    if (runModalLoopTypingInto(window, window.getTextEditor(prompt.editorName)) == 0)
        return false;
    text = window.getTextEditorContents(prompt.editorName);
    return true;
}

bool ZylJuceUiSeam::chooseFile(const FileRequest& request, juce::File& chosen)
{
    const ModalScope scope;
    const auto extension = request.save ? extensionOfPatterns(request.patterns) : juce::String();
    // The platform's own chooser (zenity or kdialog on Linux, the system's elsewhere) takes its
    // window's close itself. Some of them write a name typed without an extension as it is: it
    // gets the chooser's here, and when that names a file that exists (the chooser asked about
    // another one, if at all), the user is asked; declined, the chooser opens again at it.
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        auto start = request.initialFile;
        for (;;)
        {
            juce::FileChooser chooser(request.title, start, request.patterns, true);
            const bool picked = request.save
                                    ? chooser.browseForFileToSave(request.warnAboutOverwriting)
                                    : chooser.browseForFileToOpen();
            if (!picked)
                return false;
            const auto result = chooser.getResult();
            const auto named = withExtension(result, extension);
            if (named == result || !request.warnAboutOverwriting || !named.existsAsFile()
                || showOkCancelBox(juce::MessageBoxIconType::WarningIcon, "File already exists",
                                   "There's already a file called: " + named.getFullPathName()
                                       + "\n\nAre you sure you want to overwrite it?",
                                   "Overwrite", "Cancel", nullptr))
            {
                chosen = named;
                return true;
            }
            start = named;
        }
    }

    // Otherwise the framework's own box, with the flags and filter juce::FileChooser gives it.
    // The browser starts in the folder and the name goes into its field here: given the file,
    // the browser would select it in its list once the folder has been read, which puts the
    // name back into the field over what the user may have typed by then.
    const bool warn = request.save && request.warnAboutOverwriting;
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (request.save ? juce::FileBrowserComponent::saveMode
                                      : juce::FileBrowserComponent::openMode)
                      | (warn ? juce::FileBrowserComponent::warnAboutOverwriting : 0);
    const juce::WildcardFileFilter filter(
        request.patterns.containsNonWhitespaceChars() ? request.patterns : juce::String("*"), {}, {});
    const auto& initial = request.initialFile;
    const bool startsAtFile = initial != juce::File() && !initial.isDirectory();
    juce::FileBrowserComponent browser(flags, startsAtFile ? initial.getParentDirectory() : initial,
                                       &filter, nullptr);
    ChooserBox box(request.title, browser, warn, extension);
    auto* field = box.getFileNameField();
    if (field != nullptr && startsAtFile)
        field->setText(initial.getFileName(), juce::sendNotification);
    box.centreWithDefaultSize(nullptr);
    const bool picked = runModalLoopTypingInto(box, field) != 0;
    box.setVisible(false);
    if (!picked || browser.getNumSelectedFiles() == 0)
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
