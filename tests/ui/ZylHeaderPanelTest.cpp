/*
 * Drives the editor's header panel through a fake UI seam and a test filter. It checks the menus,
 * the tempo and time signature displays, the transport buttons, the song position, bank and preset
 * loads and saves, the rename prompt and the drawn picture. The HeaderPanel fixture builds the
 * seam, then the filter, then the editor, then the panel. Dialogs are recorded in seam.calls and
 * answered from seam.fileAnswers and seam.promptAnswers, and a dialog with no queued answer counts
 * as cancelled. Most steps post a message or click a button and then drain the message queue,
 * because the panel and the modules react to posted messages only when the queue runs. Recorder
 * and SuspendRecordingFilter capture what a parameter posts and each suspension asked of the
 * processor, so tests can assert on count and order.
 */
#include "ui/ZylHeaderPanel.h"

#include "framework/ZylDomain.h"
#include "framework/ZylEditor.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylMessageSink.h"
#include "framework/ZylParameter.h"
#include "framework/ZylProgramModule.h"
#include "framework/ZylPropertySet.h"
#include "framework/ZylValue.h"
#include "modules/ZylTransportDomainSet.h"
#include "modules/ZylTransportStateDomain.h"
#include "tests/TestHelpers.h"
#include "tests/ZylFileWriterTestSupport.h"
#include "tests/ui/ZylScopedDefaultLookAndFeel.h"
#include "tests/ui/ZylFakeUiSeam.h"
#include "tests/ui/ZylPanelTestFilter.h"
#include "tests/ui/ZylSnapshot.h"
#include "tests/ui/ZylUiTestSupport.h"
#include "ui/ZylDrawableButton.h"
#include "ui/ZylLabel.h"
#include "ui/ZylParamCombo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif
#include <string>
#include <utility>
#include <vector>

namespace
{
using Kind = ZylFakeUiSeam::Kind;

// Records what a parameter posts.
struct Recorder : ZylMessageSink
{
    // Keeps sender and code in arrival order and drops the third argument, so tests compare codes
    // only.
    void receiveMessage(void* sender, int code, int) override
    {
        messages.push_back({ sender, code });
    }
    // Never emptied on its own: tests clear it between cases and before reusing the recorder on
    // another parameter.
    std::vector<std::pair<void*, int>> messages;
};

// Remembers every suspension the header asks of the processor.
class SuspendRecordingFilter : public zyltest::PanelTestFilter
{
public:
    // Logs the flag before passing it on, so one load shows up as true then false, which the load
    // tests compare whole.
    void setSuspended(bool flag) override
    {
        suspensions.push_back(flag);
        zyltest::PanelTestFilter::setSuspended(flag);
    }
    // Saves leave it empty; tests clear it between loads so each load's pair is compared on its
    // own.
    std::vector<bool> suspensions;
};

// Depth-first search that tests each child before descending into it and returns the first
// ComboBox found, or null when the subtree has none.
juce::ComboBox* findCombo(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*>(child))
            return box;
        if (auto* inner = findCombo(*child))
            return inner;
    }
    return nullptr;
}

// Member order matters here. The look and feel and the seam are installed before the filter and
// the editor exist. The editor takes the filter, and the temporary folder is declared last, so it
// is destroyed first.
struct HeaderPanel : ::testing::Test
{
    HeaderPanel()
    {
        // 44100 Hz with 512-sample blocks. runBlocks feeds buffers of the same size, and the song
        // position test's block count is worked out from these two numbers.
        filter.prepareToPlay(44100.0, 512);
        header = std::make_unique<ZylHeaderPanel>(&editor);
        // The panel gets its own preferred size; the picture test renders at the preferred height.
        header->setSize(header->getPreferredWidth(), header->getPreferredHeight());
        // Lets anything posted while the panel was built arrive before the test starts.
        zyltest::drainMessageQueue();
    }

    ~HeaderPanel() override
    {
        // The panel goes first, before releaseResources and before the editor it was built on is
        // destroyed.
        header.reset();
        filter.releaseResources();
    }

    ZylTransportModule& transport() { return filter.transport(); }
    ZylProgramModule& programs() { return filter.programs(); }

    // Sets the label's text with a synchronous notification, then drains the queue so whatever the
    // label's listener posted has been applied.
    void type(ZylLabel& label, const juce::String& text)
    {
        label.setText(text, juce::sendNotificationSync);
        zyltest::drainMessageQueue();
    }

    // Posts the command on the program module's command parameter and drains the queue, so every
    // dialog, file write and error box it leads to has happened on return.
    void runCommand(int command)
    {
        programs().getCommandParameter()->sendMessage(zylCommandCode(command));
        zyltest::drainMessageQueue();
    }

    // Creates the temporary folder on first use and names a file inside it; the file itself is not
    // created.
    juce::File file(const juce::String& name)
    {
        folder.getFile().createDirectory();
        return folder.getFile().getChildFile(name);
    }

    // Reads a remembered value from the program module's property set; the tests pass the keys
    // that hold the last bank and preset paths.
    juce::String lastUsed(const juce::String& key)
    {
        return programs().getPropertySet()->getValue(key);
    }

    // The tempo as the transport's BPM parameter currently holds it.
    float tempo() { return transport().getBpmParameter()->getValue(); }

    // Sets a parameter with the user cause while holding its lock, as the other setters in this
    // file do.
    static void set(ZylParameter* parameter, float value)
    {
        const juce::ScopedLock lock(parameter->getLock());
        parameter->setValue(value, kCauseUser, false, true);
    }

    // Audio blocks, then the messages they posted.
    void runBlocks(int count)
    {
        // Silent stereo blocks of 512 samples with an empty MIDI buffer.
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
            filter.processBlock(buffer, midi);
        // Drained once after all blocks, so the display updates the blocks posted are applied
        // together.
        zyltest::drainMessageQueue();
    }

    // One audio block and the transport's display tick after it.
    void runBlockAndTick()
    {
        runBlocks(1);
        // The tick is posted after the block, so the displays are refreshed from the state that
        // block left.
        transport().getStateParameter()->sendMessage(kTransportTick);
        zyltest::drainMessageQueue();
    }

    // From playing, the first stop click only arms again and a second one stops, as the transport
    // button test steps through, so two clicks reach stopped from any of those states.
    void stopTransport()
    {
        for (int i = 0; i < 2 && !transport().isStopped(); ++i)
        {
            header->buttonClicked(header->getStopButton());
            zyltest::drainMessageQueue();
        }
        ASSERT_TRUE(transport().isStopped());
    }

    // Installed for the fixture's life; the picture test reads its combo background colour.
    zyltest::ScopedDefaultLookAndFeel lookAndFeel;
    ZylFakeUiSeam seam;
    // Installed before the editor and panel are built, so every dialog they open goes to the fake
    // seam.
    ZylScopedUiSeam installed { seam };
    // The processor under test, which also records each suspension.
    SuspendRecordingFilter filter;
    ZylEditor editor { filter };
    // Built in the constructor and reset explicitly in the destructor.
    std::unique_ptr<ZylHeaderPanel> header;
    // A hidden temporary path that file() turns into a folder on first use.
    juce::TemporaryFile folder { juce::String(), juce::TemporaryFile::useHiddenFile };
};
} // namespace

// Each file menu item must post exactly its own code on the program module's command parameter and
// open exactly one dialog of the listed kind and title. No answer is queued, so that dialog is
// cancelled and nothing else follows.
TEST_F(HeaderPanel, MenuItemsPostTheirCommandsAndTheFileCommandsOpenTheirDialogs)
{
    struct Case
    {
        int item;
        int code;
        Kind dialog;
        const char* title;
    };
    const Case fileItems[] = {
        { ZylHeaderPanel::kLoadBankItem, 0x1006, Kind::fileChooser, "Load Preset Bank (*.fxb)" },
        { ZylHeaderPanel::kLoadPresetItem, 0x0E06, Kind::fileChooser, "Load Preset (*.fxp)" },
        { ZylHeaderPanel::kSaveBankItem, 0x0F06, Kind::fileChooser, "Save Preset Bank (*.fxb)" },
        { ZylHeaderPanel::kSavePresetItem, 0x0D06, Kind::fileChooser, "Save Preset (*.fxp)" },
        { ZylHeaderPanel::kRenamePresetItem, 0x1106, Kind::textPrompt, "Rename preset" },
    };

    Recorder recorder;
    programs().getCommandParameter()->addSink(&recorder);
    for (const auto& c : fileItems)
    {
        SCOPED_TRACE(c.title);
        // The static mapping and the posted code are checked against the same table, so the two
        // must agree.
        EXPECT_EQ(ZylHeaderPanel::commandCodeForMenuItem(c.item), c.code);
        recorder.messages.clear();
        seam.calls.clear();
        header->handleMenuChoice(c.item);
        zyltest::drainMessageQueue();
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].second, c.code);
        ASSERT_EQ(seam.calls.size(), 1u) << "one dialog, cancelled: nothing else follows";
        EXPECT_EQ(seam.calls[0].kind, c.dialog);
        EXPECT_EQ(seam.calls[0].title, c.title);
    }
    programs().getCommandParameter()->removeSink(&recorder);

    // Help items post on the help module's command parameter instead of the program module's.
    const std::pair<int, int> helpItems[] = {
        { ZylHeaderPanel::kHelpItem, 0x0C06 },
        { ZylHeaderPanel::kProductHomeItem, 0x1306 },
        { ZylHeaderPanel::kOnlineManualItem, 0x1406 },
        { ZylHeaderPanel::kLatestUpdatesItem, 0x1506 },
        { ZylHeaderPanel::kAboutItem, 0x0B06 },
    };
    recorder.messages.clear();
    filter.help().getCommandParameter()->addSink(&recorder);
    // All five items are chosen before a single drain, so the check below also proves that the
    // queued messages keep their order.
    for (const auto& [item, code] : helpItems)
    {
        EXPECT_EQ(ZylHeaderPanel::commandCodeForMenuItem(item), code) << item;
        header->handleMenuChoice(item);
    }
    zyltest::drainMessageQueue();
    filter.help().getCommandParameter()->removeSink(&recorder);
    // One message per item, in the table's order.
    ASSERT_EQ(recorder.messages.size(), std::size(helpItems));
    for (size_t i = 0; i < recorder.messages.size(); ++i)
        EXPECT_EQ(recorder.messages[i].second, helpItems[i].second);

    // A dismissed menu and unknown items post nothing.
    seam.calls.clear();
    // 0 is what a dismissed menu yields. 112 and 250 fall in gaps between the real item IDs listed
    // in the menu test (111 and 120, 240 and 260).
    for (int item : { 0, 112, 250 })
    {
        EXPECT_EQ(ZylHeaderPanel::commandCodeForMenuItem(item), 0);
        header->handleMenuChoice(item);
    }
    zyltest::drainMessageQueue();
    // No dialog either: an unknown ID does nothing at all.
    EXPECT_TRUE(seam.calls.empty());
}

TEST(HeaderPanelMenus, ListTheirItemsInOrder)
{
    // Flattens a menu into "ID text" entries, with "-" for a separator, so one string comparison
    // pins the order, the IDs and the texts.
    auto texts = [](const juce::PopupMenu& menu) {
        juce::StringArray list;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            list.add(item.isSeparator ? "-" : juce::String(item.itemID) + " " + item.text);
        }
        return list;
    };
    EXPECT_EQ(texts(ZylHeaderPanel::createFileMenu()).joinIntoString("|"),
              "110 Load Preset Bank...|111 Load Preset...|-|120 Save Preset Bank As...|"
              "121 Save Preset As...|-|130 Rename Preset...");
    EXPECT_EQ(texts(ZylHeaderPanel::createHelpMenu()).joinIntoString("|"),
              "210 Help...|-|220 Product home|230 Online manual|240 Latest updates|-|260 About...");
}

TEST_F(HeaderPanel, TypedTempoAndTimeSignatureAreSetOrRevertTheDisplay)
{
    // Each case starts from 120 BPM and 4/4, types into one label, and then checks what the
    // transport took and what the label shows.
    struct Case
    {
        const char* typed;
        bool tempo;
        float bpm;
        // Tempo entries from 20 to 999 are taken, and 999.5, 1000, 19.9 and "fast" revert to
        // 120.00. For signatures, "7" gives 7/7, "3/4/8" gives 3/8, "100/4" and "abc" are refused,
        // "5/32" takes only the 5, and "-3/2" takes only the 2.
        int numerator;
        int denominator;
        const char* shown;
    };
    // Starting from 120.00 and 4/4 each time.
    const Case cases[] = {
        { "140", true, 140.0f, 4, 4, "140.00" },
        { "20", true, 20.0f, 4, 4, "20.00" },
        { "999", true, 999.0f, 4, 4, "999.00" },
        { "99.5", true, 99.5f, 4, 4, "99.50" },
        { "999.5", true, 120.0f, 4, 4, "120.00" },
        { "1000", true, 120.0f, 4, 4, "120.00" },
        { "19.9", true, 120.0f, 4, 4, "120.00" },
        { "fast", true, 120.0f, 4, 4, "120.00" },
        { "3/8", false, 120.0f, 3, 8, "3/8" },
        { "7", false, 120.0f, 7, 7, "7/7" },
        { "3/4/8", false, 120.0f, 3, 8, "3/8" },
        { " 6 / 8", false, 120.0f, 6, 8, "6/8" },
        { "abc", false, 120.0f, 4, 4, "4/4" },
        { "100/4", false, 120.0f, 4, 4, "4/4" },
        { "5/32", false, 120.0f, 5, 4, "5/4" },
        { "-3/2", false, 120.0f, 4, 2, "4/2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        set(transport().getBpmParameter(), 120.0f);
        set(transport().getNumeratorParameter(), 4.0f);
        set(transport().getDenominatorParameter(), 4.0f);
        zyltest::drainMessageQueue();
        // A block and a tick first, so every case types over a display that already reads 120.00.
        runBlockAndTick();
        ASSERT_EQ(header->getBpmLabel()->getText(), "120.00");

        auto& label = c.tempo ? *header->getBpmLabel() : *header->getTimeSignatureLabel();
        type(label, c.typed);
        // The transport and label are read only after a further block and tick, the same path the
        // starting display took.
        runBlockAndTick();
        EXPECT_FLOAT_EQ(tempo(), c.bpm);
        EXPECT_EQ(transport().getNumerator(), c.numerator);
        EXPECT_EQ(transport().getDenominator(), c.denominator);
        EXPECT_EQ(label.getText(), c.shown);
    }

    // The song position is a display only.
    type(*header->getSongPositionLabel(), "12");
    // Typing into the song position label leaves the tempo untouched.
    EXPECT_FLOAT_EQ(tempo(), 120.0f);
}

// Start takes stopped to armed, shown as a blinking button, and a second start takes it to
// playing, shown lit. Stop from playing returns to armed, and a second stop stops.
TEST_F(HeaderPanel, TransportButtonsStepTheStateAndTheStartButtonBlinksWhileArmed)
{
    struct Step
    {
        const char* what;
        bool start;
        bool blinking;
        bool lit;
    };
    const Step steps[] = {
        { "start: armed", true, true, false },
        { "start again: playing", true, false, true },
        { "stop: armed again", false, true, false },
        { "stop again: stopped", false, false, false },
    };

    // Starts from stopped, whatever state the fixture left the transport in.
    stopTransport();
    EXPECT_FALSE(header->getStartButton()->isBlinking());
    EXPECT_FALSE(header->getStartButton()->getToggleState());
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        header->buttonClicked(s.start ? header->getStartButton() : header->getStopButton());
        zyltest::drainMessageQueue();
        EXPECT_EQ(header->getStartButton()->isBlinking(), s.blinking);
        // The toggle state is asserted only for steady, non-blinking states.
        if (!s.blinking)
        {
            EXPECT_EQ(header->getStartButton()->getToggleState(), s.lit);
        }
    }
}

TEST_F(HeaderPanel, SongPositionCountsFromOneWhilePlayingAndReadsZeroOtherwise)
{
    stopTransport();
    set(transport().getBpmParameter(), 120.0f);
    zyltest::drainMessageQueue();
    runBlocks(4);
    // Blocks run while stopped leave bar and beat at zero, each padded to four characters.
    EXPECT_EQ(header->getSongPositionLabel()->getText(), "   0.   0");

    header->buttonClicked(header->getStartButton());
    zyltest::drainMessageQueue();
    // The first click arms and the second plays.
    header->buttonClicked(header->getStartButton());
    zyltest::drainMessageQueue();
    ASSERT_TRUE(transport().isPlaying());

    // The first beat was already reached while stopped: the display tick shows it.
    runBlockAndTick();
    EXPECT_EQ(header->getSongPositionLabel()->getText(), "   1.   1");

    // Just past two seconds at 120 beats per minute in 4/4: the second bar's first beat.
    runBlocks(173);
    // The 173 blocks of 512 samples are 88576 samples, or 2.0085 s at 44100 Hz; 172 blocks would
    // be 1.997 s. At 120 BPM, two seconds are four beats, exactly one 4/4 bar, so the display
    // moves to bar 2, beat 1.
    EXPECT_EQ(header->getSongPositionLabel()->getText(), "   2.   1");
}

namespace
{
// A host position of 96 BPM in 3/4, stopped at the start. After one block with it attached, the
// labels show the host's values and are no longer editable.
struct HostPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(96.0);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature { 3, 4 });
        info.setPpqPosition(0.0);
        info.setTimeInSamples(0);
        info.setIsPlaying(false);
        return info;
    }
};
} // namespace

TEST_F(HeaderPanel, TempoAndTimeSignatureAreEditableOnlyWhileTheHostDoesNotDriveThePosition)
{
    // With no host position yet, tempo and time signature are editable and the song position is
    // not.
    EXPECT_TRUE(header->getBpmLabel()->isEditableOnSingleClick());
    EXPECT_TRUE(header->getTimeSignatureLabel()->isEditableOnSingleClick());
    EXPECT_FALSE(header->getSongPositionLabel()->isEditableOnSingleClick());

    HostPlayHead head;
    filter.setPlayHead(&head);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    filter.processBlock(buffer, midi);
    // Detached before the queue is drained, so the checks below read what that one block left.
    filter.setPlayHead(nullptr);
    zyltest::drainMessageQueue();

    EXPECT_EQ(header->getBpmLabel()->getText(), "96.00");
    EXPECT_EQ(header->getTimeSignatureLabel()->getText(), "3/4");
    EXPECT_FALSE(header->getBpmLabel()->isEditableOnSingleClick());
    EXPECT_FALSE(header->getTimeSignatureLabel()->isEditableOnSingleClick());
}

namespace
{
// The play head a standalone run's player hands over: the time, no tempo, no musical position.
struct TimeOnlyPlayHead : juce::AudioPlayHead
{
    // Only the time fields are set; tempo, time signature and ppq position stay unset in the
    // PositionInfo.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples(44100);
        info.setTimeInSeconds(1.0);
        info.setHostTimeNs(123456789u);
        return info;
    }
};
} // namespace

TEST_F(HeaderPanel, APlayHeadThatKnowsOnlyTheTimeLeavesTempoAndTimeSignatureToTheUser)
{
    // Values typed while this play head is attached survive a block read through it, and the
    // labels stay editable, unlike with the host play head above.
    TimeOnlyPlayHead head;
    filter.setPlayHead(&head);
    type(*header->getBpmLabel(), "100");
    type(*header->getTimeSignatureLabel(), "3/4");
    runBlockAndTick();
    filter.setPlayHead(nullptr);

    EXPECT_EQ(header->getBpmLabel()->getText(), "100.00");
    EXPECT_EQ(header->getTimeSignatureLabel()->getText(), "3/4");
    EXPECT_FLOAT_EQ(tempo(), 100.0f);
    EXPECT_TRUE(header->getBpmLabel()->isEditableOnSingleClick());
    EXPECT_TRUE(header->getTimeSignatureLabel()->isEditableOnSingleClick());
}

// Saves a bank at 133 BPM and a preset named Alpha, then changes both and loads each back. The
// preset load restores the name but not the tempo, and the bank load restores the tempo and the
// name the bank held. Each load suspends and resumes the processor once.
TEST_F(HeaderPanel, SavedBankAndPresetLoadBackAndAreRemembered)
{
    auto* bpm = transport().getBpmParameter();
    auto setTempo = [bpm](float value) {
        const juce::ScopedLock lock(bpm->getLock());
        bpm->setValue(value, kCauseUser, false, true);
    };

    setTempo(133.0f);
    // The queued answer is what the save chooser returns; the save writes there and remembers the
    // full path.
    seam.fileAnswers.push_back(file("set.fxb"));
    runCommand(kCommandSaveBank);
    ASSERT_TRUE(file("set.fxb").existsAsFile());
    EXPECT_EQ(lastUsed("lastUsedFileNameWinfxb"), file("set.fxb").getFullPathName());

    const int index = programs().getCurrentProgram();
    programs().setProgramName(index, "Alpha");
    seam.fileAnswers.push_back(file("one.fxp"));
    runCommand(kCommandSavePreset);
    ASSERT_TRUE(file("one.fxp").existsAsFile());
    EXPECT_EQ(lastUsed("lastUsedFileNameWinfxp"), file("one.fxp").getFullPathName());
    EXPECT_TRUE(filter.suspensions.empty()) << "saves do not suspend";

    setTempo(150.0f);
    programs().setProgramName(index, "Beta");
    seam.fileAnswers.push_back(file("one.fxp"));
    runCommand(kCommandLoadPreset);
    EXPECT_EQ(programs().getProgramName(index), "Alpha");
    EXPECT_FLOAT_EQ(tempo(), 150.0f) << "a preset holds no global settings";
    // Exactly one suspend and then one resume around the preset load.
    EXPECT_EQ(filter.suspensions, (std::vector<bool> { true, false }));

    filter.suspensions.clear();
    seam.fileAnswers.push_back(file("set.fxb"));
    runCommand(kCommandLoadBank);
    EXPECT_FLOAT_EQ(tempo(), 133.0f);
    EXPECT_EQ(filter.suspensions, (std::vector<bool> { true, false }));
    EXPECT_NE(programs().getProgramName(index), "Alpha") << "the bank was saved before the rename";
    EXPECT_FALSE(filter.isSuspended());

    // The loads asked for no box; the choosers started where the files were.
    EXPECT_TRUE(seam.callsOf(Kind::messageBox).empty());
    // Four choosers in order: save bank, save preset, load preset, load bank. Both load choosers
    // open at the folder of the remembered file and filter by their own type's pattern.
    const auto choosers = seam.callsOf(Kind::fileChooser);
    ASSERT_EQ(choosers.size(), 4u);
    EXPECT_TRUE(choosers[2].file.initialFile == folder.getFile());
    EXPECT_FALSE(choosers[2].file.save);
    EXPECT_EQ(choosers[2].file.patterns, "*.fxp");
    EXPECT_TRUE(choosers[3].file.initialFile == folder.getFile());
    EXPECT_EQ(choosers[3].file.patterns, "*.fxb");
}

// Every damaged or missing file must give exactly one warning box with the read error. It must
// leave the serialised state byte for byte as it was, keep the remembered bank path, remember no
// preset path, and end with the processor resumed.
TEST_F(HeaderPanel, DamagedFilesAreReportedAndChangeNothing)
{
    // A real bank is saved first, as the source of the cut and altered copies.
    seam.fileAnswers.push_back(file("good.fxb"));
    runCommand(kCommandSaveBank);
    juce::MemoryBlock good;
    ASSERT_TRUE(file("good.fxb").loadFileAsData(good));

    // A fixed seed gives the same noise on every run.
    juce::Random random(21);
    juce::MemoryBlock noise(4096);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    juce::MemoryBlock hugeChunk(good);
    // The chunk size field of a bank header.
    for (size_t i = 0; i < 4; ++i)
        hugeChunk[156 + i] = static_cast<char>(0xff);
    juce::MemoryBlock garbledXml(good);
    garbledXml[170] = '<';
    garbledXml[171] = '<';

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int command;
    };
    const Case cases[] = {
        { "noise.fxb", noise, kCommandLoadBank },
        { "short.fxb", juce::MemoryBlock(good.getData(), 100), kCommandLoadBank },
        { "huge.fxb", hugeChunk, kCommandLoadBank },
        { "garbled.fxb", garbledXml, kCommandLoadBank },
        { "bank-as-preset.fxp", good, kCommandLoadPreset },
        { "empty.fxp", juce::MemoryBlock(), kCommandLoadPreset },
        { "missing.fxb", juce::MemoryBlock(), kCommandLoadBank },
    };

    auto* bpm = transport().getBpmParameter();
    {
        const juce::ScopedLock lock(bpm->getLock());
        bpm->setValue(101.0f, kCauseUser, false, true);
    }
    // Saving good.fxb remembered its path, and every failed load must leave that value alone.
    const auto rememberedBank = lastUsed("lastUsedFileNameWinfxb");
    juce::MemoryBlock before;
    // The whole state serialised as a bank, compared after each case.
    filter.root().saveBankToMemory(before);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        seam.calls.clear();
        // missing.fxb is never written, so the chooser answers a path that does not exist.
        if (juce::String(c.name) != "missing.fxb")
        {
            ASSERT_TRUE(file(c.name).replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        }
        seam.fileAnswers.push_back(file(c.name));
        runCommand(c.command);

        const auto boxes = seam.callsOf(Kind::messageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text, "Could not read from the specified file.");
        EXPECT_EQ(boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_FLOAT_EQ(tempo(), 101.0f);
        juce::MemoryBlock after;
        filter.root().saveBankToMemory(after);
        EXPECT_TRUE(after == before) << "the whole state is as it was";
        EXPECT_EQ(lastUsed("lastUsedFileNameWinfxb"), rememberedBank);
        // No preset is saved anywhere in this test, so the preset key must stay empty through the
        // failed preset loads.
        EXPECT_TRUE(lastUsed("lastUsedFileNameWinfxp").isEmpty());
        EXPECT_FALSE(filter.isSuspended());
    }
}

// A path inside a plain file: both saves fail with the write error, and neither path is
// remembered.
TEST_F(HeaderPanel, AFailedWriteIsReportedAndNotRemembered)
{
    // A file inside a plain file cannot be written.
    ASSERT_TRUE(file("plain").replaceWithText("not a folder"));
    for (int command : { kCommandSaveBank, kCommandSavePreset })
    {
        seam.calls.clear();
        seam.fileAnswers.push_back(file("plain").getChildFile("set.fxb"));
        runCommand(command);
        const auto boxes = seam.callsOf(Kind::messageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Error");
        EXPECT_EQ(boxes[0].text, "Could not write to the specified file.");
    }
    EXPECT_TRUE(lastUsed("lastUsedFileNameWinfxb").isEmpty());
    EXPECT_TRUE(lastUsed("lastUsedFileNameWinfxp").isEmpty());

    // Cancelling a chooser shows nothing more.
    seam.calls.clear();
    // No answers are queued, so both choosers are cancelled: two calls and no box.
    runCommand(kCommandSaveBank);
    runCommand(kCommandLoadPreset);
    EXPECT_EQ(seam.calls.size(), 2u);
    EXPECT_TRUE(seam.callsOf(Kind::messageBox).empty());
}

// A save onto a full disk shows the error box and leaves the file it would have replaced as it was.
TEST_F(HeaderPanel, ASaveToAFullDiskIsReportedAndKeepsTheOldFile)
{
    // FullDisk makes writes fail at the write step, only within its scope. The old text must
    // survive, which shows the target was not emptied before the write failed.
    for (const auto& [command, name] : { std::pair { kCommandSaveBank, "full.fxb" },
                                         std::pair { kCommandSavePreset, "full.fxp" } })
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(file(name).replaceWithText("the old file"));
        seam.calls.clear();
        seam.fileAnswers.push_back(file(name));
        {
            zyltest::FullDisk full(zyltest::FullDisk::Where::atWrite);
            runCommand(command);
        }
        const auto boxes = seam.callsOf(Kind::messageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Could not write to the specified file.");
        EXPECT_EQ(file(name).loadFileAsString(), "the old file");
    }
}

#if ! JUCE_WINDOWS
// A bank or preset saved over a file through its chooser keeps the file's mode. A file the user
// may not write (asked as the system answers a plain user: the tests run as root) and a folder,
// empty or not, are refused with the error box and left as they were: the save used to remove
// an empty folder, and to replace a read-only file with one anybody could read.
TEST_F(HeaderPanel, ASaveKeepsTheFilesModeAndRefusesAReadOnlyFileOrAFolder)
{
    // Answers from the owner-write bit alone: 0444 fails, while 0600, 0640 and a folder's 0755
    // pass. The folder cases are therefore refused by some check other than this one.
    const ZylFileWriter::ScopedWriteCheck asAPlainUser([](const juce::File& target) {
        struct stat info {};
        ::stat(target.getFullPathName().toRawUTF8(), &info);
        return (info.st_mode & S_IWUSR) != 0 ? juce::Result::ok() : juce::Result::fail("Permission denied");
    });
    // The permission bits plus setuid, setgid and sticky, the part chmod sets, compared with the
    // case's mode after each save.
    const auto modeOf = [](const juce::File& target) {
        struct stat info {};
        ::stat(target.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    };
    enum class Target
    {
        file,
        emptyFolder,
        folderWithAFile
    };
    struct Case
    {
        const char* name;
        mode_t mode;
        Target kind;
        bool refused;
    };
    const Case cases[] = {
        { "private", 0600, Target::file, false },
        { "group", 0640, Target::file, false },
        { "read-only", 0444, Target::file, true },
        { "empty folder", 0755, Target::emptyFolder, true },
        { "folder", 0755, Target::folderWithAFile, true },
    };
    // Every case runs for both a bank save and a preset save, ten runs in all.
    for (const auto& [command, extension] : { std::pair { kCommandSaveBank, ".fxb" },
                                              std::pair { kCommandSavePreset, ".fxp" } })
        for (const auto& c : cases)
        {
            const auto target = file(c.name + juce::String(extension));
            SCOPED_TRACE(target.getFileName());
            if (c.kind == Target::file)
            {
                ASSERT_TRUE(target.replaceWithText("the old file"));
            }
            else
            {
                ASSERT_TRUE(target.createDirectory());
            }
            if (c.kind == Target::folderWithAFile)
            {
                ASSERT_TRUE(target.getChildFile("inside.fxp").replaceWithText("kept"));
            }
            // chmod comes last, after any content was written, so the target starts the save with
            // exactly the case's mode.
            ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), c.mode), 0);
            seam.calls.clear();
            seam.fileAnswers.push_back(target);
            runCommand(command);
            const auto boxes = seam.callsOf(Kind::messageBox);
            // The mode is checked for every case, whether the save wrote or was refused.
            EXPECT_EQ(modeOf(target), c.mode);
            if (!c.refused)
            {
                EXPECT_TRUE(boxes.empty());
                EXPECT_NE(target.loadFileAsString(), "the old file");
                continue;
            }
            EXPECT_EQ(boxes.size(), 1u);
            // EXPECT keeps the loop running on a failure, so this guard stops boxes[0] from being
            // read when no box was shown.
            if (!boxes.empty())
            {
                EXPECT_EQ(boxes[0].text, "Could not write to the specified file.");
            }
            if (c.kind == Target::file)
            {
                EXPECT_EQ(target.loadFileAsString(), "the old file");
            }
            else
            {
                EXPECT_TRUE(target.isDirectory());
            }
            if (c.kind == Target::folderWithAFile)
            {
                EXPECT_EQ(target.getChildFile("inside.fxp").loadFileAsString(), "kept");
            }
        }
}
#endif

namespace
{
#if ! JUCE_WINDOWS
// Points HOME, where JUCE finds the home folder and (through "~") the documents folder, at a
// folder of the test's own for the scope.
class ScopedHomeFolder
{
public:
    // Remembers whether HOME was set, and its value, before pointing it at the given folder; the
    // destructor restores it or unsets it.
    explicit ScopedHomeFolder(const juce::File& home)
    {
        if (const char* old = std::getenv("HOME"))
            saved = old;
        hadHome = std::getenv("HOME") != nullptr;
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHomeFolder()
    {
        if (hadHome)
            setenv("HOME", saved.c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    // Meaningful only when hadHome is true.
    std::string saved;
    bool hadHome = false;
};
#endif
} // namespace

// A fresh account has no documents folder; a remembered file's folder may have gone. The choosers
// start in a folder that exists all the same, so that a bare file name typed there can be saved.
TEST_F(HeaderPanel, ChoosersStartInTheDocumentsFolderOrElseTheHomeFolder)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "the home folder follows HOME on Linux and macOS only";
#else
    struct Case
    {
        const char* what;
        bool documents;
        const char* remembered; // in the home folder; empty for none
        const char* startFolder;
        const char* startName;
    };
    // The remembered paths sit under a "gone" folder that is never created.
    const Case cases[] = {
        { "a fresh home", false, "", "", "untitled.fxb" },
        { "a home with documents", true, "", "Documents", "untitled.fxb" },
        { "remembered in a folder that has gone", true, "gone/old.fxb", "Documents", "old.fxb" },
        { "remembered in a folder that has gone, fresh home", false, "gone/old.fxb", "", "old.fxb" },
    };
    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh home folder for each case, numbered so no case reuses another's.
        const auto home = file("home" + juce::String(++number));
        ASSERT_TRUE(home.createDirectory());
        if (c.documents)
        {
            ASSERT_TRUE(home.getChildFile("Documents").createDirectory());
        }
        // Switched before the commands run, so the choosers' start folders are worked out from
        // this home.
        const ScopedHomeFolder scopedHome(home);
        // An empty string stands for no remembered bank.
        programs().getPropertySet()->setValue(
            "lastUsedFileNameWinfxb",
            *c.remembered != 0 ? home.getChildFile(c.remembered).getFullPathName() : juce::String());

        seam.calls.clear();
        // No answers are queued: both choosers cancel, and their recorded arguments are checked.
        runCommand(kCommandSaveBank);
        runCommand(kCommandLoadBank);
        const auto choosers = seam.callsOf(Kind::fileChooser);
        ASSERT_EQ(choosers.size(), 2u);
        const auto& save = choosers[0].file;
        const auto start = home.getChildFile(c.startFolder);
        EXPECT_TRUE(save.save);
        EXPECT_TRUE(save.warnAboutOverwriting);
        // A remembered name is kept even when its folder has gone: "old.fxb" then starts in
        // Documents, or in the home itself when there is no Documents folder.
        EXPECT_EQ(save.initialFile.getFullPathName(),
                  start.getChildFile(c.startName).getFullPathName());
        // The proposed file never exists, because it is either a fresh name or one in a folder
        // that has gone.
        EXPECT_FALSE(save.initialFile.exists());
        EXPECT_EQ(choosers[1].file.initialFile.getFullPathName(), start.getFullPathName());

        // What the chooser answers for a bare name typed at its start.
        const auto typed = save.initialFile.getSiblingFile("first.fxb");
        // A file beside the proposed one, as if a bare name were typed at the chooser's start; the
        // save must create it with no error box.
        seam.fileAnswers.push_back(typed);
        runCommand(kCommandSaveBank);
        EXPECT_TRUE(seam.callsOf(Kind::messageBox).empty());
        EXPECT_TRUE(typed.existsAsFile());
    }
#endif
}

TEST_F(HeaderPanel, RenameThroughThePromptShowsInTheComboAndInTheSavedBank)
{
    const int index = programs().getCurrentProgram();
    const auto oldName = programs().getProgramName(index);

    runCommand(kCommandRenamePreset);
    // No answer is queued, so this first prompt is cancelled.
    auto prompts = seam.callsOf(Kind::textPrompt);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, "New preset name:");
    EXPECT_EQ(prompts[0].editorName, "programName");
    EXPECT_EQ(prompts[0].initialText, oldName);
    // The padded button texts are part of what the prompt is asked to show.
    EXPECT_EQ(prompts[0].buttons, juce::StringArray({ "      OK      ", "   Cancel   " }));
    EXPECT_EQ(programs().getProgramName(index), oldName) << "cancelled";

    // A UTF-8 name with a non-ASCII letter, followed through the prompt, the combo and a saved
    // bank.
    seam.promptAnswers.push_back(juce::CharPointer_UTF8("Nocturne f\xc3\xbcr Pad"));
    runCommand(kCommandRenamePreset);
    const juce::String newName(juce::CharPointer_UTF8("Nocturne f\xc3\xbcr Pad"));
    EXPECT_EQ(programs().getProgramName(index), newName);
    auto* combo = findCombo(*header->getProgramCombo());
    ASSERT_NE(combo, nullptr);
    // contains rather than equality, since the combo's text may carry more than the name.
    EXPECT_TRUE(combo->getText().contains(newName)) << combo->getText();

    seam.fileAnswers.push_back(file("renamed.fxb"));
    runCommand(kCommandSaveBank);
    // A separate filter reads the bank back, so the name can come only from the file.
    zyltest::PanelTestFilter other;
    ASSERT_TRUE(other.root().loadBankFromFile(file("renamed.fxb")));
    EXPECT_EQ(other.programs().getProgramName(index), newName);
}

TEST_F(HeaderPanel, PictureShowsTheIconsAndOneBoxBehindTheDisplays)
{
    // Arms the transport before rendering.
    header->buttonClicked(header->getStartButton());
    zyltest::drainMessageQueue();
    const int height = header->getPreferredHeight();
    // Rendered 800 pixels wide at the preferred height; maybeWriteSnapshot may also save the
    // picture under "header".
    const auto image = zyltest::renderComponent(*header, 800, height);
    zyltest::maybeWriteSnapshot(*header, 800, height, "header");

    // Each button shows its light icon in its middle (the stop square, the disk's body).
    for (auto* button : { header->getStopButton(), header->getFileButton() })
    {
        SCOPED_TRACE(button->getName().toStdString());
        const auto centre = button->getBounds().getCentre();
        // Light icons are asserted by brightness above 0.7 at each button's centre.
        EXPECT_GT(image.getPixelAt(centre.x, centre.y).getBrightness(), 0.7f);
    }

    // The box behind the displays runs 5 pixels past the song position, in the combo colour.
    const auto box = lookAndFeel.lookAndFeel.findColour(juce::ComboBox::backgroundColourId);
    const auto* song = header->getSongPositionLabel();
    const int y = song->getBounds().getCentreY();
    // Two pixels right of the song position still lies inside the box and eight does not, which
    // brackets the 5-pixel margin; 8 is the colour tolerance.
    EXPECT_TRUE(zyltest::coloursNear(image.getPixelAt(song->getRight() + 2, y), box, 8));
    EXPECT_FALSE(zyltest::coloursNear(image.getPixelAt(song->getRight() + 8, y), box, 8));
}
