#include "framework/ZylSettingsFile.h"
#include "framework/ZylFileWriter.h"
#include "tests/TestHelpers.h"
#include "tests/TestWaiting.h"
#include "tests/framework/ZylSettingsFileTestSupport.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct SettingsFileCheck : ::testing::Test
{
    SettingsFileCheck() { folder.createDirectory(); }
    ~SettingsFileCheck() override { folder.deleteRecursively(); }

    juce::File settings() const { return folder.getChildFile("lumenfold.settings"); }

    // What juce::PropertiesFile writes for a window position, an audio setup and a large state;
    // the device names and one more value hold the given text.
    std::string writtenByJuce(const juce::String& text = juce::CharPointer_UTF8("system & \xc3\xa9")) const
    {
        const auto file = folder.getChildFile("written.settings");
        file.deleteFile();
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            juce::PropertiesFile properties(file, options);
            properties.setValue("windowX", 12);
            juce::XmlElement setup("DEVICESETUP");
            setup.setAttribute("deviceType", "JACK");
            setup.setAttribute("audioOutputDeviceName", text);
            setup.createNewChildElement("MIDIINPUT")->setAttribute("name", text);
            properties.setValue("audioSetup", &setup);
            properties.setValue("name", text);
            juce::MemoryBlock state(300000);
            juce::Random(3).fillBitsRandomly(state.getData(), state.getSize());
            properties.setValue("filterState", state.toBase64Encoding());
        }
        return file.loadFileAsString().toStdString();
    }

    static std::string nested(int depth)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>";
        for (int i = 1; i < depth; ++i)
            text += "<a>";
        for (int i = 1; i < depth; ++i)
            text += "</a>";
        return text + "</PROPERTIES>\n";
    }

    // A settings file with one value of depth unclosed start tags (not XML).
    static std::string nestedValue(int depth)
    {
        std::string text = "<PROPERTIES><VALUE name=\"a\" val=\"";
        for (int i = 0; i < depth; ++i)
            text += "&lt;a&gt;";
        return text + "\"/></PROPERTIES>";
    }

    juce::File folder = juce::File::createTempFile("lumenfold-settings-check");
};

bool settingsTextIsSafe(const std::string& text)
{
    return ZylSettingsFile::isSafeToParse(text.data(), text.size());
}
} // namespace

TEST_F(SettingsFileCheck, WhatJuceWritesIsSafeToParseAndDeepOrMalformedFilesAreNot)
{
    const auto good = writtenByJuce();
    ASSERT_GT(good.size(), 400000u);
    const std::vector<std::pair<const char*, std::pair<std::string, bool>>> cases {
        { "written by juce::PropertiesFile", { good, true } },
        { "names and values with any character", { writtenByJuce(zyltest::everyKindOfCharacter()), true } },
        { "with a byte order mark", { "\xEF\xBB\xBF" + good, true } },
        { "nested as deep as allowed", { nested(ZylSettingsFile::kMaxFileDepth), true } },
        { "one level deeper", { nested(ZylSettingsFile::kMaxFileDepth + 1), false } },
        // Values edited by hand in element form beyond a value's bounds: the start reads the
        // file and drops each alone.
        { "a value's element with an attribute whose name begins with a digit",
          { "<PROPERTIES><VALUE name=\"a\"><a 1=\"x\"/></VALUE></PROPERTIES>", true } },
        { "a value's element whose name begins with a digit, a minus or a dot",
          { "<PROPERTIES><VALUE name=\"a\"><1><-b/><.c/></1></VALUE></PROPERTIES>", true } },
        { "a value's element with more attributes than a value may hold", { [] {
              std::string text = "<PROPERTIES><VALUE name=\"a\"><a";
              for (int i = 0; i < 2000; ++i)
                  text += " a" + std::to_string(i) + "=\"1\"";
              return text + "/></VALUE></PROPERTIES>";
          }(), true } },
        { "40,000 nested elements", { nested(40000), false } },
        { "a million tiny elements", { "<PROPERTIES>" + [] {
              std::string many;
              for (int i = 0; i < 1000000; ++i)
                  many += "<a/>";
              return many;
          }() + "</PROPERTIES>", false } },
        { "empty", { "", false } },
        { "not XML", { "\x01\x02 garbage <<<", false } },
        { "cut short", { good.substr(0, good.size() / 2), false } },
        { "not UTF-8", { "<PROPERTIES><VALUE name=\"\xff\"/></PROPERTIES>", false } },
        { "an entity declaration",
          { "<!DOCTYPE p [<!ENTITY e \"x\">]><PROPERTIES>&e;</PROPERTIES>", false } },
        // The framework's parser loops for ever on these two (found by fuzzing the start).
        { "a processing instruction followed by text inside an element",
          { "<PROPERTIES><?x?>b</PROPERTIES>", false } },
        { "a quoted value that is not UTF-8",
          { "<PROPERTIES><VALUE name=\"a\" val=\"\xc3(\xa0\"/></PROPERTIES>", false } },
        // The properties file parses a value that begins with "<" again when it saves: such a
        // value is the start's to drop (dropValuesThatCannotBeKept); the file itself is safe.
        { "a value that is XML nested 40,000 deep", { [] {
              std::string text = "<PROPERTIES><VALUE name=\"a\" val=\"";
              for (int i = 0; i < 40000; ++i)
                  text += "&lt;a&gt;";
              return text + "\"/></PROPERTIES>";
          }(), true } },
        { "a value that is not XML with more tags than levels allowed",
          { nestedValue(ZylSettingsFile::kMaxDepth + 1), true } },
        // The properties file writes a value's element on one line when it reads the file; the
        // framework's writer reads a null pointer for an element after text that holds an
        // element or wraps its attributes (found by the seeded settings test).
        { "a value of text before an element that holds one",
          { "<PROPERTIES><VALUE name=\"a\"><a>text<b><c/></b></a></VALUE></PROPERTIES>", false } },
        { "a value of text before an element with long attributes",
          { "<PROPERTIES><VALUE name=\"a\"><a>text<b x=\"" + std::string(60, 'x')
                + "\" y=\"1\"/></a></VALUE></PROPERTIES>", false } },
        { "a value of text around an element that holds text",
          { "<PROPERTIES><VALUE name=\"a\"><a>text<b x=\"1\" y=\"2\">b</b>more</a></VALUE></PROPERTIES>",
            true } },
    };
    for (const auto& [what, testCase] : cases)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(settingsTextIsSafe(testCase.first), testCase.second);
        ASSERT_TRUE(settings().replaceWithData(testCase.first.data(), testCase.first.size())
                    || testCase.first.empty());
        if (testCase.first.empty())
            settings().create();
        EXPECT_EQ(ZylSettingsFile::isSafeToParse(settings()), testCase.second);
    }

    // A file over the size bound fails before it is read.
    settings().deleteFile();
    {
        juce::FileOutputStream out(settings());
        ASSERT_TRUE(out.openedOk());
        out.write(good.data(), good.size());
        out.setPosition(ZylSettingsFile::kMaxSize);
        out.writeByte(' ');
    }
    EXPECT_FALSE(ZylSettingsFile::isSafeToParse(settings()));
    EXPECT_FALSE(ZylSettingsFile::isSafeToParse(folder.getChildFile("missing")));
}

TEST_F(SettingsFileCheck, PrepareMovesADamagedFileAsideAndRemovesOldLeftoversOfItsSaves)
{
    const auto deep = nested(40000);
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes(5);
    const auto make = [this, &old](const juce::String& name, bool isOld) {
        const auto file = folder.getChildFile(name);
        file.replaceWithText("x");
        if (isOld)
            file.setLastModificationTime(old);
    };
    ASSERT_TRUE(settings().replaceWithData(deep.data(), deep.size()));
    const juce::StringArray leftovers { "lumenfold_temp1a2b3c.settings",
                                        "lumenfold_tempffffffff.settings",
                                        "lumenfold_temp1234_2.settings", "lumenfold_tempab2.settings" };
    // Too young (maybe a save of another instance under way), or not made by a save of it.
    const juce::StringArray kept { "lumenfold_temp5.settings",  "lumenfold_temp.settings",
                                   "lumenfold_tempxyz.settings", "lumenfold_temp12.fxb",
                                   "other_temp12.settings",     "lumenfold_temp12_.settings",
                                   "lumenfold_temp12.settings.damaged" };
    for (const auto& name : leftovers)
        make(name, true);
    for (const auto& name : kept)
        make(name, name != "lumenfold_temp5.settings");
    folder.getChildFile("lumenfold_temp77.settings").createDirectory();

    const auto prepared = ZylSettingsFile::prepare(settings());
    EXPECT_EQ(prepared.outcome, ZylSettingsFile::Prepared::Outcome::movedAside);
    EXPECT_EQ(prepared.movedTo, folder.getChildFile("lumenfold.settings.damaged"));
    EXPECT_FALSE(settings().exists());
    EXPECT_EQ(ZylSettingsFile::damagedFileOf(settings()), folder.getChildFile("lumenfold.settings.damaged"));
    EXPECT_EQ(ZylSettingsFile::damagedFileOf(settings()).loadFileAsString().toStdString(), deep);
    for (const auto& name : leftovers)
        EXPECT_FALSE(folder.getChildFile(name).exists()) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(folder.getChildFile(name).existsAsFile()) << name;
    EXPECT_TRUE(folder.getChildFile("lumenfold_temp77.settings").isDirectory());

    // A good file and a missing one stay as they are.
    const auto good = writtenByJuce();
    settings().replaceWithData(good.data(), good.size());
    EXPECT_EQ(ZylSettingsFile::prepare(settings()).outcome, ZylSettingsFile::Prepared::Outcome::ready);
    EXPECT_EQ(settings().loadFileAsString().toStdString(), good);
    settings().deleteFile();
    EXPECT_EQ(ZylSettingsFile::prepare(settings()).outcome, ZylSettingsFile::Prepared::Outcome::ready);
    EXPECT_EQ(ZylSettingsFile::damagedFileOf(settings()).loadFileAsString().toStdString(), deep);
}

TEST_F(SettingsFileCheck, PrepareNeverDeletesADamagedFileWithoutKeepingACopy)
{
    const auto deep = nested(40000);
    const auto inTheWay = ZylSettingsFile::damagedFileOf(settings());
    // What has the name ".damaged" already stays as it is, and the damaged file goes to a free
    // name beside it: a folder with a file of the user's in it, a file moved aside before.
    const std::vector<std::pair<const char*, std::function<juce::File()>>> cases {
        { "a folder", [&] {
              inTheWay.createDirectory();
              return inTheWay.getChildFile("notes.txt");
          } },
        { "a damaged file of an earlier start", [&] { return inTheWay; } },
    };
    for (const auto& [what, makeInTheWay] : cases)
    {
        SCOPED_TRACE(what);
        folder.deleteRecursively();
        folder.createDirectory();
        const auto mine = makeInTheWay();
        ASSERT_TRUE(mine.replaceWithText("mine"));
        ASSERT_TRUE(settings().replaceWithData(deep.data(), deep.size()));
        const auto prepared = ZylSettingsFile::prepare(settings());
        EXPECT_EQ(prepared.outcome, ZylSettingsFile::Prepared::Outcome::movedAside);
        EXPECT_FALSE(settings().exists());
        EXPECT_EQ(mine.loadFileAsString(), "mine");
        EXPECT_EQ(prepared.movedTo, folder.getChildFile("lumenfold.settings(2).damaged"));
        EXPECT_EQ(prepared.movedTo.loadFileAsString().toStdString(), deep);
    }

#if ! JUCE_WINDOWS
    // A file that cannot be moved at all (its name with ".damaged" is longer than a file name
    // may be) stays where it is.
    const auto stuck = folder.getChildFile(juce::String::repeatedString("n", 240) + ".settings");
    // Written straight: the temporary file of a replacement would need a longer name.
    ASSERT_TRUE(stuck.appendData(deep.data(), deep.size()));
    EXPECT_EQ(ZylSettingsFile::prepare(stuck).outcome, ZylSettingsFile::Prepared::Outcome::leftInPlace);
    EXPECT_EQ(stuck.loadFileAsString().toStdString(), deep);
#endif
}

// The properties file's save parses every value that begins with "<" and writes one that parses
// as its element. Each value as a start read it, beside the stored state: kept when that parse
// is safe and the file the save writes passes the guard, dropped alone otherwise. Either way the
// file written passes the guard and reads back with every value kept.
TEST_F(SettingsFileCheck, DropsAloneEachValueTheSaveCouldNotWriteBackIntoAFileTheGuardPasses)
{
    const auto nested = [](int depth) {
        return juce::String::repeatedString("<a>", depth) + juce::String::repeatedString("</a>", depth);
    };
    const auto withAttributes = [](int count) {
        juce::String text = "<a";
        for (int i = 0; i < count; ++i)
            text << " a" << i << "=\"1\"";
        return text + "/>";
    };
    const auto elements = "<r>" + juce::String::repeatedString("<e/>", 70000) + "</r>";
    // Written as "&quot;": six times as long in the file as in the value.
    const auto quotes = juce::String::repeatedString("\"", static_cast<int>(ZylSettingsFile::kMaxSize / 6 + 1));
    const auto depth = ZylSettingsFile::kMaxDepth;
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, juce::String>> values;
        juce::StringArray dropped;
    };
    const std::vector<Case> cases {
        { "plain text", { { "note", "plain & simple" } }, {} },
        { "a note that begins with \"<\" but is not XML", { { "note", "<b>bold text" } }, {} },
        { "an audio setup missing a quote",
          { { "audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system/>" } }, {} },
        { "XML within the bounds", { { "audioSetup", " <D x=\"1\"><M n=\"&amp;\"/></D>" } }, {} },
        // In the file, the value's elements lie two levels down; the innermost, empty, is
        // written as "<a/>" and holds no level.
        { "XML as deep as a value may nest in the file", { { "deep", nested(depth - 1) } }, {} },
        { "XML nesting one level deeper", { { "deep", nested(depth) } }, { "deep" } },
        { "XML nested 40,000 deep", { { "deep", nested(40000) } }, { "deep" } },
        { "not XML, as many tags as levels allowed",
          { { "tags", juce::String::repeatedString("<a>", depth) } }, {} },
        { "not XML, one tag more", { { "tags", juce::String::repeatedString("<a>", depth + 1) } }, { "tags" } },
        { "an instruction followed by text", { { "junk", "<D><?x?>b</D>" } }, { "junk" } },
        { "not XML, ending in a character reference", { { "junk", "<D>&#x4" } }, { "junk" } },
        { "not XML, with an entity declaration",
          { { "junk", "<!DOCTYPE D [<!ENTITY e \"x\">]><D>&e;" } }, { "junk" } },
        { "an element whose name begins with a digit", { { "note", "<1/>" } }, { "note" } },
        { "an attribute whose name begins with a digit", { { "odd", "<a 1=\"x\"/>" } }, { "odd" } },
        { "a reference to a surrogate, read as XML", { { "odd", "<a>&#xD800;</a>" } }, { "odd" } },
        { "text before an element that holds one", { { "note", "<a>text<b><c/></b></a>" } }, { "note" } },
        { "text before an element with long attributes",
          { { "note", "<a>text<b x=\"" + juce::String::repeatedString("x", 60) + "\" y=\"1\"/></a>" } },
          { "note" } },
        { "text around elements written on one line",
          { { "note", "<a>text<b x=\"1\" y=\"2\">b</b><c/>more</a>" } }, {} },
        { "1,024 attributes", { { "wide", withAttributes(1024) } }, {} },
        { "1,025 attributes", { { "wide", withAttributes(1025) } }, { "wide" } },
        { "two values of 70,001 elements each: the second takes the file beyond its nodes",
          { { "first", elements }, { "second", elements }, { "after", "<b/>" } }, { "second" } },
        { "a value whose entities take the file beyond its size", { { "quotes", quotes } }, { "quotes" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings().deleteFile();
        auto options = juce::PropertiesFile::Options();
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        {
            // The values as a start read them.
            juce::PropertiesFile file(settings(), options);
            file.getAllProperties().set("filterState", "12.stored state");
            for (const auto& [key, value] : c.values)
                file.getAllProperties().set(key, value);
            EXPECT_EQ(ZylSettingsFile::dropValuesThatCannotBeKept(file).joinIntoString(" "),
                      c.dropped.joinIntoString(" "));
            ASSERT_TRUE(file.save());
        }
        EXPECT_TRUE(ZylSettingsFile::isSafeToParse(settings()));
        juce::PropertiesFile again(settings(), options);
        EXPECT_TRUE(ZylSettingsFile::dropValuesThatCannotBeKept(again).isEmpty());
        EXPECT_EQ(again.getValue("filterState"), "12.stored state");
        for (const auto& [key, value] : c.values)
        {
            EXPECT_EQ(again.containsKey(key), !c.dropped.contains(key)) << key;
            if (again.containsKey(key))
            {
                EXPECT_EQ(again.getValue(key), zyltest::writtenBack(value)) << key;
            }
        }
    }
}

// The write a change starts after the delay goes through the checked writer as the one at exit
// does (the properties file's own would have written a file cut short on a nearly full disk): one
// that fails leaves the file as it was and the values still to be written, which the write at
// exit then takes.
TEST_F(SettingsFileCheck, TheDelayedWriteAfterAChangeIsCheckedAndAFailedOneKeepsTheFile)
{
    const auto good = writtenByJuce();
    ASSERT_TRUE(settings().replaceWithData(good.data(), good.size()));
    auto options = juce::PropertiesFile::Options();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 1;
    {
        ZylSettingsFile file(settings(), options);
        auto opened = std::make_shared<std::atomic<int>>(0);
        {
            // A stream that cannot be opened, as on a disk with no room for the file at all.
            const ZylFileWriter::ScopedStreamOpener cannotOpen(
                [opened](const juce::File&) -> std::unique_ptr<juce::FileOutputStream> {
                    ++*opened;
                    return nullptr;
                });
            file.setValue("windowX", 99);
            ASSERT_TRUE(zyltest::waitUntil([&opened] { return *opened > 0; }, [] {
                return std::string("the delayed write had not tried to open the file");
            }));
        }
        EXPECT_EQ(settings().loadFileAsString().toStdString(), good);
        EXPECT_TRUE(file.needsToBeSaved());
    }
    juce::PropertiesFile again(settings(), options);
    EXPECT_EQ(again.getIntValue("windowX"), 99);
    EXPECT_EQ(again.getValue("name"), juce::CharPointer_UTF8("system & \xc3\xa9"));
}
