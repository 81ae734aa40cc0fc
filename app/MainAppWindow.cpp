#include "app/MainAppWindow.h"

#include "framework/ZylDebug.h"
#include "framework/ZylFilter.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylModule.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylParameter.h"
#include "framework/ZylSettingsFile.h"
#include "modules/ZylTransportModule.h"
#include "ui/ZylUiSeam.h"

#include <limits>
#include <utility>

namespace
{
constexpr const char* kWindowX = "windowX";
constexpr const char* kWindowY = "windowY";
constexpr const char* kAudioSetup = "audioSetup";
constexpr const char* kFilterState = "filterState";
constexpr int kNoPosition = -100;

constexpr int kProgramModuleId = 1000;
constexpr int kMidiInputGroupId = 3000;
constexpr int kHelpModuleId = 9000;

// Which module a menu item's command goes to, and which command; module 0 for items that are
// not commands.
struct MenuCommand
{
    int moduleId;
    int command;
};

MenuCommand commandOf(int itemId)
{
    switch (itemId)
    {
    case MainAppWindow::loadBankItem: return { kProgramModuleId, kCommandLoadBank };
    case MainAppWindow::loadPresetItem: return { kProgramModuleId, kCommandLoadPreset };
    case MainAppWindow::saveBankItem: return { kProgramModuleId, kCommandSaveBank };
    case MainAppWindow::savePresetItem: return { kProgramModuleId, kCommandSavePreset };
    case MainAppWindow::renamePresetItem: return { kProgramModuleId, kCommandRenamePreset };
    case MainAppWindow::midiSettingsItem: return { kMidiInputGroupId, kCommandMidiSettings };
    case MainAppWindow::helpItem: return { kHelpModuleId, kCommandHelp };
    case MainAppWindow::productHomeItem: return { kHelpModuleId, kCommandProductHome };
    case MainAppWindow::onlineManualItem: return { kHelpModuleId, kCommandOnlineManual };
    case MainAppWindow::latestUpdatesItem: return { kHelpModuleId, kCommandLatestUpdates };
    case MainAppWindow::aboutItem: return { kHelpModuleId, kCommandAbout };
    default: return { 0, 0 };
    }
}

// Centres the window on the main display; without a display (a window kept off the desktop on
// a machine without one) it only takes the size.
void centre(juce::Component& window, int width, int height)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        window.centreWithSize(width, height);
    else
        window.setSize(width, height);
}

// Whether something stands at the settings file's path that a failed save leaves as it was: a
// file, or a link (one that leads nowhere, a loop).
bool isThere(const juce::File& file)
{
    return file.exists() || file.isSymbolicLink();
}

MainAppWindow::Options withDefaults(MainAppWindow::Options options)
{
    if (!options.deviceManagerFactory)
        options.deviceManagerFactory = [] { return std::make_unique<juce::AudioDeviceManager>(); };
    if (!options.quit)
        options.quit = [] { juce::JUCEApplicationBase::quit(); };
    return options;
}
} // namespace

MainAppWindow::MainAppWindow(std::unique_ptr<juce::PropertySet> settingsToUse, Options optionsToUse,
                             Notice startNoticeToShow)
    : juce::DocumentWindow(juce::JUCEApplicationBase::getInstance() != nullptr
                               ? juce::JUCEApplicationBase::getInstance()->getApplicationName()
                               : juce::String("lumenfold"),
                           juce::Colour(0xffd3d3d3),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                           optionsToUse.addToDesktop),
      settings(std::move(settingsToUse)),
      options(withDefaults(std::move(optionsToUse))),
      startNotice(std::move(startNoticeToShow))
{
    createFilter();
    if (processor == nullptr)
    {
        quitProgram();
        return;
    }

    processor->setPlayConfigDetails(0, 2, 44100.0, 512);
    deviceManager = options.deviceManagerFactory();
    deviceManager->addAudioCallback(&player);
    deviceManager->addMidiInputDeviceCallback({}, &player);
    player.setProcessor(processor.get());

    // A stored setup that cannot be applied (unknown device, damaged XML) falls back to the
    // default device.
    const auto savedSetup = readAudioSetup(*settings);
    deviceManager->initialise(0, 2, savedSetup.get(), true);

    if (!loadStoredState(*settings, *processor))
        keepUnreadableState();
    auto* device = deviceManager->getCurrentAudioDevice();
    deviceWasPlaying = device != nullptr && device->isPlaying();
    deviceManager->addChangeListener(this);

    showEditor();

    const int x = settings->getIntValue(kWindowX, kNoPosition);
    const int y = settings->getIntValue(kWindowY, kNoPosition);
    if (x != kNoPosition && y != kNoPosition)
        setBounds(x, y, getWidth(), getHeight());
    else
        centre(*this, getWidth(), getHeight());

    setUsingNativeTitleBar(true);
    setMenuBar(this, kMenuBarHeight);
    setVisible(true);
    centre(*this, kWidth, kHeight);
    showStartNoticeOnceShown();
}

std::unique_ptr<juce::XmlElement> MainAppWindow::readAudioSetup(const juce::PropertySet& settingsToRead)
{
    // The settings file's guard at start (ZylSettingsFile) has checked that this text is safe
    // to parse; one that does not parse (a setup edited by hand) reads as none.
    return settingsToRead.getXmlValue(kAudioSetup);
}

bool MainAppWindow::loadStoredState(const juce::PropertySet& settingsToRead,
                                    juce::AudioProcessor& processorToLoad)
{
    const auto text = settingsToRead.getValue(kFilterState);
    if (text.isEmpty())
        return true;
    juce::MemoryBlock state;
    if (!state.fromBase64Encoding(text))
        return false;
    if (state.getSize() == 0)
        return true;
    if (state.getSize() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return false;
    const auto size = static_cast<int>(state.getSize());
    if (auto* filter = dynamic_cast<ZylFilter*>(&processorToLoad))
        return filter->loadStateInformation(state.getData(), size);
    processorToLoad.setStateInformation(state.getData(), size);
    return true;
}

MainAppWindow::Notice MainAppWindow::settingsNotReadNotice(const juce::File& file, bool storedPresets,
                                                           const juce::String& why,
                                                           const ZylSettingsFile::Prepared& prepared)
{
    juce::String message;
    message << (storedPresets ? "The presets stored in the settings file\n" : "The settings file\n")
            << file.getFullPathName() << "\ncould not be read.\nReason: " << why << "\n\n";
    if (prepared.outcome == ZylSettingsFile::Prepared::Outcome::movedAside)
    {
        message << (storedPresets ? "The file was moved aside to\n" : "It was moved aside to\n")
                << prepared.movedTo.getFullPathName()
                << "\nwhich holds your presets and settings as they were.\n\n"
                   "The program starts with the factory presets and writes a new settings file when it ends.";
        return { "Settings file moved aside", message };
    }
    message << "The file could not be moved aside either.\nReason: " << prepared.reason
            << "\n\nIt holds your presets and is left as it is: the program neither reads nor writes it. "
               "The program starts with the factory presets, which are not saved when it ends.";
    return { "Settings file not read", message };
}

void MainAppWindow::keepUnreadableState()
{
    auto* file = dynamic_cast<juce::PropertiesFile*>(settings.get());
    if (file == nullptr)
        return;
    const auto path = file->getFile().getFullPathName();
    const juce::String why = "The presets are damaged, or are not presets of this program";
    const auto kept = ZylSettingsFile::moveAside(file->getFile());
    if (startNotice.isEmpty())
        startNotice = settingsNotReadNotice(file->getFile(), true, why, kept);
    if (kept.outcome == ZylSettingsFile::Prepared::Outcome::movedAside)
    {
        zylNoticeLine("lumenfold: the stored state in the settings file " + path + " could not be read (" + why
                      + "); the file is moved aside to " + kept.movedTo.getFullPathName()
                      + ", starting with the factory presets");
        return;
    }
    zylNoticeLine("lumenfold: the stored state in the settings file " + path + " could not be read (" + why
                  + ") nor moved aside (" + kept.reason
                  + "); starting with the factory presets, which are not saved");
    auto inMemory = std::make_unique<juce::PropertySet>();
    inMemory->getAllProperties().addArray(file->getAllProperties());
    file->setNeedsToBeSaved(false);
    settings = std::move(inMemory);
}

void MainAppWindow::showStartNoticeOnceShown()
{
    if (startNotice.isEmpty())
        return;
    // The constructor runs before the message loop (the application's start): the box, which
    // runs a modal loop of its own, waits for it, and then comes over the window on the screen.
    juce::MessageManager::callAsync([window = juce::Component::SafePointer<MainAppWindow>(this)] {
        if (window == nullptr || window->startNotice.isEmpty())
            return;
        const auto notice = std::exchange(window->startNotice, {});
        ZylUiSeam::get().showMessageBox(juce::MessageBoxIconType::WarningIcon, notice.title, notice.message,
                                        "OK", window.getComponent());
    });
}

juce::Result MainAppWindow::writeSettings()
{
    if (std::exchange(settingsWritten, true))
        return juce::Result::ok();
    if (deviceManager != nullptr)
    {
        settings->setValue(kWindowX, getX());
        settings->setValue(kWindowY, getY());
        const auto setup = deviceManager->createStateXml();
        settings->setValue(kAudioSetup, setup.get());
    }
    if (processor != nullptr)
    {
        // Taken with the processing suspended (ZylFilter), the audio going on.
        juce::MemoryBlock state;
        processor->getStateInformation(state);
        settings->setValue(kFilterState, state.toBase64Encoding());
    }
    // A plain property set holds the settings of a file left unread: nothing is written.
    auto* file = dynamic_cast<ZylSettingsFile*>(settings.get());
    if (file == nullptr)
        return juce::Result::ok();
    auto written = file->writeIfNeeded();
    if (written.failed())
        file->setNeedsToBeSaved(false);
    return written;
}

MainAppWindow::~MainAppWindow()
{
    setMenuBar(nullptr);

    // At a close from the window the settings were written before it quit, and said so in its
    // box; at a close by a signal the message loop has ended, and no box can show: the settings
    // are written here, while the window and the audio are whole, and a file that cannot be
    // written (a home folder that cannot be made or written, a disk too full, a loop of links)
    // keeps what it held, which one line says, with why.
    if (const auto written = writeSettings(); written.failed())
        tellNotWritten(written, false);

    if (deviceManager != nullptr)
    {
        deviceManager->removeChangeListener(this);
        deviceManager->removeMidiInputDeviceCallback({}, &player);
        deviceManager->removeAudioCallback(&player);
        deviceManager.reset();
    }
    deleteFilter();
    settings.reset();
}

void MainAppWindow::createFilter()
{
    deleteFilter();
    if (options.filterFactory)
        processor = options.filterFactory();
}

void MainAppWindow::deleteFilter()
{
    player.setProcessor(nullptr);
    clearContentComponent();
    processor.reset();
}

void MainAppWindow::showEditor()
{
    if (processor == nullptr)
        return;
    if (auto* editor = processor->createEditorIfNeeded())
        setContentOwned(editor, true);
}

void MainAppWindow::quitProgram()
{
    options.quit();
}

void MainAppWindow::closeButtonPressed()
{
    closeFromWindow();
}

void MainAppWindow::closeFromWindow()
{
    if (std::exchange(closing, true))
        return;
    // Written while the message loop runs, so that a failure can be told in a box over the
    // whole window; the program ends once it is closed.
    if (const auto written = writeSettings(); written.failed())
        tellNotWritten(written, true);
    else
        quitProgram();
}

void MainAppWindow::tellNotWritten(const juce::Result& written, bool inABox)
{
    auto* file = dynamic_cast<juce::PropertiesFile*>(settings.get());
    const auto settingsFile = file != nullptr ? file->getFile() : juce::File();
    const auto path = settingsFile.getFullPathName();
    const bool kept = isThere(settingsFile);
    zylNoticeLine("lumenfold: the settings could not be written to " + path + " (" + written.getErrorMessage()
                  + "); " + (kept ? "the old file is kept as it was" : "no file was written"));
    if (!inABox)
        return;
    juce::String message;
    message << "The settings and presets of this session could not be saved to\n" << path
            << "\n\nReason: " << written.getErrorMessage() << "\n\n"
            << (kept ? "The old file is kept as it was, with what was saved before." : "No settings file was written.");
    // A box that does not wait: the quit after it comes from the message loop. Asked right after
    // a modal box, inside the event callback that ran the box's loop, the quit was at times never
    // answered on Linux, and the program stayed open with no window left to close.
    ZylUiSeam::get().showMessageBoxThen(juce::MessageBoxIconType::WarningIcon, "Settings not saved", message, "OK",
                                        this, [quit = options.quit] { quit(); });
}

void MainAppWindow::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (deviceManager == nullptr)
        return;
    // A device the user closes or replaces in "Audio Settings..." is gone or playing again by
    // the time this change arrives; one that is still current but no longer plays was stopped
    // from outside (JACK closes its clients' devices when the server quits, and tells the
    // manager before the device counts as closed).
    auto* device = deviceManager->getCurrentAudioDevice();
    const bool playing = device != nullptr && device->isPlaying();
    const bool stoppedOnItsOwn = deviceWasPlaying && device != nullptr && !playing;
    deviceWasPlaying = playing;
    if (stoppedOnItsOwn)
        audioDeviceStoppedOnItsOwn(device->getName());
}

void MainAppWindow::audioDeviceStoppedOnItsOwn(const juce::String& deviceName)
{
    // The player has released the processor (its notes are off and nothing is lit); a song
    // that was playing stops too, rather than show "playing" while nothing plays.
    if (auto* filter = dynamic_cast<ZylFilter*>(processor.get()))
        if (auto* container = filter->getModuleContainer())
            if (auto* transport = dynamic_cast<ZylTransportModule*>(
                    container->getModule(ZylTransportModule::kModuleId)))
                transport->stop();
    ZylUiSeam::get().showMessageBox(
        juce::MessageBoxIconType::WarningIcon, "Audio device stopped",
        "The audio device \"" + deviceName
            + "\" stopped, and nothing can be heard. Choose a device under Settings > "
              "Audio Settings... to hear the program again.",
        "OK", this);
}

void MainAppWindow::showAudioSettingsDialog()
{
    if (processor == nullptr || deviceManager == nullptr)
        return;

    const int inputs = processor->getTotalNumInputChannels();
    const int outputs = processor->getTotalNumOutputChannels();
    auto* selector = new juce::AudioDeviceSelectorComponent(*deviceManager, inputs, inputs, outputs,
                                                            outputs, false, false, false, false);
    selector->setSize(500, 320);
    selector->setLookAndFeel(&juce::LookAndFeel::getDefaultLookAndFeel());

    ZylUiSeam::DialogRequest request;
    request.title = "Audio Settings";
    request.content = selector;
    request.contentOwned = true;
    request.centreAround = this;
    request.background =
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ComboBox::backgroundColourId);
    ZylUiSeam::get().runModalDialog(request);
}

void MainAppWindow::restoreDefaults()
{
    const bool yes = ZylUiSeam::get().showOkCancelBox(
        juce::MessageBoxIconType::WarningIcon, "Warning",
        "This will clear all presets and reset midi settings. Are you sure? ", "   Yes   ",
        "   No   ", this);
    if (!yes)
        return;

    deleteFilter();
    createFilter();
    if (processor != nullptr)
    {
        if (deviceManager != nullptr)
            player.setProcessor(processor.get());
        showEditor();
    }
    settings->removeValue(kFilterState);
}

juce::StringArray MainAppWindow::getMenuBarNames()
{
    return { "File", "Settings", "Help" };
}

juce::PopupMenu MainAppWindow::getMenuForIndex(int menuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    switch (menuIndex)
    {
    case 0:
        menu.addItem(loadBankItem, "Load Preset Bank...");
        menu.addItem(loadPresetItem, "Load Preset...");
        menu.addSeparator();
        menu.addItem(saveBankItem, "Save Preset Bank As...");
        menu.addItem(savePresetItem, "Save Preset As...");
        menu.addSeparator();
        menu.addItem(renamePresetItem, "Rename Preset...");
        menu.addSeparator();
        menu.addItem(exitItem, "Exit");
        break;
    case 1:
        menu.addItem(audioSettingsItem, "Audio Settings...");
        menu.addItem(midiSettingsItem, "Midi Settings...");
        menu.addSeparator();
        menu.addItem(restoreDefaultsItem, "Restore Defaults");
        break;
    case 2:
        menu.addItem(helpItem, "Help...");
        menu.addSeparator();
        menu.addItem(productHomeItem, "Product home");
        menu.addItem(onlineManualItem, "Online manual");
        menu.addItem(latestUpdatesItem, "Latest updates");
        menu.addSeparator();
        menu.addItem(aboutItem, "About...");
        break;
    default: break;
    }
    return menu;
}

void MainAppWindow::menuItemSelected(int menuItemId, int)
{
    auto* filter = dynamic_cast<ZylFilter*>(processor.get());
    if (filter == nullptr)
        return;

    switch (menuItemId)
    {
    case exitItem: closeFromWindow(); return;
    case audioSettingsItem: showAudioSettingsDialog(); return;
    case restoreDefaultsItem: restoreDefaults(); return;
    default: break;
    }

    const auto [moduleId, command] = commandOf(menuItemId);
    if (moduleId == 0)
        return;
    auto* container = filter->getModuleContainer();
    auto* module = container != nullptr ? container->getModule(moduleId) : nullptr;
    if (module != nullptr)
        if (auto* parameter = module->getCommandParameter())
            parameter->sendMessage(zylCommandCode(command));
}
