// The program's main window with the product processor (without MIDI ports) on a fake audio
// device type and with the recording UI seam: the
// window's size and menus, the settings file read at start and written at shut-down, damaged
// settings, the menu commands, "Restore Defaults" and the audio settings dialog.
#include "app/MainAppWindow.h"
#include "app/ZylLumenfoldFilter.h"
#include "app/lumenfoldApplication.h"
#include "framework/ZylDebug.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylMessageSink.h"
#include "framework/ZylModule.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylDomain.h"
#include "framework/ZylParameter.h"
#include "framework/ZylProgramModule.h"
#include "framework/ZylSettingsFile.h"
#include "framework/ZylValue.h"
#include "modules/ZylTransportModule.h"
#include "space/ZylSpaceModule.h"
#include "framework/ZylStateXml.h"
#include "tests/TestHelpers.h"
#include "tests/ZylFileWriterTestSupport.h"
#include "tests/framework/ZylSettingsFileTestSupport.h"
#include "tests/ui/ZylFakeUiSeam.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using ZylStateTags::kName;
using ZylStateTags::kVersion;

const juce::StringArray kDeviceNames { "Fake A", "Fake B" };

// An output device that opens and starts without any sound card; it never calls back.
class FakeDevice : public juce::AudioIODevice
{
public:
    explicit FakeDevice(const juce::String& deviceName) : juce::AudioIODevice(deviceName, "Fake") {}
    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "out 1", "out 2" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputs, double sampleRate,
                      int bufferSize) override
    {
        opened = true;
        activeOutputs = outputs;
        rate = sampleRate > 0 ? sampleRate : 44100.0;
        size = bufferSize > 0 ? bufferSize : 512;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callbackToUse) override
    {
        callback = callbackToUse;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart(this);
    }
    void stop() override
    {
        if (callback != nullptr)
            callback->audioDeviceStopped();
        callback = nullptr;
    }
    bool isPlaying() override { return callback != nullptr; }
    // What JACK does when its server quits: the callback is told the device stopped, and the
    // device, still the manager's current one, is closed.
    void stopOnItsOwn() { close(); }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return size; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    bool opened = false;
    juce::BigInteger activeOutputs;
    double rate = 44100.0;
    int size = 512;
    juce::AudioIODeviceCallback* callback = nullptr;
};

class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType() : juce::AudioIODeviceType("Fake") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : kDeviceNames;
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        return asInput || device == nullptr ? -1 : kDeviceNames.indexOf(device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String&) override
    {
        return kDeviceNames.contains(outputName) ? new FakeDevice(outputName) : nullptr;
    }
};

class FakeDeviceManager : public juce::AudioDeviceManager
{
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        types.add(new FakeDeviceType());
    }
};

// Records the command messages one module's command parameter posts.
struct CommandRecorder : ZylMessageSink
{
    void receiveMessage(void*, int code, int) override
    {
        if (zylMessageLowByte(code) == kCauseCommand)
            codes.push_back(code);
    }
    std::vector<int> codes;
};

juce::String stateText(juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state.toBase64Encoding();
}

MainAppWindow::Options testOptions();

// A stored state with one base64 character taken out of its middle.
juce::String withoutOneBase64Character(const juce::String& state)
{
    // The byte count, a ".", then the characters (of which "." is one).
    const auto dot = state.indexOfChar('.');
    const auto middle = dot + (state.length() - dot) / 2;
    return state.substring(0, middle) + state.substring(middle + 1);
}

// The factory state as a window started without settings shows it (the editor adds its own
// properties to the processor's state).
const juce::String& factoryState()
{
    static const juce::String text = [] {
        const auto folder = juce::File::createTempFile("lumenfold-factory");
        folder.createDirectory();
        juce::String state;
        {
            MainAppWindow window(std::make_unique<juce::PropertiesFile>(
                                     folder.getChildFile("lumenfold.settings"),
                                     lumenfoldApplication::settingsOptions()),
                                 testOptions());
            zyltest::drainMessageQueue();
            state = stateText(*window.getAudioProcessor());
        }
        folder.deleteRecursively();
        return state;
    }();
    return text;
}

// The factory state with the root module's element changed by edit, base64 again.
template <class Edit>
juce::String editedFactoryState(Edit&& edit)
{
    juce::MemoryBlock block;
    block.fromBase64Encoding(factoryState());
    auto xml = juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(block.getData())));
    EXPECT_NE(xml, nullptr);
    juce::XmlElement* root = xml->hasAttribute(kName) ? xml.get() : nullptr;
    for (auto* child = xml->getFirstChildElement(); root == nullptr && child != nullptr;
         child = child->getNextElement())
        if (child->hasAttribute(kName))
            root = child;
    EXPECT_NE(root, nullptr);
    edit(*xml, *root);
    const auto text = xml->toString(juce::XmlElement::TextFormat().singleLine());
    juce::MemoryBlock out(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return out.toBase64Encoding();
}

// The product processor without MIDI ports, the fake device type, off the desktop, and no
// quitting.
MainAppWindow::Options testOptions()
{
    MainAppWindow::Options result;
    result.filterFactory = [] { return ZylLumenfoldFilter::createStandalone(nullptr); };
    result.deviceManagerFactory = [] { return std::make_unique<FakeDeviceManager>(); };
    result.quit = [] {};
    result.addToDesktop = false;
    return result;
}

struct MainAppWindowTest : ::testing::Test
{
    MainAppWindowTest() { folder.createDirectory(); }
    ~MainAppWindowTest() override
    {
        window.reset();
        folder.deleteRecursively();
    }

    juce::File settingsFile() const { return folder.getChildFile(settingsName); }

    std::unique_ptr<juce::PropertiesFile> openSettings() const
    {
        return std::make_unique<juce::PropertiesFile>(settingsFile(),
                                                      lumenfoldApplication::settingsOptions());
    }

    // Writes one value into the settings file, as an earlier run would have left it.
    void store(const juce::String& key, const juce::var& value) const
    {
        auto settings = openSettings();
        settings->setValue(key, value);
    }

    void storeXml(const juce::String& key, const juce::XmlElement& value) const
    {
        auto settings = openSettings();
        settings->setValue(key, &value);
    }

    MainAppWindow::Options options()
    {
        auto result = testOptions();
        result.filterFactory = [this]() -> std::unique_ptr<juce::AudioProcessor> {
            ++filtersMade;
            if (!filterAvailable)
                return nullptr;
            return ZylLumenfoldFilter::createStandalone(nullptr);
        };
        result.quit = [this] { ++quits; };
        return result;
    }

    // As the program opens its settings file at start; the window shows once the message loop
    // runs.
    MainAppWindow& build()
    {
        MainAppWindow::Notice notice;
        auto settings = lumenfoldApplication::openSettingsFile(settingsFile(), &notice);
        window = std::make_unique<MainAppWindow>(std::move(settings), options(), notice);
        return *window;
    }

    MainAppWindow& open()
    {
        build();
        zyltest::drainMessageQueue();
        return *window;
    }

    void close()
    {
        window.reset();
        zyltest::drainMessageQueue();
    }

    ZylFilter& filter() const { return *dynamic_cast<ZylFilter*>(window->getAudioProcessor()); }

    // An empty settings folder, then a run that renames the first preset and closes: the file a
    // user's earlier session left. The state stored, as its value holds it.
    juce::String startFreshWithAPresetNamed(const juce::String& name)
    {
        folder.deleteRecursively();
        folder.createDirectory();
        open();
        filter().changeProgramName(0, name);
        const auto state = stateText(filter());
        close();
        return state;
    }

    juce::String currentDeviceName() const
    {
        auto* device = window->getDeviceManager()->getCurrentAudioDevice();
        return device != nullptr ? device->getName() : juce::String();
    }

    juce::File folder = juce::File::createTempFile("lumenfold-window");
    juce::String settingsName { "lumenfold.settings" };
    ZylFakeUiSeam seam;
    ZylScopedUiSeam installedSeam { seam };
    std::unique_ptr<MainAppWindow> window;
    bool filterAvailable = true;
    int filtersMade = 0;
    int quits = 0;
};

TEST_F(MainAppWindowTest, OpensCentredAtItsSizeWithTheThreeMenusWhateverPositionIsStored)
{
    store("windowX", 3);
    store("windowY", 4);
    auto& w = open();

    EXPECT_EQ(w.getWidth(), MainAppWindow::kWidth);
    EXPECT_EQ(w.getHeight(), MainAppWindow::kHeight);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        EXPECT_NEAR(w.getBounds().getCentreX(), display->userArea.getCentreX(), 1);
        EXPECT_NEAR(w.getBounds().getCentreY(), display->userArea.getCentreY(), 1);
    }
    EXPECT_EQ(w.getName(), "lumenfold");
    EXPECT_TRUE(w.isUsingNativeTitleBar());
    ASSERT_NE(w.getMenuBarComponent(), nullptr);
    EXPECT_EQ(w.getMenuBarComponent()->getHeight(), MainAppWindow::kMenuBarHeight);
    ASSERT_NE(w.getContentComponent(), nullptr);
    EXPECT_EQ(w.getContentComponent(), w.getAudioProcessor()->getActiveEditor());
    EXPECT_EQ(w.getAudioProcessor()->getTotalNumOutputChannels(), 2);
    EXPECT_EQ(w.getAudioProcessor()->getTotalNumInputChannels(), 0);
    EXPECT_EQ(currentDeviceName(), "Fake A");
    EXPECT_TRUE(stateText(filter()) == factoryState());

    EXPECT_EQ(w.getMenuBarNames(), juce::StringArray({ "File", "Settings", "Help" }));
    // Every item: its id and text, 0 for a separator; all enabled and unticked.
    const std::vector<std::vector<std::pair<int, juce::String>>> expected {
        { { 110, "Load Preset Bank..." }, { 111, "Load Preset..." }, { 0, {} },
          { 120, "Save Preset Bank As..." }, { 121, "Save Preset As..." }, { 0, {} },
          { 125, "Rename Preset..." }, { 0, {} }, { 130, "Exit" } },
        { { 210, "Audio Settings..." }, { 220, "Midi Settings..." }, { 0, {} },
          { 230, "Restore Defaults" } },
        { { 310, "Help..." }, { 0, {} }, { 320, "Product home" }, { 330, "Online manual" },
          { 340, "Latest updates" }, { 0, {} }, { 360, "About..." } }
    };
    for (int menu = 0; menu < 3; ++menu)
    {
        SCOPED_TRACE(menu);
        std::vector<std::pair<int, juce::String>> items;
        const auto popup = w.getMenuForIndex(menu, {});
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
        {
            const auto& item = it.getItem();
            items.emplace_back(item.isSeparator ? 0 : item.itemID, item.text);
            EXPECT_TRUE(item.isSeparator || item.isEnabled);
            EXPECT_FALSE(item.isTicked);
        }
        EXPECT_EQ(items, expected[static_cast<size_t>(menu)]);
    }
}

TEST_F(MainAppWindowTest, ShutDownWritesTheSettingsAndARestartFindsThemKept)
{
    auto& w = open();
    filter().changeProgramName(0, "Kept across runs");
    auto setup = w.getDeviceManager()->getAudioDeviceSetup();
    setup.outputDeviceName = "Fake B";
    ASSERT_TRUE(w.getDeviceManager()->setAudioDeviceSetup(setup, true).isEmpty());
    w.setTopLeftPosition(w.getX() + 17, w.getY() + 9);
    const auto position = w.getPosition();
    const auto state = stateText(filter());
    close();

    // Written whole (through a temporary file, which is gone).
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    const auto xml = juce::parseXML(settingsFile());
    ASSERT_NE(xml, nullptr);
    {
        auto settings = openSettings();
        EXPECT_EQ(settings->getIntValue("windowX"), position.x);
        EXPECT_EQ(settings->getIntValue("windowY"), position.y);
        EXPECT_TRUE(settings->getValue("filterState") == state);
        const auto audio = settings->getXmlValue("audioSetup");
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->getStringAttribute("audioOutputDeviceName"), "Fake B");
    }

    open();
    EXPECT_EQ(filter().getProgramName(0), "Kept across runs");
    EXPECT_TRUE(stateText(filter()) == state);
    EXPECT_EQ(currentDeviceName(), "Fake B");
    // Centred again, not at the stored position (on a machine with a display).
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        EXPECT_NE(window->getPosition(), position);
    }
}

TEST_F(MainAppWindowTest, DamagedOrForeignStoredStateStartsTheFactoryState)
{
    juce::MemoryBlock noise(300);
    juce::Random random(7);
    random.fillBitsRandomly(noise.getData(), noise.getSize());

    const std::vector<std::pair<const char*, juce::String>> cases {
        { "not base64", "%%% this is not base64 %%%" },
        { "decodes to nothing", "0." },
        { "random bytes", noise.toBase64Encoding() },
        { "another product's name",
          editedFactoryState([](juce::XmlElement&, juce::XmlElement& root) {
              root.setAttribute(kName, "someotherproduct");
          }) },
        { "major version 3",
          editedFactoryState([](juce::XmlElement&, juce::XmlElement& root) {
              root.setAttribute(kVersion, "3.0.0");
          }) },
        { "a single program's state", editedFactoryState([](juce::XmlElement& top, juce::XmlElement&) {
              top.setTagName("fxp");
          }) },
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        settingsFile().deleteFile();
        store("filterState", text);
        open();
        EXPECT_TRUE(stateText(filter()) == factoryState());
        EXPECT_EQ(currentDeviceName(), "Fake A");
        close();
    }
}

TEST_F(MainAppWindowTest, MissingOrDamagedSettingsFileStartsTheFactoryStateOnTheDefaultDevice)
{
    // The parser recurses once per level: so deep a file overflowed the stack at every start.
    juce::String deep = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"audioSetup\">";
    deep << juce::String::repeatedString("<a>", 40000) << juce::String::repeatedString("</a>", 40000)
         << "</VALUE></PROPERTIES>";
    // A file of an earlier run with a renamed program, and a value of elements nested 40,000
    // deep: read at start, it would show the name.
    open();
    filter().changeProgramName(0, "Read all the same");
    close();
    const auto withDeepValue = settingsFile().loadFileAsString().replace(
        "</PROPERTIES>", "<VALUE name=\"x\">" + juce::String::repeatedString("<a>", 40000)
                             + juce::String::repeatedString("</a>", 40000) + "</VALUE></PROPERTIES>");
    const auto written = [this](const juce::String& text) {
        return [this, text] { settingsFile().replaceWithText(text); };
    };
    // Where the bytes of a file that fails the check end up: moved aside to a file of the
    // name ".damaged" (or a free name beside it), or left in place when they cannot be moved,
    // unread and never overwritten. Either way the user reads one line naming the file; and
    // one when the exit cannot write it.
    enum class Kept { notDamaged, aside, inPlace };
    const std::vector<std::tuple<const char*, std::function<void()>, Kept, int>> cases {
        { "missing", [] {}, Kept::notDamaged, 0 },
        { "empty", [this] { settingsFile().create(); }, Kept::aside, 1 },
        { "not XML", written("\x01\x02 garbage <<<"), Kept::aside, 1 },
        { "cut short", written("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"filterState\" val=\"AB"), Kept::aside, 1 },
        { "another program's file", written("<?xml version=\"1.0\"?><OTHER a=\"1\"/>"), Kept::notDamaged, 0 },
        { "unreadable: a folder in its place", [this] { settingsFile().createDirectory(); }, Kept::notDamaged, 1 },
        { "40,000 nested elements", written(deep), Kept::aside, 1 },
        { "a value of elements nested 40,000 deep", written(withDeepValue), Kept::aside, 1 },
        // The properties file's read wrote this value with a line end it lacks: a crash.
        { "a value of text before an element that holds one",
          written(settingsFile().loadFileAsString().replace(
              "</PROPERTIES>", "<VALUE name=\"x\"><a>text<b><c/></b></a></VALUE></PROPERTIES>")),
          Kept::aside, 1 },
        { "the name .damaged taken by a folder", [&] {
              settingsFile().replaceWithText(withDeepValue);
              settingsFile().getSiblingFile(settingsName + ".damaged").getChildFile("notes.txt").create();
          }, Kept::aside, 1 },
#if ! JUCE_WINDOWS
        // A file that cannot be moved (its name with ".damaged" is longer than a file name may
        // be; for the program's own file: a read-only folder, a file the user may not remove).
        { "a damaged file that cannot be moved aside", [&] {
              settingsName = juce::String::repeatedString("n", 239) + ".settings";
              // Written straight: the temporary file of a replacement would need a longer name.
              settingsFile().appendText(withDeepValue);
          }, Kept::inPlace, 1 },
#endif
        // Device names and values with any character are what the program itself writes.
        { "any character in the device names and a value", [this] {
              juce::XmlElement setup("DEVICESETUP");
              setup.setAttribute("deviceType", "Fake");
              setup.setAttribute("audioOutputDeviceName", zyltest::everyKindOfCharacter());
              storeXml("audioSetup", setup);
              store("name", zyltest::everyKindOfCharacter());
          }, Kept::notDamaged, 0 },
    };
    for (const auto& [what, prepare, kept, lines] : cases)
    {
        SCOPED_TRACE(what);
        folder.deleteRecursively();
        folder.createDirectory();
        settingsName = "lumenfold.settings";
        prepare();
        // What a save killed half-way a while ago left behind.
        const auto leftover = folder.getChildFile(settingsFile().getFileNameWithoutExtension() + "_tempf.settings");
        leftover.replaceWithText("<PROPERTIES");
        leftover.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1));
        const auto bytes = settingsFile().existsAsFile() ? settingsFile().loadFileAsString() : juce::String();
        const auto values = kept == Kept::notDamaged ? openSettings()->getAllProperties() : juce::StringPairArray();
        const auto before = folder.findChildFiles(juce::File::findFilesAndDirectories, true);

        ZylDebugCapture capture;
        open();
        EXPECT_TRUE(stateText(filter()) == factoryState());
        EXPECT_EQ(currentDeviceName(), "Fake A");
        EXPECT_EQ(window->getWidth(), MainAppWindow::kWidth);
        EXPECT_FALSE(leftover.exists());
        // The files that came with the start: the one moved aside.
        auto made = folder.findChildFiles(juce::File::findFilesAndDirectories, true);
        made.removeValuesIn(before);
        EXPECT_EQ(made.size(), kept == Kept::aside ? 1 : 0);
        if (kept == Kept::aside && made.size() == 1)
        {
            EXPECT_TRUE(made[0].getFileName().startsWith(settingsName) && made[0].hasFileExtension("damaged"));
            EXPECT_TRUE(made[0].loadFileAsString() == bytes);
            EXPECT_FALSE(settingsFile().exists());
        }
        if (kept == Kept::notDamaged)
        {
            EXPECT_TRUE(window->getSettings().getAllProperties() == values);
        }
        close();
        int notices = 0;
        for (const auto& line : capture.getLines())
            notices += line.contains(settingsFile().getFullPathName()) ? 1 : 0;
        EXPECT_EQ(notices, lines);
        // Shut-down wrote a good file in place of one moved aside, and nothing over one left in place.
        if (kept == Kept::aside)
        {
            EXPECT_TRUE(openSettings()->getValue("filterState") == factoryState());
        }
        if (kept == Kept::inPlace)
        {
            EXPECT_TRUE(settingsFile().loadFileAsString() == bytes);
        }
    }
}

// A value that begins with "<" but does not parse (a note edited by hand, an audio setup missing
// a quote) is its reader's to ignore: the rest of the file, the presets above all, is read as
// it is, the setup falls back to the default device, and the file stays where it is.
TEST_F(MainAppWindowTest, AValueThatIsNotXmlLeavesTheRestOfTheSettingsRead)
{
    open();
    filter().changeProgramName(0, "Kept beside an odd value");
    const auto state = stateText(filter());
    close();
    const juce::String note = "<b>bold text";
    {
        // Stored as a plain value: the properties file writes them with entities in the file.
        auto settings = openSettings();
        settings->setValue("note", note);
        settings->setValue("audioSetup", "<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"Fake B/>");
    }
    ASSERT_TRUE(settingsFile().loadFileAsString().contains("val=\"&lt;b&gt;bold text\""));

    ZylDebugCapture capture;
    open();
    EXPECT_EQ(filter().getProgramName(0), juce::String("Kept beside an odd value"));
    EXPECT_TRUE(stateText(filter()) == state);
    EXPECT_EQ(currentDeviceName(), "Fake A");
    EXPECT_TRUE(settingsFile().existsAsFile());
    EXPECT_FALSE(settingsFile().getSiblingFile(settingsName + ".damaged").exists());
    close();
    for (const auto& line : capture.getLines())
        ADD_FAILURE() << "a line on stderr: " << line;
    EXPECT_EQ(openSettings()->getValue("note"), note);
}

// Values edited by hand into a file the program wrote, each read by the properties file but
// written back by it in a form the next start's guard refuses (as elements of the file: a name
// with a leading digit, nesting or attributes beyond the bounds, more nodes than a file may
// hold) or parsed unsafely by its save. Each such value is dropped alone at the start, with one
// line naming it: the presets edited in that run, and every other value, are read by the next
// start.
TEST_F(MainAppWindowTest, AValueTheNextStartCouldNotReadIsDroppedAloneAndThePresetsAreKept)
{
    const auto nested = [](int depth) {
        return juce::String::repeatedString("<a>", depth) + juce::String::repeatedString("</a>", depth);
    };
    const auto elements = "<r>" + juce::String::repeatedString("<e/>", 70000) + "</r>";
    juce::String attributes = "<a";
    for (int i = 0; i < 1025; ++i)
        attributes << " a" << i << "=\"1\"";
    attributes << "/>";
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, juce::String>> values;
        juce::StringArray dropped;
    };
    const std::vector<Case> cases {
        { "a note of one element whose name begins with a digit", { { "note", "<1/>" } }, { "note" } },
        { "an attribute whose name begins with a digit", { { "odd", "<a 1=\"x\"/>" } }, { "odd" } },
        { "64 nested elements", { { "deep", nested(64) } }, { "deep" } },
        { "63 nested elements, as deep as a value may nest in the file", { { "deep", nested(63) } }, {} },
        { "one element with 1,025 attributes", { { "wide", attributes } }, { "wide" } },
        { "two values of 70,001 elements each", { { "first", elements }, { "second", elements } }, { "second" } },
        { "XML nested 40,000 deep", { { "deep", nested(40000) } }, { "deep" } },
        { "an instruction followed by text, which the parser loops on",
          { { "junk", "<a><?x?>b</a>" } }, { "junk" } },
        { "a character reference that runs to the end", { { "junk", "<D>&#x4" } }, { "junk" } },
        { "text before an element that holds one, which the next start's read faulted on",
          { { "note", "<a>text<b><c/></b></a>" } }, { "note" } },
        { "a note that is not XML, beside one dropped",
          { { "note", "<b>bold text" }, { "odd", "<1/>" } }, { "odd" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        startFreshWithAPresetNamed("Before the edit");
        // The values typed by hand as the text of a value, with entities.
        juce::String added;
        for (const auto& [key, value] : c.values)
            added << "<VALUE name=\"" << key << "\" val=\"" << zyltest::asSettingsAttribute(value) << "\"/>";
        ASSERT_TRUE(settingsFile().replaceWithText(
            settingsFile().loadFileAsString().replace("</PROPERTIES>", added + "</PROPERTIES>")));

        {
            ZylDebugCapture capture;
            open();
            EXPECT_EQ(filter().getProgramName(0), juce::String("Before the edit"));
            filter().changeProgramName(0, "Changed beside the edit");
            close();
            juce::StringArray named;
            for (const auto& line : capture.getLines())
                for (const auto& key : c.dropped)
                    if (line.contains("\"" + key + "\"") && line.contains(settingsFile().getFullPathName()))
                        named.add(key);
            EXPECT_EQ(named.joinIntoString(" "), c.dropped.joinIntoString(" "));
            EXPECT_EQ(capture.getLines().size(), static_cast<size_t>(c.dropped.size()));
        }

        ZylDebugCapture capture;
        open();
        EXPECT_EQ(filter().getProgramName(0), juce::String("Changed beside the edit"));
        EXPECT_TRUE(settingsFile().existsAsFile());
        EXPECT_FALSE(settingsFile().getSiblingFile(settingsName + ".damaged").exists());
        for (const auto& [key, value] : c.values)
            EXPECT_EQ(window->getSettings().containsKey(key), !c.dropped.contains(key)) << key;
        close();
        for (const auto& line : capture.getLines())
            ADD_FAILURE() << "a line on stderr at the next start: " << line;
    }
}

TEST_F(MainAppWindowTest, AnExitThatCannotWriteTheSettingsSaysSoOnceNamingTheFile)
{
    // A home folder that cannot be made: a file stands where its folder would be.
    ASSERT_TRUE(folder.getChildFile("home").replaceWithText("not a folder"));
    settingsName = "home/.lumenfold/lumenfold.settings";
    open();
    ZylDebugCapture lines;
    close();
    EXPECT_FALSE(settingsFile().exists());
    ASSERT_EQ(lines.getLines().size(), 1u);
    EXPECT_TRUE(lines.getLines()[0].contains(settingsFile().getFullPathName()));
}

// A disk with less room left than the last buffer of the settings file: the write at exit comes
// up short, or fails, and the file keeps every byte it held (the presets of the run before), with
// one line naming it; the next start reads it whole.
TEST_F(MainAppWindowTest, AnExitOnADiskTooFullKeepsTheOldSettingsFileWholeAndSaysSo)
{
    for (const auto where : zyltest::FullDisk::kinds())
    {
        SCOPED_TRACE(static_cast<int>(where));
        startFreshWithAPresetNamed("Saved before the disk filled");
        const auto before = settingsFile().loadFileAsString();
        ASSERT_TRUE(before.contains("filterState"));

        open();
        filter().changeProgramName(0, "Renamed on a full disk");
        {
            const zyltest::FullDisk fullDisk(where);
            ZylDebugCapture capture;
            close();
            ASSERT_EQ(capture.getLines().size(), 1u);
            EXPECT_TRUE(capture.getLines()[0].contains(settingsFile().getFullPathName()));
        }
        EXPECT_TRUE(settingsFile().loadFileAsString() == before);
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

        ZylDebugCapture capture;
        open();
        EXPECT_EQ(filter().getProgramName(0), juce::String("Saved before the disk filled"));
        close();
        EXPECT_TRUE(capture.getLines().empty());
    }
}

// A stored state the program cannot read, next to values it can: the file is moved aside whole
// with it (the user's presets may still be mended by hand), one line names where, the run starts
// with the factory presets and its exit writes a new file; the file aside is never written over.
TEST_F(MainAppWindowTest, AStoredStateTheProgramCannotReadGoesAsideWithTheFileAndIsNamed)
{
    // The stored state's attribute in the file, as the exit wrote it.
    const auto stateAttribute = [](const juce::String& file) {
        return file.fromFirstOccurrenceOf("<VALUE name=\"filterState\"", true, false)
            .upToFirstOccurrenceOf("/>", true, false);
    };
    struct Case
    {
        const char* what;
        std::function<juce::String(const juce::String& file, const juce::String& state)> edit;
    };
    const std::vector<Case> cases {
        { "one base64 character taken from the middle",
          [&](const juce::String& file, const juce::String& state) {
              return file.replace(state, withoutOneBase64Character(state));
          } },
        { "a second copy, damaged, after the good one",
          [&](const juce::String& file, const juce::String& state) {
              const auto attribute = stateAttribute(file);
              return file.replace("</PROPERTIES>", attribute.replace(state, withoutOneBase64Character(state))
                                                       + "</PROPERTIES>");
          } },
        { "text that is not base64",
          [](const juce::String& file, const juce::String& state) { return file.replace(state, "%%% not base64 %%%"); } },
        { "another product's state",
          [](const juce::String& file, const juce::String& state) {
              return file.replace(state, editedFactoryState([](juce::XmlElement&, juce::XmlElement& root) {
                                      root.setAttribute(kName, "someotherproduct");
                                  }));
          } },
        { "a single program's state",
          [](const juce::String& file, const juce::String& state) {
              return file.replace(state, editedFactoryState([](juce::XmlElement& top, juce::XmlElement&) {
                                      top.setTagName("fxp");
                                  }));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto state = startFreshWithAPresetNamed("The user's preset");
        const auto damaged = c.edit(settingsFile().loadFileAsString(), state);
        ASSERT_TRUE(damaged != settingsFile().loadFileAsString());
        ASSERT_TRUE(settingsFile().replaceWithText(damaged));
        const auto aside = settingsFile().getSiblingFile(settingsName + ".damaged");

        {
            ZylDebugCapture capture;
            open();
            EXPECT_TRUE(stateText(filter()) == factoryState());
            EXPECT_TRUE(aside.loadFileAsString() == damaged);
            ASSERT_EQ(capture.getLines().size(), 1u);
            EXPECT_TRUE(capture.getLines()[0].contains(settingsFile().getFullPathName()));
            EXPECT_TRUE(capture.getLines()[0].contains(aside.getFullPathName()));
            filter().changeProgramName(0, "After the damage");
            close();
        }
        EXPECT_TRUE(aside.loadFileAsString() == damaged);

        ZylDebugCapture capture;
        open();
        EXPECT_EQ(filter().getProgramName(0), juce::String("After the damage"));
        close();
        EXPECT_TRUE(capture.getLines().empty());
        EXPECT_TRUE(aside.loadFileAsString() == damaged);
    }
}

// A settings file the start could not read, or whose stored presets the window could not, is
// told in a box over the window once the window is on the screen, and once only: the box names
// the copy moved aside and says that it holds the presets; of a file that could not be moved it
// says that it is neither read nor written, and why. A file read whole, or one with a value
// dropped alone (a line on stderr is enough), shows no box.
TEST_F(MainAppWindowTest, ASettingsFileMovedAsideOrLeftUnreadIsToldOnceInABoxOverTheWindow)
{
    enum class Told { nothing, movedAside, leftInPlace };
    const auto damagedTo = [this](const juce::String& text) {
        return [this, text] {
            startFreshWithAPresetNamed("The user's preset");
            ASSERT_TRUE(settingsFile().replaceWithText(text));
        };
    };
    const auto edited = [this](std::function<juce::String(const juce::String& file, const juce::String& state)> edit) {
        return [this, edit] {
            const auto state = startFreshWithAPresetNamed("The user's preset");
            ASSERT_TRUE(settingsFile().replaceWithText(edit(settingsFile().loadFileAsString(), state)));
        };
    };
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        Told told;
    };
    const std::vector<Case> cases {
        { "a file that is not XML", damagedTo("\x01\x02 garbage <<<"), Told::movedAside },
        { "a stored state that is not base64",
          edited([](const juce::String& file, const juce::String& state) { return file.replace(state, "%%% not base64 %%%"); }),
          Told::movedAside },
        { "a stored state with a character taken out",
          edited([](const juce::String& file, const juce::String& state) {
              return file.replace(state, withoutOneBase64Character(state));
          }),
          Told::movedAside },
        { "a file not XML, the name .damaged taken by a folder", [&] {
              damagedTo("<PROPERTIES")();
              settingsFile().getSiblingFile(settingsName + ".damaged").getChildFile("notes.txt").create();
          }, Told::movedAside },
#if ! JUCE_WINDOWS
        // Its name with ".damaged" is longer than a file name may be.
        { "a file that cannot be moved aside", [&] {
              settingsName = juce::String::repeatedString("n", 239) + ".settings";
              settingsFile().appendText("<PROPERTIES");
          }, Told::leftInPlace },
#endif
        { "a file read whole", [this] { startFreshWithAPresetNamed("The user's preset"); }, Told::nothing },
        { "no file", [] {}, Told::nothing },
        { "a value dropped alone",
          edited([](const juce::String& file, const juce::String&) {
              return file.replace("</PROPERTIES>", "<VALUE name=\"note\" val=\"&lt;1/&gt;\"/></PROPERTIES>");
          }),
          Told::nothing },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        folder.deleteRecursively();
        folder.createDirectory();
        settingsName = "lumenfold.settings";
        c.prepare();
        const auto before = folder.findChildFiles(juce::File::findFilesAndDirectories, true);
        seam.calls.clear();
        bool wholeAtTheBox = false;
        seam.onMessageBox = [&](const ZylFakeUiSeam::Call&) {
            wholeAtTheBox = window != nullptr && window->isVisible() && window->getContentComponent() != nullptr;
        };

        build();
        EXPECT_TRUE(seam.calls.empty()) << "a box before the window is on the screen";
        zyltest::drainMessageQueue();
        auto made = folder.findChildFiles(juce::File::findFilesAndDirectories, true);
        made.removeValuesIn(before);
        const auto boxes = seam.callsOf(ZylFakeUiSeam::Kind::messageBox);
        EXPECT_EQ(seam.calls.size(), boxes.size());
        if (c.told == Told::nothing)
        {
            EXPECT_TRUE(boxes.empty());
        }
        else if (boxes.size() != 1)
        {
            ADD_FAILURE() << boxes.size() << " boxes at the start, not 1";
        }
        else
        {
            const auto& box = boxes[0];
            EXPECT_EQ(box.icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ(box.associated, window.get());
            EXPECT_TRUE(wholeAtTheBox);
            EXPECT_TRUE(box.text.contains("presets")) << box.text;
            if (c.told == Told::movedAside)
            {
                ASSERT_EQ(made.size(), 1);
                EXPECT_TRUE(box.text.contains(made[0].getFullPathName())) << box.text;
            }
            else
            {
                EXPECT_TRUE(made.isEmpty());
                EXPECT_TRUE(box.text.contains(settingsFile().getFullPathName())) << box.text;
                EXPECT_TRUE(box.text.contains(ZylSettingsFile::moveAside(settingsFile()).reason)) << box.text;
            }
        }
        zyltest::drainMessageQueue();
        close();
        EXPECT_EQ(seam.callsOf(ZylFakeUiSeam::Kind::messageBox).size(), boxes.size()) << "a box after the start's";
        seam.onMessageBox = nullptr;
    }
}

// A save at a close from the window ("Exit", the close button, Alt+F4) that cannot be completed
// (a home folder that cannot be made, a loop of links, a full disk, a read-only file)
// is told in a box over the whole window that gives the system's reason and says that the file
// keeps what it held, and in a line on stderr; the program then quits, and the window writes
// and says nothing more as it goes. A close by a quit signal (the window deleted with no close
// from it) shows no box: the line alone names the file and gives the reason.
TEST_F(MainAppWindowTest, ASaveThatCannotBeCompletedAtTheCloseSaysWhyInABoxOrOnStderrForASignal)
{
    enum class How { exitItem, closeButton, signal };
    struct Why
    {
        const char* what;
        // Makes the settings file's place; returns the reason the system gives (where it is
        // known here).
        std::function<juce::String()> prepare;
        bool fullDisk = false;
        // The file is one the user may not write (asked as a plain user would be answered).
        bool readOnly = false;
    };
    std::vector<Why> whys {
        { "a home folder that cannot be made", [this] {
              folder.getChildFile("home").replaceWithText("not a folder");
              settingsName = "home/.lumenfold/lumenfold.settings";
#if JUCE_WINDOWS
              return juce::String();
#else
              return juce::String("Not a directory");
#endif
          } },
    };
#if ! JUCE_WINDOWS
    whys.push_back({ "a loop of links", [this] {
                        folder.getChildFile("loop").createSymbolicLink(settingsFile(), true);
                        settingsFile().createSymbolicLink(folder.getChildFile("loop"), true);
                        return juce::String("Too many levels of symbolic links");
                    } });
#endif
    // A disk with no room left, where the system has one to show (/dev/full).
    if (juce::File("/dev/full").exists())
        whys.push_back({ "a full disk", [this] {
                            startFreshWithAPresetNamed("Saved before the disk filled");
                            return juce::String("No space left on device");
                        }, true });
    whys.push_back({ "a read-only file", [this] {
                        startFreshWithAPresetNamed("Saved before the file was made read-only");
                        return juce::String("Permission denied");
                    }, false, true });
    for (const auto& why : whys)
        for (const auto how : { How::exitItem, How::closeButton, How::signal })
        {
            SCOPED_TRACE(why.what);
            SCOPED_TRACE(static_cast<int>(how));
            folder.deleteRecursively();
            folder.createDirectory();
            settingsName = "lumenfold.settings";
            const auto reason = why.prepare();
            const auto files = folder.findChildFiles(juce::File::findFilesAndDirectories, true);
            const auto bytes = settingsFile().existsAsFile() ? settingsFile().loadFileAsString() : juce::String();
            seam.calls.clear();
            quits = 0;
            open();
            filter().changeProgramName(0, "Renamed in vain");
            int quitsAtTheBox = -1;
            bool wholeAtTheBox = false;
            seam.onMessageBox = [&](const ZylFakeUiSeam::Call&) {
                quitsAtTheBox = quits;
                wholeAtTheBox = window->getContentComponent() != nullptr && window->getAudioProcessor() != nullptr;
            };
            {
                std::unique_ptr<zyltest::FullDisk> fullDisk;
                if (why.fullDisk)
                    fullDisk = std::make_unique<zyltest::FullDisk>(zyltest::FullDisk::Where::atFlush);
                std::unique_ptr<ZylFileWriter::ScopedWriteCheck> readOnly;
                if (why.readOnly)
                    readOnly = std::make_unique<ZylFileWriter::ScopedWriteCheck>(
                        [](const juce::File&) { return juce::Result::fail("Permission denied"); });
                ZylDebugCapture capture;
                if (how == How::exitItem)
                    window->menuItemSelected(MainAppWindow::exitItem, 0);
                else if (how == How::closeButton)
                    window->closeButtonPressed();
                zyltest::drainMessageQueue();
                const auto boxes = seam.callsOf(ZylFakeUiSeam::Kind::messageBox);
                if (how != How::signal)
                {
                    EXPECT_EQ(quits, 1);
                    ASSERT_EQ(boxes.size(), 1u);
                    const auto& box = boxes[0];
                    EXPECT_EQ(quitsAtTheBox, 0) << "the program quit before the box";
                    EXPECT_TRUE(wholeAtTheBox);
                    EXPECT_EQ(box.associated, window.get());
                    EXPECT_EQ(box.icon, juce::MessageBoxIconType::WarningIcon);
                    EXPECT_TRUE(box.text.contains(settingsFile().getFullPathName())) << box.text;
                    EXPECT_TRUE(box.text.contains("Reason: " + reason)) << box.text;
                    // The old file, or the links, where there was something.
                    if (files.contains(settingsFile()))
                    {
                        EXPECT_TRUE(box.text.contains("kept")) << box.text;
                    }
                }
                const auto linesAtTheClose = capture.getLines().size();
                close();
                EXPECT_EQ(seam.callsOf(ZylFakeUiSeam::Kind::messageBox).size(), boxes.size());
                const auto lines = capture.getLines();
                if (how == How::signal)
                {
                    EXPECT_TRUE(boxes.empty());
                }
                else
                {
                    EXPECT_EQ(linesAtTheClose, lines.size()) << "told again as the window went";
                }
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_TRUE(lines[0].contains(settingsFile().getFullPathName())) << lines[0];
                EXPECT_TRUE(lines[0].contains("(" + reason)) << lines[0];
            }
            seam.onMessageBox = nullptr;
            EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, true) == files);
            if (bytes.isNotEmpty())
            {
                EXPECT_TRUE(settingsFile().loadFileAsString() == bytes);
            }
        }
}

#if ! JUCE_WINDOWS
// A settings file kept in a folder of the user's own and linked into place: each exit writes
// the file the links lead to, beside it, and the links stay; the next start reads it. A link
// that leads nowhere yet is written through as well; a loop of links cannot be written, which
// the exit says, leaving the links as they were.
TEST_F(MainAppWindowTest, ASettingsFileThatIsALinkIsWrittenThroughAndStaysALink)
{
    struct Case
    {
        const char* what;
        juce::String link;         // what the settings file links to
        juce::String secondLink;   // when not empty: that file in turn links here
        bool targetExists;
        bool damaged;              // the file linked to holds an unreadable state
    };
    const auto dotfiles = [this] { return folder.getChildFile("dotfiles"); };
    const std::vector<Case> cases {
        { "an absolute link", "", "", true, false },
        { "a relative link", "dotfiles/lumenfold.settings", "", true, false },
        { "a link to a link", "middle.settings", "dotfiles/lumenfold.settings", true, false },
        { "a link to a file not there yet", "", "", false, false },
        { "a link to a file with an unreadable state", "", "", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        folder.deleteRecursively();
        folder.createDirectory();
        const auto target = dotfiles().getChildFile("lumenfold.settings");
        ASSERT_TRUE(dotfiles().createDirectory());
        if (c.targetExists)
        {
            open();
            filter().changeProgramName(0, "Kept in the dotfiles");
            const auto state = stateText(filter());
            close();
            ASSERT_TRUE(settingsFile().moveFileTo(target));
            if (c.damaged)
            {
                ASSERT_TRUE(target.replaceWithText(
                    target.loadFileAsString().replace(state, withoutOneBase64Character(state))));
            }
        }
        const auto targetBytes = target.loadFileAsString();
        const auto linkText = c.link.isEmpty() ? target.getFullPathName() : c.link;
        ASSERT_TRUE(juce::File::createSymbolicLink(settingsFile(), linkText, false));
        if (c.secondLink.isNotEmpty())
        {
            ASSERT_TRUE(juce::File::createSymbolicLink(folder.getChildFile(c.link), c.secondLink, false));
        }

        {
            ZylDebugCapture capture;
            open();
            if (c.targetExists && !c.damaged)
            {
                EXPECT_EQ(filter().getProgramName(0), juce::String("Kept in the dotfiles"));
            }
            else
            {
                EXPECT_TRUE(stateText(filter()) == factoryState());
            }
            EXPECT_EQ(capture.getLines().size(), c.damaged ? 1u : 0u);
            filter().changeProgramName(0, "Written through the link");
            close();
        }
        EXPECT_TRUE(settingsFile().isSymbolicLink());
        EXPECT_EQ(settingsFile().getNativeLinkedTarget(), linkText);
        EXPECT_TRUE(target.existsAsFile() && !target.isSymbolicLink());
        if (c.damaged)
        {
            EXPECT_TRUE(target.getSiblingFile("lumenfold.settings.damaged").loadFileAsString() == targetBytes);
        }
        // Nothing left beside the link or the file (a temporary file, a file in the link's place).
        EXPECT_EQ(dotfiles().getNumberOfChildFiles(juce::File::findFilesAndDirectories), c.damaged ? 2 : 1);

        ZylDebugCapture capture;
        open();
        EXPECT_EQ(filter().getProgramName(0), juce::String("Written through the link"));
        close();
        EXPECT_TRUE(capture.getLines().empty());
        EXPECT_TRUE(settingsFile().isSymbolicLink());
    }

    // A loop of links: nothing to write to.
    folder.deleteRecursively();
    folder.createDirectory();
    ASSERT_TRUE(juce::File::createSymbolicLink(settingsFile(), "other.settings", false));
    ASSERT_TRUE(juce::File::createSymbolicLink(folder.getChildFile("other.settings"), settingsName, false));
    open();
    ZylDebugCapture capture;
    close();
    ASSERT_EQ(capture.getLines().size(), 1u);
    EXPECT_TRUE(capture.getLines()[0].contains(settingsFile().getFullPathName()));
    EXPECT_EQ(settingsFile().getNativeLinkedTarget(), "other.settings");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
}
#endif

// Values edited by hand in element form, each as the properties file writes a value that is
// XML: beyond a value's bounds (a name with a leading digit, nesting deeper than a value may,
// more attributes than an element may carry), each is dropped alone at the start with one line
// naming it, as the same values typed as text are; the presets and every other value are read.
// What the reader cannot take safely as a file (nesting beyond the file's depth, a shape the
// reader faults on) still moves the file aside.
TEST_F(MainAppWindowTest, AValueEditedInElementFormIsDroppedAloneAsInTextForm)
{
    const auto nested = [](int depth) {
        return juce::String::repeatedString("<a>", depth) + juce::String::repeatedString("</a>", depth);
    };
    juce::String attributes = "<a";
    for (int i = 0; i < 1025; ++i)
        attributes << " a" << i << "=\"1\"";
    attributes << "/>";
    enum class Outcome { kept, dropped, fileAside };
    struct Case
    {
        const char* what;
        juce::String element;
        Outcome outcome;
    };
    const std::vector<Case> cases {
        { "an attribute whose name begins with a digit", "<a 1=\"x\"/>", Outcome::dropped },
        { "an element whose name begins with a digit", "<1/>", Outcome::dropped },
        { "70 nested elements", nested(70), Outcome::dropped },
        { "64 nested elements", nested(64), Outcome::dropped },
        { "63 nested elements, as deep as a value may nest", nested(63), Outcome::kept },
        { "as deep as the file may nest", nested(ZylSettingsFile::kMaxFileDepth - 2), Outcome::dropped },
        { "one element with 1,025 attributes", attributes, Outcome::dropped },
        { "one level deeper than the file may nest", nested(ZylSettingsFile::kMaxFileDepth - 1), Outcome::fileAside },
        { "text before an element that holds one, which the read faults on", "<a>text<b><c/></b></a>",
          Outcome::fileAside },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        startFreshWithAPresetNamed("Before the edit");
        ASSERT_TRUE(settingsFile().replaceWithText(settingsFile().loadFileAsString().replace(
            "</PROPERTIES>", "<VALUE name=\"note\">" + c.element + "</VALUE></PROPERTIES>")));
        const auto edited = settingsFile().loadFileAsString();

        {
            ZylDebugCapture capture;
            open();
            ASSERT_EQ(capture.getLines().size(), c.outcome == Outcome::kept ? 0u : 1u);
            if (c.outcome == Outcome::dropped)
            {
                EXPECT_TRUE(capture.getLines()[0].contains("\"note\""));
            }
            if (c.outcome == Outcome::fileAside)
            {
                EXPECT_TRUE(settingsFile().getSiblingFile(settingsName + ".damaged").loadFileAsString() == edited);
                EXPECT_TRUE(stateText(filter()) == factoryState());
            }
            else
            {
                EXPECT_EQ(filter().getProgramName(0), juce::String("Before the edit"));
                EXPECT_EQ(window->getSettings().containsKey("note"), c.outcome == Outcome::kept);
            }
            filter().changeProgramName(0, "Changed beside the edit");
            close();
        }

        ZylDebugCapture capture;
        open();
        EXPECT_EQ(filter().getProgramName(0), juce::String("Changed beside the edit"));
        EXPECT_EQ(window->getSettings().containsKey("note"), c.outcome == Outcome::kept);
        close();
        EXPECT_TRUE(capture.getLines().empty());
    }
}

TEST_F(MainAppWindowTest, UnknownOrDamagedAudioSetupFallsBackToTheDefaultDevice)
{
    // A setup naming a device that exists elsewhere is honoured; the rest fall back.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases {
        { "unknown device", "<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"Unplugged\"/>", "Fake A" },
        { "unknown device type", "<DEVICESETUP deviceType=\"Nowhere\" audioOutputDeviceName=\"Unplugged\"/>", "Fake A" },
        { "known device under an unknown type", "<DEVICESETUP deviceType=\"Nowhere\" audioOutputDeviceName=\"Fake B\"/>", "Fake B" },
        { "foreign element", "<SOMETHING deviceType=\"Fake\"/>", "Fake A" },
        { "impossible rate", "<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"Fake B\" audioDeviceRate=\"-5\" audioDeviceBufferSize=\"-1\"/>", "Fake B" },
    };
    for (const auto& [what, setup, device] : cases)
    {
        SCOPED_TRACE(what);
        settingsFile().deleteFile();
        storeXml("audioSetup", *juce::parseXML(setup));
        open();
        EXPECT_EQ(currentDeviceName(), device);
        close();
    }
}

TEST_F(MainAppWindowTest, MenuItemsPostTheirCommandsToTheirModules)
{
    auto& w = open();
    auto* container = filter().getModuleContainer();
    std::map<int, CommandRecorder> recorders;
    for (const int id : { 1000, 3000, 9000 })
        container->getModule(id)->getCommandParameter()->addSink(&recorders[id]);

    const std::vector<std::tuple<int, int, int>> cases {
        { 110, 1000, 16 }, { 111, 1000, 14 }, { 120, 1000, 15 }, { 121, 1000, 13 },
        { 125, 1000, 17 }, { 220, 3000, 10 }, { 310, 9000, 12 }, { 320, 9000, 19 },
        { 330, 9000, 20 }, { 340, 9000, 21 }, { 360, 9000, 11 },
    };
    for (const auto& [item, module, command] : cases)
    {
        SCOPED_TRACE(item);
        for (auto& [id, recorder] : recorders)
            recorder.codes.clear();
        w.menuItemSelected(item, 0);
        zyltest::drainMessageQueue();
        for (auto& [id, recorder] : recorders)
            EXPECT_EQ(recorder.codes, id == module ? std::vector<int> { (command << 8) | 6 } : std::vector<int> {});
    }

    // Ids outside the table do nothing.
    for (auto& [id, recorder] : recorders)
        recorder.codes.clear();
    for (const int item : { 0, 100, 135, 999 })
        w.menuItemSelected(item, 0);
    zyltest::drainMessageQueue();
    for (auto& [id, recorder] : recorders)
        EXPECT_TRUE(recorder.codes.empty());
    EXPECT_EQ(quits, 0);

    for (const int id : { 1000, 3000, 9000 })
        container->getModule(id)->getCommandParameter()->removeSink(&recorders[id]);
}

// "Exit" and the close button (Alt+F4 comes the same way) write the settings before the program
// quits, and the window writes nothing more as it goes: the settings are written once.
TEST_F(MainAppWindowTest, ACloseFromTheWindowWritesTheSettingsOnceThenQuits)
{
    for (const bool exitItem : { true, false })
    {
        SCOPED_TRACE(exitItem ? "Exit" : "the close button");
        startFreshWithAPresetNamed("Before the close");
        quits = 0;
        auto& w = open();
        filter().changeProgramName(0, "Written at the close");
        if (exitItem)
            w.menuItemSelected(MainAppWindow::exitItem, 0);
        else
            w.closeButtonPressed();
        zyltest::drainMessageQueue();
        EXPECT_EQ(quits, 1);
        EXPECT_TRUE(seam.calls.empty());
        EXPECT_TRUE(settingsFile().loadFileAsString().contains("filterState"));
        {
            juce::MemoryBlock stored;
            stored.fromBase64Encoding(openSettings()->getValue("filterState"));
            EXPECT_TRUE(stored.toString().contains("Written at the close"));
        }
        const juce::String marker = "written by someone else after the close";
        ASSERT_TRUE(settingsFile().replaceWithText(marker));
        w.closeButtonPressed();
        zyltest::drainMessageQueue();
        EXPECT_EQ(quits, 1);
        close();
        EXPECT_TRUE(settingsFile().loadFileAsString() == marker) << "written again as the window went";
    }
}

TEST_F(MainAppWindowTest, WithoutAProcessorTheProgramQuitsAndTheMenusDoNothing)
{
    filterAvailable = false;
    auto& w = open();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(w.getAudioProcessor(), nullptr);
    w.menuItemSelected(MainAppWindow::restoreDefaultsItem, 1);
    w.menuItemSelected(MainAppWindow::audioSettingsItem, 1);
    EXPECT_TRUE(seam.calls.empty());
    close();
}

TEST_F(MainAppWindowTest, RestoreDefaultsAsksAndOnNoChangesNothing)
{
    store("filterState", editedFactoryState([](juce::XmlElement&, juce::XmlElement&) {}));
    auto& w = open();
    filter().changeProgramName(0, "Mine");
    auto* before = w.getAudioProcessor();

    seam.okCancelAnswers.push_back(false); // "   No   "
    w.menuItemSelected(MainAppWindow::restoreDefaultsItem, 1);
    w.menuItemSelected(MainAppWindow::restoreDefaultsItem, 1); // closed: the empty queue
    const auto boxes = seam.callsOf(ZylFakeUiSeam::Kind::okCancelBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text, "This will clear all presets and reset midi settings. Are you sure? ");
    EXPECT_EQ(boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(boxes[0].buttons, juce::StringArray({ "   Yes   ", "   No   " }));
    EXPECT_EQ(w.getAudioProcessor(), before);
    EXPECT_EQ(filter().getProgramName(0), "Mine");
    EXPECT_TRUE(w.getSettings().containsKey("filterState"));
}

TEST_F(MainAppWindowTest, RestoreDefaultsOnYesReplacesTheProcessorAndForgetsTheStoredState)
{
    auto& w = open();
    filter().changeProgramName(0, "Mine");
    close();
    auto& again = open();
    ASSERT_EQ(filter().getProgramName(0), "Mine");
    again.setSize(700, 400);
    const int made = filtersMade;

    seam.okCancelAnswers.push_back(true);
    again.menuItemSelected(MainAppWindow::restoreDefaultsItem, 1);
    EXPECT_EQ(filtersMade, made + 1);
    ASSERT_NE(again.getAudioProcessor(), nullptr);
    EXPECT_TRUE(stateText(filter()) == factoryState());
    EXPECT_FALSE(again.getSettings().containsKey("filterState"));
    EXPECT_EQ(again.getPlayer().getCurrentProcessor(), again.getAudioProcessor());
    auto* editor = again.getAudioProcessor()->getActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(again.getContentComponent(), editor);
    // The window takes the new editor's size.
    EXPECT_EQ(again.getWidth(), editor->getWidth());
    EXPECT_EQ(again.getHeight(), editor->getHeight() + MainAppWindow::kMenuBarHeight);
    (void) w;

    // The next shut-down writes the fresh state.
    const auto fresh = stateText(filter());
    close();
    EXPECT_TRUE(openSettings()->getValue("filterState") == fresh);
}

// A file command's chooser waits for the user, who could meanwhile give other commands (the
// program's chooser blocks the window; the fake lets them through): "Restore Defaults" replaces
// the editor whose header panel waits for the chooser, and a second file command opens a chooser
// of its own. A command whose panel has gone by the time its chooser answers does nothing (no
// file, no box, the fresh presets as they are); one whose panel lives on is carried out.
TEST_F(MainAppWindowTest, AFileCommandWhosePanelWentWhileItsChooserWasOpenDoesNothing)
{
    enum class During
    {
        restoreDefaults,
        loadPreset,
        loadPresetRestoringDefaults
    };
    struct Case
    {
        const char* what;
        int firstItem;
        During during;
        bool saved;  // the first command's file is written
        bool loaded; // the preset loaded by the second command is current
    };
    const Case cases[] = {
        { "Save Preset As..., Restore Defaults", MainAppWindow::savePresetItem,
          During::restoreDefaults, false, false },
        { "Save Preset Bank As..., Restore Defaults", MainAppWindow::saveBankItem,
          During::restoreDefaults, false, false },
        { "Load Preset..., Restore Defaults", MainAppWindow::loadPresetItem,
          During::restoreDefaults, false, false },
        { "Save Preset As..., Load Preset...", MainAppWindow::savePresetItem, During::loadPreset,
          true, true },
        { "Save Preset As..., Load Preset..., Restore Defaults", MainAppWindow::savePresetItem,
          During::loadPresetRestoringDefaults, false, false },
    };
    const auto stored = folder.getChildFile("stored.fxp");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& w = open();
        // A preset of another name to load.
        filter().changeProgramName(filter().getCurrentProgram(), "Stored");
        seam.fileAnswers = { stored };
        w.menuItemSelected(MainAppWindow::savePresetItem, 0);
        zyltest::drainMessageQueue();
        ASSERT_TRUE(stored.existsAsFile());
        filter().changeProgramName(filter().getCurrentProgram(), "Mine");
        seam.calls.clear();

        const auto written = folder.getChildFile(
            c.firstItem == MainAppWindow::saveBankItem ? "written.fxb" : "written.fxp");
        written.deleteFile();
        // The second command's chooser answers first: it closes first.
        seam.fileAnswers.clear();
        if (c.during != During::restoreDefaults)
            seam.fileAnswers.push_back(stored);
        seam.fileAnswers.push_back(c.firstItem == MainAppWindow::loadPresetItem ? stored : written);
        int open = 0;
        seam.onFileChooser = [&](const ZylUiSeam::FileRequest&) {
            ++open;
            const bool restore = (c.during == During::restoreDefaults && open == 1)
                                 || (c.during == During::loadPresetRestoringDefaults && open == 2);
            if (restore)
            {
                seam.okCancelAnswers = { true };
                w.menuItemSelected(MainAppWindow::restoreDefaultsItem, 1);
            }
            else if (c.during != During::restoreDefaults && open == 1)
            {
                w.menuItemSelected(MainAppWindow::loadPresetItem, 0);
                zyltest::drainMessageQueue();
            }
        };
        w.menuItemSelected(c.firstItem, 0);
        zyltest::drainMessageQueue();
        seam.onFileChooser = nullptr;

        EXPECT_EQ(open, c.during == During::restoreDefaults ? 1 : 2);
        EXPECT_EQ(written.existsAsFile(), c.saved);
        EXPECT_TRUE(seam.callsOf(ZylFakeUiSeam::Kind::messageBox).empty());
        const auto name = filter().getProgramName(filter().getCurrentProgram());
        if (c.loaded)
            EXPECT_EQ(name, "Stored");
        else
            EXPECT_TRUE(stateText(filter()) == factoryState()) << name;
        close();
        settingsFile().deleteFile();
    }
}

TEST_F(MainAppWindowTest, AudioSettingsShowsTheDeviceSelectorInAModalDialog)
{
    auto& w = open();
    bool checked = false;
    seam.onModalDialog = [&](const ZylUiSeam::DialogRequest& request) {
        auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*>(request.content);
        EXPECT_NE(selector, nullptr);
        if (selector == nullptr)
            return 0;
        EXPECT_EQ(selector->getWidth(), 500);
        EXPECT_EQ(&selector->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
        EXPECT_EQ(&selector->deviceManager, w.getDeviceManager());
        checked = true;
        return 0;
    };
    w.menuItemSelected(MainAppWindow::audioSettingsItem, 1);
    const auto dialogs = seam.callsOf(ZylFakeUiSeam::Kind::modalDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialogs[0].title, "Audio Settings");
    EXPECT_TRUE(dialogs[0].dialog.contentOwned);
    EXPECT_EQ(dialogs[0].dialog.background,
              juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ComboBox::backgroundColourId));
}

// The program's modules as the panels reach them.
ZylProgramModule& programModuleOf(ZylFilter& processor)
{
    return *dynamic_cast<ZylProgramModule*>(
        processor.getModuleContainer()->getModule(ZylProgramModule::kModuleId));
}

ZylSpaceModule& spaceModuleOf(ZylFilter& processor)
{
    return *dynamic_cast<ZylSpaceModule*>(
        processor.getModuleContainer()->getModule(ZylSpaceModule::kModuleId));
}

// A preset box's step: the program parameter takes another program, as the user chose it.
void chooseProgram(ZylFilter& processor, int index)
{
    programModuleOf(processor).selectProgram(index, kCauseUser);
    zyltest::drainMessageQueue();
}

// A panel's step: the parameter takes its domain's value at index, as the user chose it.
void chooseValue(ZylParameter* parameter, int index)
{
    ASSERT_NE(parameter, nullptr);
    const auto& values = parameter->getDomain()->getValues();
    ASSERT_LT(static_cast<size_t>(index), values.size());
    parameter->setValueObject(values[static_cast<size_t>(index)], kCauseUser, false, true);
    zyltest::drainMessageQueue();
}

// What the space panel shows: the current program's key, scale, voicing and trigger.
std::vector<int> shownSpaceValues(ZylFilter& processor)
{
    auto& space = spaceModuleOf(processor);
    return { space.getKeyParameter()->getIndex(), space.getScaleParameter()->getIndex(),
             space.getVoicingParameter()->getIndex(), space.getTriggerParameter()->getIndex() };
}

// Edits the current program as a user does in the space panel: key, voicing and trigger one
// step on from where they stand.
void editCurrentProgram(ZylFilter& processor)
{
    auto& space = spaceModuleOf(processor);
    for (auto* parameter : { space.getKeyParameter(), space.getVoicingParameter(),
                             space.getTriggerParameter() })
        chooseValue(parameter, (parameter->getIndex() + 1)
                                   % static_cast<int>(parameter->getDomain()->getValues().size()));
}

TEST_F(MainAppWindowTest, ARestartKeepsEveryProgramsEditsAndTheCurrentProgram)
{
    struct Case
    {
        const char* what;
        int edited;  // the program edited
        int current; // the program current at exit
        bool throughBankFile;
    };
    const Case cases[] {
        { "current program 2, edited", 2, 2, false },
        { "program 3 edited, program 1 current", 3, 1, false },
        { "program 0 current, edited", 0, 0, false },
        { "a bank with program 2 current and edited, loaded from a file", 2, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        settingsFile().deleteFile();
        open();
        chooseProgram(filter(), c.edited);
        editCurrentProgram(filter());
        const auto edited = shownSpaceValues(filter());
        chooseProgram(filter(), c.current);
        if (c.throughBankFile)
        {
            const auto bank = folder.getChildFile("bank.fxb");
            ASSERT_TRUE(filter().saveBankToFile(bank));
            close();
            settingsFile().deleteFile();
            open();
            ASSERT_TRUE(filter().loadBankFromFile(bank));
            zyltest::drainMessageQueue();
        }
        const auto shown = shownSpaceValues(filter());
        const auto firstState = stateText(filter());
        close();
        const auto written = openSettings()->getValue("filterState");

        open();
        EXPECT_EQ(filter().getCurrentProgram(), c.current);
        EXPECT_EQ(shownSpaceValues(filter()), shown);
        chooseProgram(filter(), c.edited);
        EXPECT_EQ(shownSpaceValues(filter()), edited);
        chooseProgram(filter(), c.current);
        close();
        EXPECT_TRUE(openSettings()->getValue("filterState") == written);
        EXPECT_TRUE(written == firstState);
    }
}

TEST_F(MainAppWindowTest, ADeviceThatStopsOnItsOwnIsReportedAndStopsTheSong)
{
    auto& w = open();
    auto& transport = *dynamic_cast<ZylTransportModule*>(
        filter().getModuleContainer()->getModule(ZylTransportModule::kModuleId));
    transport.start();
    zyltest::drainMessageQueue();
    ASSERT_TRUE(transport.isPlaying());

    // What the user chooses in "Audio Settings...": an output, or none.
    const auto chooseOutput = [&w](const juce::String& name) {
        auto setup = w.getDeviceManager()->getAudioDeviceSetup();
        setup.outputDeviceName = name;
        ASSERT_TRUE(w.getDeviceManager()->setAudioDeviceSetup(setup, true).isEmpty());
        zyltest::drainMessageQueue();
    };
    // The user's own changes are no news.
    for (const auto* name : { "Fake B", "", "Fake A" })
        chooseOutput(name);
    EXPECT_TRUE(seam.callsOf(ZylFakeUiSeam::Kind::messageBox).empty());
    EXPECT_TRUE(transport.isPlaying());

    auto* device = dynamic_cast<FakeDevice*>(w.getDeviceManager()->getCurrentAudioDevice());
    ASSERT_NE(device, nullptr);
    device->stopOnItsOwn();
    zyltest::drainMessageQueue();
    const auto boxes = seam.callsOf(ZylFakeUiSeam::Kind::messageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Audio device stopped");
    EXPECT_TRUE(boxes[0].text.contains("\"Fake A\""));
    EXPECT_TRUE(boxes[0].text.contains("Audio Settings..."));
    EXPECT_EQ(boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    // As the Stop button's first press does.
    EXPECT_FALSE(transport.isPlaying());

    // Choosing no device and then the device again brings it back, and says nothing more.
    chooseOutput({});
    chooseOutput("Fake A");
    ASSERT_NE(w.getDeviceManager()->getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(w.getDeviceManager()->getCurrentAudioDevice()->isOpen());
    EXPECT_EQ(seam.callsOf(ZylFakeUiSeam::Kind::messageBox).size(), 1u);
}

TEST(LumenfoldApplication, KeepsItsSettingsInAnXmlFileNamedAfterTheProgram)
{
    const auto options = lumenfoldApplication::settingsOptions();
    const auto file = options.getDefaultFile();
    EXPECT_EQ(file.getFileName(), "lumenfold.settings");
    // A folder of the program's name in the user's application data (".lumenfold" in the home
    // folder on Linux).
    EXPECT_TRUE(file.getParentDirectory().getFileName().endsWith("lumenfold"));
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.millisecondsBeforeSaving, 3000);
    EXPECT_FALSE(options.commonToAllUsers);
}
} // namespace
