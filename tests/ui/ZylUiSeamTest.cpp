#include "tests/ui/ZylFakeUiSeam.h"
#include "ui/ZylGuiHelpers.h"
#include "ui/ZylJuceUiSeam.h"
#include "ui/ZylUiSeam.h"

#include <gtest/gtest.h>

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
// display delivers it: the text field has the keyboard focus with its text selected, so the
// typed name replaces the old one, and Return takes it.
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
