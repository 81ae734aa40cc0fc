#include "tests/TestHelpers.h"
#include "tests/ui/ZylFakeUiSeam.h"
#include "tests/ui/ZylX11TestWindows.h"
#include "ui/ZylGuiHelpers.h"
#include "ui/ZylJuceUiSeam.h"
#include "ui/ZylUiSeam.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

TEST(ZylUiSeam, ScopedSeamIsCurrentUntilItEndsAndModalDialogsGoThroughIt)
{
    auto* juceSeam = &ZylUiSeam::get();
    {
        ZylFakeUiSeam fake;
        ZylScopedUiSeam installed(fake);
        EXPECT_EQ(&ZylUiSeam::get(), &fake);
        {
            ZylFakeUiSeam inner;
            ZylScopedUiSeam nested(inner);
            EXPECT_EQ(&ZylUiSeam::get(), &inner);
        }
        EXPECT_EQ(&ZylUiSeam::get(), &fake);

        juce::Component content;
        fake.onModalDialog = [&content](const ZylUiSeam::DialogRequest& request) {
            EXPECT_EQ(request.content, &content);
            return 7;
        };
        EXPECT_EQ(showModalDialog("Midi Settings", &content, nullptr), 7);
        const auto dialogs = fake.callsOf(ZylFakeUiSeam::Kind::modalDialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].title, "Midi Settings");
        EXPECT_FALSE(dialogs[0].dialog.contentOwned);
        EXPECT_EQ(dialogs[0].dialog.background, juce::Colours::lightgrey);
    }
    EXPECT_EQ(&ZylUiSeam::get(), juceSeam);
}

TEST(ZylUiSeam, FakeAnswersFromItsQueuesAndCancelsWhenTheyAreEmpty)
{
    ZylFakeUiSeam fake;
    fake.okCancelAnswers = { true };
    fake.promptAnswers = { "Warm pad" };
    fake.fileAnswers = { juce::File("/tmp/bank.fxb") };

    auto& seam = static_cast<ZylUiSeam&>(fake);
    const auto icon = juce::MessageBoxIconType::WarningIcon;
    EXPECT_TRUE(seam.showOkCancelBox(icon, "Warning", "Sure?", "Yes", "No", nullptr));
    EXPECT_FALSE(seam.showOkCancelBox(icon, "Warning", "Sure?", "Yes", "No", nullptr));

    ZylUiSeam::TextPrompt prompt{ "Rename preset", "New preset name:", "programName" };
    juce::String name = "Init";
    EXPECT_TRUE(seam.promptText(prompt, name));
    EXPECT_EQ(name, "Warm pad");
    EXPECT_FALSE(seam.promptText(prompt, name));
    EXPECT_EQ(name, "Warm pad");

    ZylUiSeam::FileRequest request{ "Load Preset Bank (*.fxb)", {}, "*.fxb" };
    juce::File chosen;
    EXPECT_TRUE(seam.chooseFile(request, chosen));
    EXPECT_EQ(chosen, juce::File("/tmp/bank.fxb"));
    EXPECT_FALSE(seam.chooseFile(request, chosen));

    seam.showMessageBox(icon, "Error", "Could not read from the specified file.", "OK", nullptr);
    EXPECT_TRUE(seam.openUrl("https://www.example.com/"));

    // An owned dialog content is deleted when the dialog ends.
    juce::Component::SafePointer<juce::Component> owned(new juce::Component());
    ZylUiSeam::DialogRequest dialog;
    dialog.title = "Audio Settings";
    dialog.content = owned.getComponent();
    dialog.contentOwned = true;
    EXPECT_EQ(seam.runModalDialog(dialog), 0);
    EXPECT_EQ(owned.getComponent(), nullptr);

    using Kind = ZylFakeUiSeam::Kind;
    const Kind expected[] = { Kind::okCancelBox, Kind::okCancelBox, Kind::textPrompt,
                              Kind::textPrompt,  Kind::fileChooser, Kind::fileChooser,
                              Kind::messageBox,  Kind::url,         Kind::modalDialog };
    ASSERT_EQ(fake.calls.size(), std::size(expected));
    for (size_t i = 0; i < fake.calls.size(); ++i)
        EXPECT_EQ(fake.calls[i].kind, expected[i]) << "call " << i;
    EXPECT_EQ(fake.calls[2].initialText, "Init");
    EXPECT_EQ(fake.calls[2].editorName, "programName");
    EXPECT_EQ(fake.calls[6].text, "Could not read from the specified file.");
    EXPECT_EQ(fake.openedUrls(), juce::StringArray("https://www.example.com/"));
}

// The JUCE seam's dialog window holds its content at the size asked for, with no room for a
// title bar of JUCE's own: the native one sits outside the window.
TEST(ZylJuceUiSeam, ModalDialogKeepsTheContentSizeItWasGiven)
{
    const juce::Point<int> sizes[] = { { 320, 470 }, { 570, 350 }, { 500, 320 } };
    for (const auto& size : sizes)
    {
        juce::Component content;
        content.setSize(size.x, size.y);
        juce::Rectangle<int> shownContent, shownWindow;
        juce::MessageManager::callAsync([&] {
            auto* window = juce::Component::getCurrentlyModalComponent();
            if (window == nullptr)
                return;
            shownContent = content.getBounds();
            shownWindow = window->getBounds();
            window->exitModalState(3);
        });
        ZylJuceUiSeam seam;
        ZylUiSeam::DialogRequest request;
        request.title = "Midi Settings";
        request.content = &content;
        EXPECT_EQ(seam.runModalDialog(request), 3);
        EXPECT_EQ(shownContent, juce::Rectangle<int>(size.x, size.y)) << size.toString();
        EXPECT_EQ(shownWindow.getWidth(), size.x) << size.toString();
        EXPECT_EQ(shownWindow.getHeight(), size.y) << size.toString();
    }
}

// The warning's buttons ("   Yes   ", "   No   ") answer Return and Escape, and no key of their
// texts: the space bar, which plays the grid, must never answer it (JUCE's own box would make
// the blank their texts begin with a shortcut of "Yes").
// A box that does not wait (the one after which the program ends): it is up and modal when the
// call returns, and onClosed comes once, from the message loop, when it has been closed.
TEST(ZylJuceUiSeam, ABoxThatDoesNotWaitTellsOnceWhenItIsClosed)
{
    ZylJuceUiSeam seam;
    int closed = 0;
    bool goneWhenClosed = false;
    seam.showMessageBoxThen(juce::MessageBoxIconType::WarningIcon, "Settings not saved", "Reason: none",
                            "OK", nullptr, [&] {
                                ++closed;
                                goneWhenClosed = juce::Component::getCurrentlyModalComponent() == nullptr;
                            });
    auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Settings not saved");
    EXPECT_EQ(closed, 0);
    static_cast<juce::Component*>(box)->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // Generous: a loaded machine may take long to deliver the callback.
    for (int i = 0; i < 3000 && closed == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(closed, 1) << "not told after 30 s";
    EXPECT_TRUE(goneWhenClosed);
    zyltest::drainMessageQueue();
    EXPECT_EQ(closed, 1);
}

TEST(ZylJuceUiSeam, AnOkCancelBoxAnswersReturnAndEscapeButNotTheSpaceBar)
{
    for (const bool confirm : { true, false })
    {
        std::vector<std::pair<juce::String, bool>> spaceShortcuts;
        juce::MessageManager::callAsync([&] {
            auto* window = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
            if (window == nullptr)
                return;
            for (int i = 0; i < window->getNumChildComponents(); ++i)
                if (auto* button = dynamic_cast<juce::Button*>(window->getChildComponent(i)))
                    spaceShortcuts.emplace_back(button->getButtonText(),
                                                button->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::spaceKey)));
            static_cast<juce::Component*>(window)->keyPressed(
                juce::KeyPress(confirm ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        });
        ZylJuceUiSeam seam;
        EXPECT_EQ(seam.showOkCancelBox(juce::MessageBoxIconType::WarningIcon, "Warning", "Sure? ",
                                       "   Yes   ", "   No   ", nullptr),
                  confirm);
        ASSERT_EQ(spaceShortcuts.size(), 2u);
        for (const auto& [text, space] : spaceShortcuts)
            EXPECT_FALSE(space) << text;
    }
}

// A name typed as soon as the prompt opens, each key handed on by the prompt's window as the
// display delivers it (once it has given the window the focus): the text field has the keyboard
// focus with its text selected, so the typed name replaces the old one, and Return takes it.
TEST(ZylJuceUiSeam, APromptTakesANameTypedAtOnce)
{
    juce::MessageManager::callAsync([] {
        // The keys come after what the prompt posted as it opened (its field's text arrives by
        // message).
        juce::MessageManager::callAsync([] {
            auto* window = juce::Component::getCurrentlyModalComponent();
            if (window == nullptr)
                return;
            if (auto* peer = window->getPeer())
            {
                // The display gives the window the keyboard focus once it shows.
                peer->handleFocusGain();
                for (const auto c : juce::String("Warm pad"))
                    peer->handleKeyPress(juce::KeyPress(static_cast<int>(c), {}, c));
                peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
            }
            // A prompt that the keys did not close is cancelled: a fault fails rather than hangs.
            juce::MessageManager::callAsync([] {
                if (auto* stillOpen = juce::Component::getCurrentlyModalComponent())
                    stillOpen->exitModalState(0);
            });
        });
    });
    ZylJuceUiSeam seam;
    const ZylUiSeam::TextPrompt prompt{ "Rename preset", "New preset name:", "programName" };
    juce::String name = "Init";
    EXPECT_TRUE(seam.promptText(prompt, name));
    EXPECT_EQ(name, juce::String("Warm pad"));
}

// A close request (the title bar's close button, Alt+F4), as the display hands it to a file
// chooser's window, cancels the chooser as it does every other box of the program.
TEST(ZylJuceUiSeam, ACloseRequestCancelsAFileChooser)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own chooser takes its window's close itself";
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    for (const bool save : { false, true })
    {
        SCOPED_TRACE(save ? "save" : "open");
        bool stayedOpen = false;
        juce::MessageManager::callAsync([&stayedOpen] {
            auto* box = juce::Component::getCurrentlyModalComponent();
            if (box == nullptr)
                return;
            if (auto* peer = box->getPeer())
                peer->handleUserClosingWindow();
            // A chooser the request did not close is cancelled: a fault fails rather than hangs.
            juce::MessageManager::callAsync([&stayedOpen] {
                if (auto* stillOpen = juce::Component::getCurrentlyModalComponent())
                {
                    stayedOpen = true;
                    stillOpen->exitModalState(0);
                }
            });
        });
        ZylJuceUiSeam seam;
        ZylUiSeam::FileRequest request{ "Load Preset (*.fxp)", folder, "*.fxp" };
        request.save = save;
        juce::File chosen;
        EXPECT_FALSE(seam.chooseFile(request, chosen));
        EXPECT_FALSE(stayedOpen);
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

namespace
{
// Drives the modal loops of one seam call by messages, as the display would drive them: each
// step runs on whatever is modal then, once the messages posted before it have been handled, and
// again after the ones posted meanwhile until it returns true (a box answers a key within a few
// messages). After the last step the script waits the same way for the loops to end. A step that
// never comes true, or a loop that never ends, within 200 messages stops the script: whatever is
// still modal is cancelled and recorded, so a fault fails rather than hangs. Messages are
// counted, never time.
class ModalScript
{
public:
    using Step = std::function<bool(juce::Component& modal)>;

    explicit ModalScript(std::vector<Step> steps) : state(std::make_shared<State>())
    {
        state->steps = std::move(steps);
        // The first step comes after what the call posted as it opened its box.
        juce::MessageManager::callAsync([s = state] { post(s, 0); });
    }
    // A message left behind by a finished call does nothing.
    ~ModalScript() { state->over = true; }

    // The steps that came true.
    size_t stepsDone() const { return state->done; }
    // A box stayed open at the end and was cancelled.
    bool leftOpen() const { return state->leftOpen; }

private:
    struct State
    {
        std::vector<Step> steps;
        size_t done = 0;
        bool leftOpen = false;
        bool over = false;
    };

    static void post(const std::shared_ptr<State>& state, int tries)
    {
        juce::MessageManager::callAsync([s = state, tries] {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            if (s->over || modal == nullptr)
                return;
            if (s->done < s->steps.size() && s->steps[s->done](*modal))
            {
                ++s->done;
                post(s, 0);
            }
            else if (tries < 200)
                post(s, tries + 1);
            else
            {
                s->leftOpen = true;
                s->over = true;
                // Every box still open, the ones under the top one too (a chooser under a
                // question that stayed open), so that the call returns.
                for (int i = juce::Component::getNumCurrentlyModalComponents(); --i >= 0;)
                    if (auto* open = juce::Component::getCurrentlyModalComponent(i))
                        open->exitModalState(0);
            }
        });
    }

    std::shared_ptr<State> state;
};

// Keys as the display hands them to a window: to the component with the keyboard focus.
void typeKeys(juce::Component& window, const juce::String& text)
{
    if (auto* peer = window.getPeer())
        for (const auto c : text)
            peer->handleKeyPress(juce::KeyPress(static_cast<int>(c), {}, c));
}

void pressKey(juce::Component& window, int keyCode)
{
    if (auto* peer = window.getPeer())
        peer->handleKeyPress(juce::KeyPress(keyCode));
}

// A click of the left mouse button in the middle of component, as the display hands it on.
void clickOn(juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    const auto at = peer->getComponent()
                        .getLocalPoint(&component, component.getLocalBounds().getCentre())
                        .toFloat();
    const auto time = juce::Time::currentTimeMillis();
    for (const int buttons : { int(juce::ModifierKeys::leftButtonModifier), 0 })
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys(buttons), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
}

template <typename Type>
Type* findChild(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*>(child))
            return found;
        if (auto* found = findChild<Type>(*child))
            return found;
    }
    return nullptr;
}

// The chooser's file-name field: the browser's own text editor (the path box's comes later,
// inside its combo box).
juce::TextEditor* fileNameField(juce::Component& chooser)
{
    if (auto* browser = findChild<juce::FileBrowserComponent>(chooser))
        for (auto* child : browser->getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*>(child))
                return field;
    return nullptr;
}

// A folder of its own for each test (of a random name), removed afterwards.
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::TemporaryFile name{ juce::String(), juce::TemporaryFile::useHiddenFile };
    const juce::File folder = name.getFile();
};

// The look-and-feel of the boxes that the choosers open (the question before a file is replaced):
// it records their messages.
struct RecordingLookAndFeel : juce::LookAndFeel_V4
{
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType icon,
                                         int numButtons, juce::Component* associated) override
    {
        messages.add(message);
        return juce::LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3,
                                                       icon, numButtons, associated);
    }

    juce::StringArray messages;
};

struct ChooserCase
{
    const char* title;
    const char* patterns;
    bool save;
};

const ChooserCase kChoosers[] = { { "Load Preset Bank (*.fxb)", "*.fxb", false },
                                  { "Load Preset (*.fxp)", "*.fxp", false },
                                  { "Save Preset Bank (*.fxb)", "*.fxb", true },
                                  { "Save Preset (*.fxp)", "*.fxp", true } };

ZylUiSeam::FileRequest requestFor(const ChooserCase& chooser, const juce::File& initialFile)
{
    ZylUiSeam::FileRequest request{ chooser.title, initialFile, chooser.patterns };
    request.save = chooser.save;
    return request;
}
} // namespace

// A name typed as soon as a chooser opens, with no click into it: each chooser opens with the
// keyboard focus in its file-name field and the name there selected, so the typed name replaces
// it, and Return picks it. A save chooser starts at a file that exists: the browser's list,
// once it has read the folder, must not put that name back over the typed one.
TEST(ZylJuceUiSeam, EachFileChooserTakesANameTypedAtOnce)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own chooser takes the keys itself";
    ScratchFolder scratch;
    for (const auto& chooser : kChoosers)
    {
        SCOPED_TRACE(chooser.title);
        const juce::String extension = juce::String(chooser.patterns).substring(1);
        const auto start = scratch.folder.getChildFile("untitled" + extension);
        const auto wanted = scratch.folder.getChildFile("typed" + extension);
        ASSERT_TRUE(start.replaceWithText("start"));
        // A load picks a file that is there; a save writes a new one (no question first).
        if (chooser.save)
            ASSERT_TRUE(wanted.deleteFile());
        else
            ASSERT_TRUE(wanted.replaceWithText("typed"));

        bool focusInField = false, nameSelected = false;
        const ModalScript script({ [&](juce::Component& box) {
            // The display gives the window the keyboard focus once it shows (a window manager
            // may do so later still).
            if (auto* peer = box.getPeer())
                peer->handleFocusGain();
            if (auto* field = fileNameField(box))
            {
                focusInField = field->hasKeyboardFocus(false);
                nameSelected = field->getText().isNotEmpty()
                               && field->getHighlightedRegion()
                                      == juce::Range<int>(0, field->getTotalNumChars());
            }
            typeKeys(box, wanted.getFileName());
            pressKey(box, juce::KeyPress::returnKey);
            return true;
        } });
        ZylJuceUiSeam seam;
        juce::File chosen;
        const auto request = requestFor(chooser, chooser.save ? start : scratch.folder);
        EXPECT_TRUE(seam.chooseFile(request, chosen));
        EXPECT_EQ(chosen.getFullPathName(), wanted.getFullPathName());
        EXPECT_TRUE(focusInField);
        EXPECT_EQ(nameSelected, chooser.save);
        EXPECT_FALSE(script.leftOpen());
    }
}

// A name typed into a save chooser that does not end in the chooser's extension (in any case) is
// saved with it added, confirmed by Return or by the Save button: a dot in the name is no
// extension, nor is another one. When that file exists, the question before replacing it names
// it, once, and declined, the chooser stays open.
TEST(ZylJuceUiSeam, ASaveChooserGivesANameWithoutExtensionItsOwn)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own chooser takes the keys itself";
    enum class Answer
    {
        none,
        overwrite,
        decline
    };
    struct Case
    {
        const char* patterns;
        const char* typed;
        bool byButton;
        Answer answer;
        // The file chosen; none when the chooser was cancelled after the answer.
        const char* chosen;
    };
    const Case cases[] = {
        { "*.fxp", "fresh", false, Answer::none, "fresh.fxp" },
        { "*.fxb", "fresh", false, Answer::none, "fresh.fxb" },
        { "*.fxp", "fresh", true, Answer::none, "fresh.fxp" },
        { "*.fxp", "Pad v1.2", false, Answer::none, "Pad v1.2.fxp" },
        { "*.fxp", "notes.txt", false, Answer::none, "notes.txt.fxp" },
        { "*.fxp", "x.fxp.txt", true, Answer::none, "x.fxp.txt.fxp" },
        { "*.fxp", ".fxp", false, Answer::none, ".fxp.fxp" },
        { "*.fxp", "bankname.fxb", false, Answer::none, "bankname.fxb.fxp" },
        { "*.fxp", "Loud.FXP", false, Answer::none, "Loud.FXP" },
        { "*.fxp", "taken", false, Answer::overwrite, "taken.fxp" },
        { "*.fxb", "taken", true, Answer::overwrite, "taken.fxb" },
        { "*.fxp", "taken", false, Answer::decline, "" },
        // A folder of the name is chosen with no question about overwriting it (the save
        // refuses it with its box); the framework's question used to offer that, then choose
        // nothing.
        { "*.fxp", "folder", false, Answer::none, "folder.fxp" },
        { "*.fxb", "folder", true, Answer::none, "folder.fxb" },
    };
    ScratchFolder scratch;
    // "taken" stands beside "taken.fxp": the question is about the file written.
    for (const auto* name : { "taken", "taken.fxp", "taken.fxb" })
        ASSERT_TRUE(scratch.folder.getChildFile(name).replaceWithText("x"));
    for (const auto* name : { "folder.fxp", "folder.fxb" })
        ASSERT_TRUE(scratch.folder.getChildFile(name).createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.typed) + " into " + c.patterns
                     + (c.byButton ? ", Save" : ", Return"));
        RecordingLookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);

        std::vector<ModalScript::Step> steps{ [&c](juce::Component& box) {
            // Into the field with the pointer and its name selected, as a user may do.
            if (auto* field = fileNameField(box))
                clickOn(*field);
            if (auto* peer = box.getPeer())
                peer->handleKeyPress(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 'a'));
            typeKeys(box, c.typed);
            if (!c.byButton)
                pressKey(box, juce::KeyPress::returnKey);
            else if (auto* save = findChild<juce::TextButton>(box); save != nullptr)
            {
                // The box's buttons: New Folder (hidden or not), Cancel, Save.
                for (auto* child : save->getParentComponent()->getChildren())
                    if (auto* button = dynamic_cast<juce::Button*>(child);
                        button != nullptr && button->getButtonText() == "Save")
                        button->triggerClick();
            }
            return true;
        } };
        if (c.answer != Answer::none)
        {
            // The question shows over the chooser; its Return overwrites, its Escape declines.
            steps.push_back([&c](juce::Component& modal) {
                if (dynamic_cast<juce::AlertWindow*>(&modal) == nullptr)
                    return false;
                pressKey(modal, c.answer == Answer::overwrite ? juce::KeyPress::returnKey
                                                              : juce::KeyPress::escapeKey);
                return true;
            });
        }
        if (c.answer == Answer::decline)
        {
            // Back in the chooser, which Escape cancels.
            steps.push_back([](juce::Component& modal) {
                if (fileNameField(modal) == nullptr)
                    return false;
                pressKey(modal, juce::KeyPress::escapeKey);
                return true;
            });
        }
        const size_t stepCount = steps.size();
        const ModalScript script(std::move(steps));
        ZylJuceUiSeam seam;
        ZylUiSeam::FileRequest request{ "Save", scratch.folder.getChildFile("untitled.fxp"),
                                        c.patterns };
        request.save = true;
        juce::File chosen;
        const bool picked = seam.chooseFile(request, chosen);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);

        EXPECT_EQ(script.stepsDone(), stepCount);
        EXPECT_FALSE(script.leftOpen());
        EXPECT_EQ(picked, juce::String(c.chosen).isNotEmpty());
        if (picked)
        {
            EXPECT_EQ(chosen.getFullPathName(),
                      scratch.folder.getChildFile(c.chosen).getFullPathName());
        }
        if (c.answer == Answer::none)
            EXPECT_TRUE(lookAndFeel.messages.isEmpty()) << lookAndFeel.messages.joinIntoString("\n");
        else
        {
            ASSERT_EQ(lookAndFeel.messages.size(), 1);
            const auto asked = scratch.folder.getChildFile("taken"
                                                           + juce::String(c.patterns).substring(1));
            EXPECT_TRUE(lookAndFeel.messages[0].contains(asked.getFullPathName() + "\n"))
                << lookAndFeel.messages[0];
        }
    }
}

// Escape cancels a chooser wherever its keyboard focus is: in the file-name field after a click
// into it (where the name is typed, and which would keep the key), in the list of files, or in
// the folder box at the top, reached by Tab from the field (its text being edited, which would
// take the key to end the edit).
TEST(ZylJuceUiSeam, EscapeCancelsAFileChooserWhereverItsFocusIs)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the platform's own chooser takes the keys itself";
    enum class Focus
    {
        field,
        list,
        folderBox
    };
    ScratchFolder scratch;
    for (const auto& chooser : kChoosers)
    {
        for (const auto where : { Focus::field, Focus::list, Focus::folderBox })
        {
            SCOPED_TRACE(juce::String(chooser.title)
                         + (where == Focus::field  ? ", the field clicked"
                            : where == Focus::list ? ", the list clicked"
                                                   : ", Tab into the folder box"));
            bool focused = false;
            const ModalScript script({ [&](juce::Component& box) {
                auto* field = fileNameField(box);
                auto* list = findChild<juce::FileListComponent>(box);
                auto* folderBox = findChild<juce::ComboBox>(box);
                if (field == nullptr || list == nullptr || folderBox == nullptr)
                    return false;
                if (where == Focus::list)
                {
                    clickOn(*list);
                    focused = list->hasKeyboardFocus(true);
                }
                else
                {
                    clickOn(*field);
                    if (where == Focus::folderBox)
                        pressKey(box, juce::KeyPress::tabKey);
                    focused = (where == Focus::field ? static_cast<juce::Component*>(field)
                                                     : folderBox)
                                  ->hasKeyboardFocus(true);
                }
                pressKey(box, juce::KeyPress::escapeKey);
                return true;
            } });
            ZylJuceUiSeam seam;
            juce::File chosen;
            const auto start = scratch.folder.getChildFile("untitled.fxp");
            EXPECT_FALSE(seam.chooseFile(requestFor(chooser, start), chosen));
            EXPECT_TRUE(focused);
            EXPECT_EQ(script.stepsDone(), 1u);
            EXPECT_FALSE(script.leftOpen());
        }
    }
}

#if JUCE_LINUX
namespace
{
// The desktop's chooser as the framework runs it, in a folder of the test's own that is put first
// on the PATH of the test's process alone (never installed for the machine, where it would switch
// every other program to it). Each run n records its arguments, one a line, in args.<n> and
// waits for the test's answer in answer.<n>: the path chosen, or nothing for Cancel.
// - zenity: a script that shows no window. A run that gets no answer answers itself after 30 s
//   with the file "unanswered", so that a chooser the program waits for against its will fails
//   the test rather than hangs it.
// - kdialog, in a KDE session (KDE_FULL_SESSION): the end-to-end run's stand-in
//   (scripts/e2e/zenity.py), which shows a window of its own process, a modal transient of the
//   window the framework attaches it to, and records in asked.<n> kdialog's own question before
//   a file that exists is replaced (answered Yes).
struct ChooserStandIn
{
    explicit ChooserStandIn(const juce::String& program = "zenity")
    {
        const auto script = scratch.folder.getChildFile(program);
        if (program == "kdialog")
        {
            const juce::File standIn(LUMENFOLD_SOURCE_DIR "/scripts/e2e/zenity.py");
            standIn.createSymbolicLink(script, true);
            setenv("KDIALOG_STANDIN_DIR", scratch.folder.getFullPathName().toRawUTF8(), 1);
            setenv("KDE_FULL_SESSION", "true", 1);
        }
        else
        {
            script.replaceWithText(R"(#!/bin/sh
here=$(dirname "$0")
n=$(ls "$here" | grep -c '^args\.')
n=$((n + 1))
for a in "$@"; do printf '%s\n' "$a"; done > "$here/args.$n.part"
mv "$here/args.$n.part" "$here/args.$n"
i=0
while [ ! -e "$here/answer.$n" ]; do
  i=$((i + 1))
  if [ "$i" -ge 1500 ]; then echo "$here/unanswered"; exit 0; fi
  sleep 0.02
done
answer=$(cat "$here/answer.$n")
[ -n "$answer" ] || exit 1
printf '%s\n' "$answer"
)",
                                   false, false, "\n");
            script.setExecutePermission(true);
        }
        const auto path = juce::SystemStats::getEnvironmentVariable("PATH", {});
        previousPath = path;
        setenv("PATH", (scratch.folder.getFullPathName() + ":" + path).toRawUTF8(), 1);
    }
    ~ChooserStandIn() { setenv("PATH", previousPath.toRawUTF8(), 1); }

    // The arguments of run n (from 1); empty while it has not started.
    juce::StringArray argumentsOf(int run) const
    {
        juce::StringArray lines;
        lines.addLines(scratch.folder.getChildFile("args." + juce::String(run)).loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
    bool started(int run) const
    {
        return scratch.folder.getChildFile("args." + juce::String(run)).existsAsFile();
    }
    // Whether run n (kdialog) asked its own question before replacing the file it returned.
    bool askedItself(int run) const
    {
        return scratch.folder.getChildFile("asked." + juce::String(run)).existsAsFile();
    }
    // Answers run n with file (none: Cancel).
    void answer(int run, const juce::File& file) const
    {
        const auto part = scratch.folder.getChildFile("answer.part");
        part.replaceWithText(file == juce::File() ? juce::String() : file.getFullPathName());
        part.moveFileTo(scratch.folder.getChildFile("answer." + juce::String(run)));
    }

    ScratchFolder scratch;
    juce::String previousPath;
};

// The framework looks for zenity and kdialog once per process, at its first chooser, and keeps
// the answer: a test of the platform's chooser runs its body in a fresh process of the tests
// (gtest's re-executing death-test style), which puts the stand-in on its PATH before anything
// asks, and leaves the test process as it was. The body's failures fail the test, which shows them.
template <typename Body>
void inAFreshProcess(Body&& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::testing::TestPartResultArray failures;
            {
                const ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
                body();
            }
            for (int i = 0; i < failures.size(); ++i)
            {
                const auto& failure = failures.GetTestPartResult(i);
                std::fprintf(stderr, "%s:%d: %s\n", failure.file_name() != nullptr ? failure.file_name() : "",
                             failure.line_number(), failure.message());
            }
            std::fflush(nullptr);
            std::_Exit(failures.size() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs step on the message thread every few milliseconds until it returns true; the verdict
// never depends on how many. (Not on each message: the framework's loop handles queued messages
// until none is left before it looks at anything else, so a step that posts itself again while
// it waits for a chooser would keep that chooser from ever being looked at.)
void pollUntil(std::function<bool()> step)
{
    struct Poll : juce::Timer
    {
        std::function<bool()> step;
        void timerCallback() override
        {
            // Not again while a step runs: one that waits in a modal loop stays one.
            stopTimer();
            if (step())
                delete this;
            else
                startTimer(10);
        }
    };
    auto* poll = new Poll();
    poll->step = std::move(step);
    poll->startTimer(10);
}

// The JUCE seam with its own questions (the one before a file is replaced) recorded and
// answered from a queue (an empty one declines), as a user answers them.
struct AnsweringSeam : ZylJuceUiSeam
{
    bool showOkCancelBox(juce::MessageBoxIconType, const juce::String&, const juce::String& message,
                         const juce::String&, const juce::String&, juce::Component*) override
    {
        questions.add(message);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    juce::StringArray questions;
    std::deque<bool> answers;
};

// A window of the program with a button, on the display.
struct ProgramWindow : juce::DocumentWindow
{
    ProgramWindow() : juce::DocumentWindow("lumenfold", juce::Colours::lightgrey, closeButton)
    {
        button.setBounds(10, 10, 120, 30);
        content.setSize(300, 200);
        content.addAndMakeVisible(button);
        setContentNonOwned(&content, true);
        button.onClick = [this] { ++clicks; };
        setVisible(true);
    }
    ~ProgramWindow() override { clearContentComponent(); }

    void closeButtonPressed() override
    {
        ++closeRequests;
        juce::JUCEApplicationBase::quit();
    }

    juce::Component content;
    juce::TextButton button{ "Restore Defaults" };
    int clicks = 0;
    int closeRequests = 0;
};
} // namespace

// While the platform's chooser is open, the program's window takes no input, as with the
// framework's own chooser box: a click on its button and a key do nothing, and a second chooser
// asked for meanwhile is not opened. The chooser is zenity without its own question before a
// file is replaced (the program asks that, about the file it writes).
TEST(ZylJuceUiSeamPlatformChooser, WhileItIsOpenTheProgramsWindowTakesNoInput)
{
    inAFreshProcess([] {
        ChooserStandIn zenity;
        ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable());
        ProgramWindow window;
        bool blocked = false, secondPicked = true;
        pollUntil([&] {
            if (!zenity.started(1))
                return false;
            blocked = juce::Component::getCurrentlyModalComponent() != nullptr;
            clickOn(window.button);
            pressKey(window, juce::KeyPress::returnKey);
            ZylJuceUiSeam second;
            juce::File other;
            secondPicked = second.chooseFile({ "Load Preset (*.fxp)", zenity.scratch.folder, "*.fxp" },
                                             other);
            zenity.answer(1, zenity.scratch.folder.getChildFile("chosen.fxp"));
            return true;
        });
        AnsweringSeam seam;
        ZylUiSeam::FileRequest request{ "Save Preset (*.fxp)",
                                        zenity.scratch.folder.getChildFile("untitled.fxp"), "*.fxp" };
        request.save = true;
        juce::File chosen;
        EXPECT_TRUE(seam.chooseFile(request, chosen));
        EXPECT_EQ(chosen.getFileName(), "chosen.fxp");
        EXPECT_TRUE(blocked);
        EXPECT_EQ(window.clicks, 0);
        EXPECT_FALSE(secondPicked);
        EXPECT_FALSE(zenity.started(2));
        const auto arguments = zenity.argumentsOf(1);
        EXPECT_TRUE(arguments.contains("--save")) << arguments.joinIntoString(" ");
        EXPECT_FALSE(arguments.contains("--confirm-overwrite")) << arguments.joinIntoString(" ");
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    });
}

// A close request to the program's window while the platform's chooser is open is answered at
// once, as the framework's chooser box answers it: the chooser is cancelled (it is not waited
// for) and the program goes on to quit.
TEST(ZylJuceUiSeamPlatformChooser, ACloseRequestMeanwhileCancelsItAndTheProgramQuits)
{
    inAFreshProcess([] {
        ChooserStandIn zenity;
        ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable());
        ProgramWindow window;
        pollUntil([&] {
            if (!zenity.started(1))
                return false;
            if (auto* peer = window.getPeer())
                peer->handleUserClosingWindow();
            return true;
        });
        AnsweringSeam seam;
        juce::File chosen;
        EXPECT_FALSE(seam.chooseFile({ "Load Preset (*.fxp)", zenity.scratch.folder, "*.fxp" },
                                     chosen));
        EXPECT_EQ(chosen, juce::File());
        EXPECT_EQ(window.closeRequests, 1);
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    });
}

// The platform's chooser writes a name as it is typed: a save name that does not end in the
// chooser's extension (in any case) gets it added, and when that file exists, the program asks
// once, about it; declined, the chooser opens again at that file.
TEST(ZylJuceUiSeamPlatformChooser, ASaveNameGetsTheChoosersExtensionAndOneQuestion)
{
    inAFreshProcess([] {
        struct Case
        {
            const char* patterns;
            const char* typed;
            // The answers to the program's questions, in order.
            std::vector<bool> answers;
            // The file chosen; none when cancelled.
            const char* chosen;
        };
        const Case cases[] = {
            { "*.fxp", "fresh", {}, "fresh.fxp" },
            { "*.fxb", "fresh", {}, "fresh.fxb" },
            { "*.fxp", "Pad v1.2", {}, "Pad v1.2.fxp" },
            { "*.fxp", "x.fxp.txt", {}, "x.fxp.txt.fxp" },
            { "*.fxp", ".fxp", {}, ".fxp.fxp" },
            { "*.fxp", "bankname.fxb", {}, "bankname.fxb.fxp" },
            { "*.fxp", "Loud.FXP", {}, "Loud.FXP" },
            { "*.fxp", "both", { true }, "both.fxp" },
            { "*.fxp", "both.fxp", { true }, "both.fxp" },
            { "*.fxb", "both", { true }, "both.fxb" },
            { "*.fxp", "both", { false }, "" },
            // A folder of the name: no question about overwriting it (the save refuses it).
            { "*.fxp", "folder", {}, "folder.fxp" },
        };
        ChooserStandIn zenity;
        ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable());
        const auto& folder = zenity.scratch.folder;
        for (const auto* name : { "both", "both.fxp", "both.fxb" })
            ASSERT_TRUE(folder.getChildFile(name).replaceWithText("x"));
        ASSERT_TRUE(folder.getChildFile("folder.fxp").createDirectory());
        int run = 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.typed) + " into " + c.patterns);
            const int first = run + 1;
            const bool declined = !c.answers.empty() && !c.answers.back();
            // The chooser is answered with the typed name; opened again after a declined
            // question, it is cancelled.
            pollUntil([&zenity, &c, first, declined] {
                if (!zenity.started(first))
                    return false;
                zenity.answer(first, zenity.scratch.folder.getChildFile(c.typed));
                if (declined)
                    pollUntil([&zenity, first] {
                        if (!zenity.started(first + 1))
                            return false;
                        zenity.answer(first + 1, {});
                        return true;
                    });
                return true;
            });
            AnsweringSeam seam;
            seam.answers.assign(c.answers.begin(), c.answers.end());
            ZylUiSeam::FileRequest request{ "Save", folder.getChildFile("untitled.fxp"), c.patterns };
            request.save = true;
            juce::File chosen;
            const bool picked = seam.chooseFile(request, chosen);
            run = first + (declined ? 1 : 0);
            EXPECT_TRUE(zenity.started(run));
            EXPECT_EQ(picked, juce::String(c.chosen).isNotEmpty());
            if (picked)
            {
                EXPECT_EQ(chosen.getFullPathName(), folder.getChildFile(c.chosen).getFullPathName());
            }
            EXPECT_FALSE(zenity.argumentsOf(first).contains("--confirm-overwrite"));
            ASSERT_EQ(seam.questions.size(), static_cast<int>(c.answers.size()))
                << seam.questions.joinIntoString("\n");
            if (!c.answers.empty())
            {
                const auto asked = folder.getChildFile(
                    juce::String(c.typed).endsWithIgnoreCase(juce::String(c.patterns).substring(1))
                        ? juce::String(c.typed)
                        : c.typed + juce::String(c.patterns).substring(1));
                EXPECT_TRUE(seam.questions[0].contains(asked.getFullPathName() + "\n"))
                    << seam.questions[0];
            }
            if (declined)
            {
                // Opened again at the file asked about.
                EXPECT_TRUE(zenity.argumentsOf(run).contains("--filename=both.fxp"))
                    << zenity.argumentsOf(run).joinIntoString(" ");
            }
        }
    });
}

// kdialog, which the framework runs in a KDE session, asks itself before the file it returns is
// replaced and cannot be told not to: the program asks only about a file kdialog never saw (the
// name it returned, given the chooser's extension), so that each file written is asked about
// once.
TEST(ZylJuceUiSeamPlatformChooser, KdialogsOwnQuestionIsTheOnlyOneAboutTheFileItReturns)
{
    inAFreshProcess([] {
        struct Case
        {
            // What kdialog returns: the name as typed, in the chooser's folder.
            const char* returned;
            // Whether kdialog asked itself (the file it returned exists), and the program did.
            bool kdialogAsks;
            bool programAsks;
            const char* chosen;
        };
        const Case cases[] = {
            { "kdtwice.fxp", true, false, "kdtwice.fxp" },
            { "kd v1.2", false, true, "kd v1.2.fxp" },
            { "kdtwice", false, true, "kdtwice.fxp" },
            { "kdfresh.fxp", false, false, "kdfresh.fxp" },
        };
        ChooserStandIn kdialog("kdialog");
        ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable());
        const auto& folder = kdialog.scratch.folder;
        for (const auto* name : { "kdtwice.fxp", "kd v1.2.fxp" })
            ASSERT_TRUE(folder.getChildFile(name).replaceWithText("x"));
        ProgramWindow window;
        int run = 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.returned);
            const int now = ++run;
            pollUntil([&kdialog, &c, now] {
                if (!kdialog.started(now))
                    return false;
                kdialog.answer(now, kdialog.scratch.folder.getChildFile(c.returned));
                return true;
            });
            AnsweringSeam seam;
            seam.answers.push_back(true);
            ZylUiSeam::FileRequest request{ "Save Preset (*.fxp)", folder.getChildFile("untitled.fxp"),
                                            "*.fxp" };
            request.save = true;
            request.owner = &window.button;
            juce::File chosen;
            EXPECT_TRUE(seam.chooseFile(request, chosen));
            EXPECT_EQ(chosen.getFullPathName(), folder.getChildFile(c.chosen).getFullPathName());
            EXPECT_TRUE(kdialog.argumentsOf(now).contains("--getsavefilename"))
                << kdialog.argumentsOf(now).joinIntoString(" ");
            EXPECT_EQ(kdialog.askedItself(now), c.kdialogAsks);
            EXPECT_EQ(seam.questions.size(), c.programAsks ? 1 : 0)
                << seam.questions.joinIntoString("\n");
            if (c.programAsks && !seam.questions.isEmpty())
            {
                EXPECT_TRUE(seam.questions[0].contains(chosen.getFullPathName() + "\n"))
                    << seam.questions[0];
            }
        }
    });
}

// The platform's chooser belongs to the window whose command opened it, though another window of
// the program is active as the command runs (the framework attaches kdialog to the active one):
// the chooser is tied to the asking window, and a window of a process the program started
// before (a web page the Help menu opened) is left as it was. The display has no window manager:
// the test lists the clients as one would. On a display of its own, for the keyboard focus.
TEST(ZylJuceUiSeam, APlatformChooserBelongsToTheWindowWhoseCommandOpenedIt)
{
    inAFreshProcess([] {
        ChooserStandIn kdialog("kdialog");
        ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable());
        // The earlier process: the same stand-in as zenity, titled "Help", answered at the end.
        const auto helpFolder = kdialog.scratch.folder.getChildFile("help");
        ASSERT_TRUE(helpFolder.createDirectory());
        juce::ChildProcess help;
        const juce::StringArray helpCommand{ "env", "ZENITY_STANDIN_DIR=" + helpFolder.getFullPathName(),
                                             "/usr/bin/python3",
                                             LUMENFOLD_SOURCE_DIR "/scripts/e2e/zenity.py", "--title=Help" };
        ASSERT_TRUE(help.start(helpCommand, 0));
        const auto windowTitled = [](const juce::String& title) {
            for (const auto window : zyltest::listClientWindows())
                if (zyltest::titleOfWindow(window) == title)
                    return window;
            return 0ul;
        };
        const auto bound = juce::Time::getMillisecondCounter() + 60000;
        while (windowTitled("Help") == 0 && juce::Time::getMillisecondCounter() < bound)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        const auto helpWindow = windowTitled("Help");
        ASSERT_NE(helpWindow, 0ul) << "the earlier process showed no window within 60 s";

        ProgramWindow asking;
        ProgramWindow other;
        other.setName("other");
        other.setTopLeftPosition(400, 300);
        other.toFront(true);
        while (juce::TopLevelWindow::getActiveTopLevelWindow() != &other
               && juce::Time::getMillisecondCounter() < bound)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        ASSERT_EQ(juce::TopLevelWindow::getActiveTopLevelWindow(), &other)
            << "the other window did not become active within 60 s";
        const auto handleOf = [](juce::Component& window) {
            const auto handle = reinterpret_cast<juce::pointer_sized_uint>(window.getWindowHandle());
            return static_cast<unsigned long>(handle);
        };

        // Once the chooser's window shows, until it is tied to the asking window (the chooser is
        // looked for every half second) or 20 s have passed.
        unsigned long chooser = 0, tiedTo = 0;
        juce::uint32 seen = 0;
        pollUntil([&] {
            if (chooser == 0)
                chooser = kdialog.started(1) ? windowTitled("Save Preset (*.fxp)") : 0;
            if (chooser == 0)
                return false;
            if (seen == 0)
                seen = juce::Time::getMillisecondCounter();
            tiedTo = zyltest::transientOwnerOfWindow(chooser);
            if (tiedTo != handleOf(asking) && juce::Time::getMillisecondCounter() - seen < 20000)
                return false;
            kdialog.answer(1, {});
            return true;
        });
        AnsweringSeam seam;
        ZylUiSeam::FileRequest request{ "Save Preset (*.fxp)",
                                        kdialog.scratch.folder.getChildFile("untitled.fxp"), "*.fxp" };
        request.save = true;
        request.owner = &asking.button;
        juce::File chosen;
        EXPECT_FALSE(seam.chooseFile(request, chosen));
        // The framework attached kdialog to the window active as the command ran.
        const auto arguments = kdialog.argumentsOf(1);
        EXPECT_EQ(arguments[arguments.indexOf("--attach") + 1], juce::String(handleOf(other)))
            << arguments.joinIntoString(" ");
        EXPECT_EQ(tiedTo, handleOf(asking))
            << "the asking window is " << handleOf(asking) << ", the active one " << handleOf(other);
        EXPECT_EQ(zyltest::transientOwnerOfWindow(helpWindow), 0ul);
        zyltest::forgetClientWindows();
        juce::File(helpFolder.getChildFile("answer.1")).replaceWithText({});
        help.waitForProcessToFinish(10000);
    });
}
#endif
