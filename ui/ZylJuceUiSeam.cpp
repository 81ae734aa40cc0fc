#include "ui/ZylJuceUiSeam.h"

#include "ui/ZylChildProcessWindows.h"
#include "ui/ZylGuiHelpers.h"

#include <algorithm>
#include <memory>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <unistd.h>
#endif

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

// name as a save writes it: with extension added unless the name ends in it (in any case) after
// at least one character of its own. A dot elsewhere is no extension ("Pad v1.2" gets ".fxp"),
// nor is another one ("bank.fxb" saved as a preset gets ".fxp"): a file the chooser's
// counterpart would not list is never written. A folder, where a save cannot go, stays as it is.
juce::File withExtension(const juce::File& name, const juce::String& extension)
{
    const auto fileName = name.getFileName();
    if (extension.isEmpty() || fileName.isEmpty() || name.isDirectory()
        || (fileName.length() > extension.length() && fileName.endsWithIgnoreCase(extension)))
        return name;
    return name.getSiblingFile(fileName + extension);
}

// Whether a file chooser is open: one at a time. A second one asked for meanwhile (a command
// that reached the program past the blocked window) is not opened.
bool chooserOpen = false;

// The program's window the platform's chooser belongs to: that of the component whose command
// asked for it. Which window is active as the command runs says nothing of it (a box or another
// window of the program may be, or none while the window manager hands the focus on); only a
// request that names no component falls back on the active one, else the first one shown.
juce::Component* ownerWindow(const ZylUiSeam::FileRequest& request)
{
    if (request.owner != nullptr)
        if (auto* top = request.owner->getTopLevelComponent(); top->isOnDesktop())
            return top;
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        return active;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow(i);
            window->isOnDesktop() && window->isVisible())
            return window;
    return nullptr;
}

// Whether the platform's save chooser itself asks before a file it returns is replaced. On Linux
// the framework runs kdialog in a KDE session (KDE_FULL_SESSION=true) or where zenity is missing,
// and zenity otherwise (juce_linux_FileChooser.cpp): zenity asks only when told to, which the
// program does not do, but kdialog always asks.
#if JUCE_LINUX || JUCE_BSD
bool isProgramOnPath(const char* name)
{
    const auto path = juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}),
                                                    ":", "");
    return std::any_of(path.begin(), path.end(), [name](const juce::String& folder) {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(folder).getChildFile(name);
        return folder.isNotEmpty() && file.existsAsFile()
               && access(file.getFullPathName().toRawUTF8(), X_OK) == 0;
    });
}

bool platformChooserAsksBeforeReplacing()
{
    return isProgramOnPath("kdialog")
           && (juce::SystemStats::getEnvironmentVariable("KDE_FULL_SESSION", {}).equalsIgnoreCase("true")
               || !isProgramOnPath("zenity"));
}
#else
bool platformChooserAsksBeforeReplacing()
{
    return false;
}
#endif

// While the platform's chooser, a program of its own, is open: a modal component of no window,
// so that the program's windows take no input, as under the framework's chooser box. A click
// on them brings the chooser to the front.
class ChooserBlocker : public juce::Component
{
public:
    explicit ChooserBlocker(const ZylChildProcessWindows& chooserWindows) : windows(chooserWindows)
    {
        enterModalState(false);
    }
    ~ChooserBlocker() override { exitModalState(0); }

    void inputAttemptWhenModal() override { windows.bringToFront(); }

private:
    const ZylChildProcessWindows& windows;
};

// Runs the platform's chooser for request, starting at start, and waits for it while the
// program's windows go on painting. zenity asks nothing before a file is replaced (the caller
// asks about the file it writes). false when cancelled, and when the program is asked to
// quit meanwhile (a close request to its window): the chooser is then closed at once and the
// program goes on to quit, as under the framework's box, rather than wait for the chooser.
bool runPlatformChooser(const ZylUiSeam::FileRequest& request, const juce::File& start,
                        juce::File& result)
{
    juce::FileChooser chooser(request.title, start, request.patterns, true);
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (request.save ? juce::FileBrowserComponent::saveMode
                                      : juce::FileBrowserComponent::openMode);
    const juce::Component::SafePointer<juce::Component> owner(ownerWindow(request));
    // Taken before the chooser starts: windows of processes started earlier are not its own.
    const ZylChildProcessWindows chooserWindows;
    const ChooserBlocker blocker(chooserWindows);
    bool finished = false;
    chooser.launchAsync(flags, [&finished, &result](const juce::FileChooser& done) {
        finished = true;
        result = done.getResult();
    });
    // The chooser is tied to the program's window once it shows (looked for every 0.1 s; the
    // window manager then keeps it above the window and gives it the window's focus), and any
    // window it opens later is looked for every half second.
    int found = 0;
    for (int pass = 0; !finished; ++pass)
    {
        if (owner != nullptr && pass % (found == 0 ? 5 : 25) == 0)
            found = chooserWindows.keepAbove(*owner);
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(20))
            return false; // the chooser ends with the juce::FileChooser
    }
    return result != juce::File();
}

// The framework's own chooser box, as the program's other boxes behave:
// - a close request (the title bar's close button, Alt+F4) cancels it, where the plain box
//   ignores one and stays open and modal; so does Escape wherever its keyboard focus is: every
//   component inside the box, and each one added later (the editor that the folder box makes
//   when its text is edited), hands the key to the box before it could take it itself (the
//   file-name field and that editor would keep it);
// - in a save chooser, a name that does not end in the chooser's extension gets it as the name
//   is confirmed (Return, the Save button), before the box asks about replacing the file: the
//   question is about the file that is written.
class ChooserBox : public juce::FileChooserDialogBox,
                   private juce::KeyListener,
                   private juce::ComponentListener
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
        // Return in the field and the Save button both confirm through the box's OK button.
        if (field != nullptr && browser.isSaveMode() && extension.isNotEmpty())
            if (auto* ok = findButton(*this, browser.getActionVerb()))
                ok->onClick = [this, confirm = ok->onClick] {
                    giveNameTheExtension();
                    // A folder of that name is no file to replace: the framework's question
                    // would offer to overwrite it, then pick nothing. It goes to the save,
                    // which refuses it with its box.
                    if (field->getText().isNotEmpty() && browser.getSelectedFile(0).isDirectory())
                        exitModalState(1);
                    else if (confirm)
                        confirm();
                };
        hearKeysOf(*this);
    }

    ~ChooserBox() override
    {
        for (auto& component : heard)
            if (component != nullptr)
            {
                component->removeKeyListener(this);
                component->removeComponentListener(this);
            }
    }

    // The file-name field (null when the browser has none).
    juce::TextEditor* getFileNameField() const { return field; }

    void userTriedToCloseWindow() override { cancel(); }

private:
    // As Cancel does: a hidden box ends its modal loop with nothing chosen.
    void cancel() { setVisible(false); }

    void hearKeysOf(juce::Component& component)
    {
        if (std::none_of(heard.begin(), heard.end(),
                         [&component](const auto& c) { return c == &component; }))
        {
            component.addKeyListener(this);
            component.addComponentListener(this);
            heard.emplace_back(&component);
        }
        for (auto* child : component.getChildren())
            hearKeysOf(*child);
    }

    using juce::FileChooserDialogBox::keyPressed;

    // A component's key listeners hear a key before the component itself.
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        if (key != juce::KeyPress(juce::KeyPress::escapeKey))
            return false;
        cancel();
        return true;
    }

    void componentChildrenChanged(juce::Component& component) override { hearKeysOf(component); }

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
    // Every component whose keys the box hears (those deleted meanwhile read as null).
    std::vector<juce::Component::SafePointer<juce::Component>> heard;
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

void ZylJuceUiSeam::showMessageBoxThen(juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message, const juce::String& buttonText,
                                       juce::Component* associated, std::function<void()> onClosed)
{
    // As a ModalScope does, in two halves: before the box shows, and once it has gone.
    juce::PopupMenu::dismissAllActiveMenus();
    repaintProgramWindowsNow();
    const auto options = juce::MessageBoxOptions()
                             .withIconType(icon)
                             .withTitle(title)
                             .withMessage(message)
                             .withButton(buttonText)
                             .withAssociatedComponent(associated);
    juce::AlertWindow::showAsync(options, [onClosed = std::move(onClosed)](int) {
        repaintProgramWindowsNow();
        juce::Desktop::getInstance().getMainMouseSource().triggerFakeMove();
        if (onClosed)
            onClosed();
    });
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
    if (chooserOpen)
        return false;
    const juce::ScopedValueSetter<bool> open(chooserOpen, true);
    const ModalScope scope;
    const auto extension = request.save ? extensionOfPatterns(request.patterns) : juce::String();
    // The platform's own chooser (zenity or kdialog on Linux, the system's elsewhere) writes a
    // name as it is typed: it gets the chooser's extension here, and when the file that names
    // exists the user is asked here, once, about that file (zenity itself asks nothing, since it
    // would ask about the name typed; kdialog cannot be kept from asking about the file it
    // returns, so that very file is not asked about again); declined, the chooser opens again
    // at it.
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        const bool chooserAsks = platformChooserAsksBeforeReplacing();
        auto start = request.initialFile;
        for (;;)
        {
            juce::File result;
            if (!runPlatformChooser(request, start, result))
                return false;
            const auto named = withExtension(result, extension);
            if (!request.save || !request.warnAboutOverwriting || !named.existsAsFile()
                || (chooserAsks && named == result)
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
    if (!picked)
        return false;
    // The browser counts a folder named in a save as nothing chosen.
    if (browser.getNumSelectedFiles() == 0 && !(request.save && browser.getSelectedFile(0).isDirectory()))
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
