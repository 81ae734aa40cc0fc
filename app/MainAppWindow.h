#pragma once

#include "app/ZylRepaintPump.h"
#include "framework/ZylSettingsFile.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

// The program's main window: hosts the processor and its editor, plays it through an audio
// device manager and an audio processor player, keeps the settings file, and offers the File,
// Settings and Help menus. The File, "Midi Settings..." and Help items go to the modules as
// command messages; "Exit", "Audio Settings..." and "Restore Defaults" are carried out here.
//
// Settings keys: "windowX", "windowY", "audioSetup" (the device manager's state) and
// "filterState" (the processor's whole state, base64). They are read when the window is built
// and written once, as the program ends: at a close from the window ("Exit", the close button)
// before it quits, where a file that cannot be written is told in a box that says why (and in a
// line on stderr); at a
// close by a signal (the window deleted with no close from it) as the window goes, where one
// line on stderr says so and why. A settings file the start could not read, moved aside or
// left in place, is told in a box over the window once it shows.
//
// On Windows its repaints reach the screen also where the display gives no vertical blank
// (ZylRepaintPump); elsewhere nothing wakes it while nothing changes.
// An audio device that stops on its own (a JACK server that quits) is reported in a box; the
// transport stops, and the processor, released by the player, shows nothing lit. Choosing a
// device in "Audio Settings..." brings the sound back.
// Boxes and dialogs go through ZylUiSeam. Message thread only.
class MainAppWindow : public juce::DocumentWindow,
                      public juce::MenuBarModel,
                      private juce::ChangeListener
{
public:
    // What the window is built with besides its settings. The defaults are the program's own;
    // tests replace them.
    struct Options
    {
        // Makes the processor; null when it could not be made.
        std::function<std::unique_ptr<juce::AudioProcessor>()> filterFactory;
        // Makes the audio device manager (a plain one by default).
        std::function<std::unique_ptr<juce::AudioDeviceManager>()> deviceManagerFactory;
        // Ends the program: a close from the window, or no processor at start (the
        // application's quit by default).
        std::function<void()> quit;
        // Whether the window lives on the desktop; tests keep it off, needing no display.
        bool addToDesktop = true;
    };

    // Menu item ids.
    enum MenuItem
    {
        loadBankItem = 110,
        loadPresetItem = 111,
        saveBankItem = 120,
        savePresetItem = 121,
        renamePresetItem = 125,
        exitItem = 130,
        audioSettingsItem = 210,
        midiSettingsItem = 220,
        restoreDefaultsItem = 230,
        helpItem = 310,
        productHomeItem = 320,
        onlineManualItem = 330,
        latestUpdatesItem = 340,
        aboutItem = 360
    };

    static constexpr int kWidth = 1001;
    static constexpr int kHeight = 580;
    static constexpr int kMenuBarHeight = 20;

    // A box for the user: its title and its text.
    struct Notice
    {
        juce::String title;
        juce::String message;

        bool isEmpty() const noexcept { return message.isEmpty(); }
    };

    // The start's box about a settings file that could not be read safely: what could not be
    // read (the file, or the presets stored in it: storedPresets) and why; where the file went
    // (prepared.movedTo, which holds the presets), or that it could not be moved
    // (prepared.reason) and is neither read nor written.
    static Notice settingsNotReadNotice(const juce::File& file, bool storedPresets, const juce::String& why,
                                        const ZylSettingsFile::Prepared& prepared);

    // startNotice: what opening the settings did that the user must be told
    // (lumenfoldApplication::openSettingsFile), shown in a box over the window once the window
    // is on the screen; a stored state the window cannot load is told the same way.
    MainAppWindow(std::unique_ptr<juce::PropertySet> settings, Options options, Notice startNotice = {});
    ~MainAppWindow() override;

    // As "Exit": closeFromWindow.
    void closeButtonPressed() override;
    // Ends the program as the user asked it in the window ("Exit", the close button, Alt+F4):
    // writes the settings while the window is whole and the message loop runs, shows a box
    // that says why when they cannot be written (and that the file keeps what it held; a line
    // on stderr says the same), and then quits (once the box is closed). A second request
    // meanwhile (while the box shows) does nothing.
    void closeFromWindow();
    // The audio device selector in a modal dialog; only with a processor and a device manager.
    virtual void showAudioSettingsDialog();
    // Asks first; on yes replaces the processor and editor with fresh ones and forgets the
    // stored state.
    virtual void restoreDefaults();

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int menuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemId, int topLevelMenuIndex) override;

    juce::AudioProcessor* getAudioProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager* getDeviceManager() const noexcept { return deviceManager.get(); }
    juce::AudioProcessorPlayer& getPlayer() noexcept { return player; }
    juce::PropertySet& getSettings() const noexcept { return *settings; }

    // Loads the processor state stored in the settings ("filterState", base64), as the window
    // does when it is built. None, or one that decodes to nothing, leaves the processor as it
    // is. False when a state is stored that the processor could not load (not base64, damaged,
    // another program's): the processor's state stays in place.
    static bool loadStoredState(const juce::PropertySet& settings, juce::AudioProcessor& processor);
    // The stored audio setup, or null when there is none or it is not XML (the device manager
    // then opens the default device).
    static std::unique_ptr<juce::XmlElement> readAudioSetup(const juce::PropertySet& settings);

private:
    // Makes the processor through the factory, replacing (and deleting) any held one.
    void createFilter();
    // The player lets go of the processor first; then the editor and the processor go.
    void deleteFilter();
    void showEditor();
    void quitProgram();
    // A stored state the processor could not load is kept as it was: the settings file goes
    // aside with it, and this run's settings are written to a new one at exit (or, when it
    // cannot be moved, kept in memory only, the file left unread and not written over). A line
    // on stderr and the start's box say which.
    void keepUnreadableState();
    // Shows the start's box, if any, from the message loop: by then the window is on the
    // screen and the application's start is over.
    void showStartNoticeOnceShown();
    // Puts the window's place, the audio setup and the processor's state into the settings and
    // writes the settings file: once, whatever asks again later. A failure carries the
    // system's reason; the values are not written again (the ZylSettingsFile would try as it
    // goes).
    juce::Result writeSettings();
    // Tells that the settings could not be written, and why: one line on stderr, and when
    // inABox (a close from the window, while the message loop runs) a box over the window,
    // once it is closed the program quits.
    void tellNotWritten(const juce::Result& written, bool inABox);
    // The device manager's changes: a current device that no longer plays stopped on its own.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void audioDeviceStoppedOnItsOwn(const juce::String& deviceName);

    std::unique_ptr<juce::PropertySet> settings;
    Options options;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    juce::AudioProcessorPlayer player;
    std::unique_ptr<juce::AudioProcessor> processor;
    // Whether the current device played at the device manager's last change.
    bool deviceWasPlaying = false;
    // The box the start leaves for the user, until it has shown.
    Notice startNotice;
    bool settingsWritten = false;
    bool closing = false;
#if JUCE_WINDOWS
    // Last, so that it stops before anything it could paint goes.
    ZylRepaintPump repaintPump { *this };
#endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainAppWindow)
};
