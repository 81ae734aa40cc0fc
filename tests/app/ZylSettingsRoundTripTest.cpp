// The settings file through starts and saves as the program makes them: a file the program wrote,
// with values edited into it by hand, read by the start (lumenfoldApplication::openSettingsFile
// and the window's read of the audio setup), changed, saved and read by the next start. Random
// values of the shapes a hand edit takes: tags, attributes, nesting, entities and long runs.
//
// The seeds: LUMENFOLD_SETTINGS_SEEDS (how many, default 500) from LUMENFOLD_SETTINGS_FIRST_SEED
// (default 1). A failure names its seed and the values added.
#include "app/MainAppWindow.h"
#include "app/lumenfoldApplication.h"
#include "framework/ZylDebug.h"
#include "framework/ZylSettingsFile.h"
#include "tests/framework/ZylSettingsFileTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace
{
class HandEditedValues
{
public:
    // Neighbouring seeds of juce::Random begin alike: the seed is mixed first (splitmix64).
    explicit HandEditedValues(int seed)
    {
        auto z = static_cast<juce::uint64>(seed) + 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        random.setSeed(static_cast<juce::int64>(z ^ (z >> 31)));
    }

    bool oneIn(int n) { return random.nextInt(n) == 0; }
    int nextInt(int n) { return random.nextInt(n); }

    // One value as a user may type it into the file. (The pieces are drawn one after the other,
    // never as operands of one "+", whose order of evaluation differs between compilers: a seed
    // makes the same values everywhere.)
    juce::String value()
    {
        juce::String result;
        switch (random.nextInt(7))
        {
        case 0: return text(random.nextInt(40));
        case 1:
            result << pick({ "<", "<a", "" });
            return result << tokens(1 + random.nextInt(30));
        case 2:
            result << blanks();
            result << element(0, random.nextInt(5));
            return oneIn(4) ? result << tokens(3) : result;
        case 3: return chain();
        case 4: return run();
        case 5:
            result << comments();
            result << element(0, 2);
            return result << comments();
        default: return element(0, 3);
        }
    }

private:

    template <size_t N>
    juce::String pick(const char* const (&choices)[N])
    {
        return juce::String::fromUTF8(choices[random.nextInt(static_cast<int>(N))]);
    }

    juce::String blanks() { return pick({ "", "", " ", "\n", "\r\n  ", "\t" }); }

    juce::String comments() { return pick({ "", "<!-- c -->", "<?xml version=\"1.0\"?>", " " }); }

    // Element and attribute names: mostly ones XML allows, now and then what a hand types.
    juce::String name()
    {
        if (oneIn(6))
            return pick({ "1", "9a", "-x", ".y", "\xc3\xa9", "a\xc3\xa9", "a b", "" });
        return pick({ "a", "b", "DEVICESETUP", "x:y", "_u", "a-b", "a.b", "VALUE", "PROPERTIES", "e" });
    }

    // Text with the characters and references that matter to the readers.
    juce::String text(int length)
    {
        juce::String result;
        for (int i = 0; i < length; ++i)
            result << pick({ "x", "y", " ", "\t", "\n", "\r\n", "\r", "&amp;", "&lt;", "&gt;", "&quot;",
                             "&apos;", "&#65;", "&#x1F3B9;", "&#13;", "&#xD800;", "&#0;", "&#x110000;",
                             "&nbsp;", "&#x4", "&#", ";", "'", "\xc3\xa9", "\xf0\x9d\x84\x9e", "]]>", "=" });
        return result;
    }

    // Markup in pieces, in any order: what a hand leaves half typed.
    juce::String tokens(int count)
    {
        juce::String result;
        for (int i = 0; i < count; ++i)
        {
            switch (random.nextInt(4))
            {
            case 0: result << name(); break;
            case 1: result << text(1 + random.nextInt(3)); break;
            default:
                result << pick({ "<", "</", ">", "/>", "=", "\"", "'", " ", "<!--", "-->", "<![CDATA[", "]]>",
                                 "<?x?>", "<!DOCTYPE a [<!ENTITY e \"<b/>\">]>", "&e;", "<a>", "</a>",
                                 "<b x=\"1\">" });
                break;
            }
        }
        return result;
    }

    juce::String attributes()
    {
        juce::String result;
        const int count = oneIn(12) ? 1020 + random.nextInt(10) : random.nextInt(4);
        for (int i = 0; i < count; ++i)
        {
            const auto quote = oneIn(3) ? juce::String("'") : juce::String("\"");
            result << " " << (count > 4 ? "a" + juce::String(i) : name()) << "=" << quote
                   << text(random.nextInt(6)).replace(quote, "&quot;").replace("<", "&lt;") << quote;
        }
        return result;
    }

    juce::String element(int depth, int maxDepth)
    {
        const auto tag = name();
        const auto start = "<" + tag + attributes();
        if (depth >= maxDepth || oneIn(3))
            return start + "/>";
        juce::String content;
        const int children = random.nextInt(4);
        for (int i = 0; i < children; ++i)
        {
            switch (random.nextInt(6))
            {
            case 0: content << text(random.nextInt(8)).replace("<", "&lt;"); break;
            case 1: content << "<![CDATA[" << pick({ "", " ", "<x/>", "a]]b", "\r\n" }) << "]]>"; break;
            case 2: content << pick({ "<!-- c -->", "<?x?>", " ", "\n  " }); break;
            default: content << element(depth + 1, maxDepth); break;
            }
        }
        return start + ">" + content + "</" + (oneIn(20) ? name() : tag) + ">";
    }

    // Nesting around the depth a file may hold, now and then cut short.
    juce::String chain()
    {
        const int depth = 55 + random.nextInt(15);
        const auto open = pick({ "<a>", "<a x=\"1\">", "<1>" });
        const auto close = open == "<1>" ? juce::String("</1>") : juce::String("</a>");
        auto result = juce::String::repeatedString(open, depth);
        result << text(random.nextInt(3)).replace("<", "&lt;");
        return result << juce::String::repeatedString(close, oneIn(4) ? depth - 1 : depth);
    }

    // A long run of one token: elements around the node budget of a file, or many of a kind.
    juce::String run()
    {
        const auto token = pick({ "<e/>", "<e a='1'/>", "&lt;", "&#", "<a>", "x", "<?x?>" });
        const int counts[] { 64, 65, 1000, 2000, token.startsWith("<e") ? 66000 : 3000 };
        auto body = juce::String::repeatedString(token, counts[random.nextInt(5)]);
        return oneIn(2) ? "<r>" + body + "</r>" : body;
    }

    juce::Random random;
};

juce::String shortened(const juce::String& text)
{
    return text.length() <= 300 ? text
                                : text.substring(0, 300) + "... (" + juce::String(text.length()) + " characters)";
}

class SettingsRoundTrip : public ::testing::Test
{
protected:
    SettingsRoundTrip() { folder.createDirectory(); }
    ~SettingsRoundTrip() override { folder.deleteRecursively(); }

    // What the program writes: the window position, an audio setup and a stored state.
    void writeByTheProgram() const
    {
        settings.deleteFile();
        juce::PropertiesFile written(settings, lumenfoldApplication::settingsOptions());
        written.setValue("windowX", 12);
        written.setValue("windowY", 34);
        juce::XmlElement setup("DEVICESETUP");
        setup.setAttribute("deviceType", "JACK");
        setup.setAttribute("audioOutputDeviceName", "system");
        written.setValue("audioSetup", &setup);
        juce::MemoryBlock state(20000);
        juce::Random(5).fillBitsRandomly(state.getData(), state.getSize());
        written.setValue("filterState", state.toBase64Encoding());
    }

    // The program's start: its settings file and the window's reads.
    std::unique_ptr<juce::PropertySet> start() const
    {
        auto opened = lumenfoldApplication::openSettingsFile(settings);
        MainAppWindow::readAudioSetup(*opened);
        return opened;
    }

    bool movedAside() const { return ZylSettingsFile::damagedFileOf(settings).exists(); }

    // Empty when the values added to a file the program wrote go through a start, a change, the
    // save, the next start and its save as they should; else what went wrong.
    juce::String roundTrip(const std::vector<std::pair<juce::String, juce::String>>& added,
                           const std::vector<bool>& asElements, bool& guardPassed, int& droppedInAll)
    {
        folder.deleteRecursively();
        folder.createDirectory();
        writeByTheProgram();
        const auto program = juce::PropertiesFile(settings, lumenfoldApplication::settingsOptions()).getAllProperties();
        juce::String edit;
        for (size_t i = 0; i < added.size(); ++i)
        {
            const auto& [key, value] = added[i];
            edit << "<VALUE name=\"" << key << "\"";
            edit << (asElements[i] ? ">" + value + "</VALUE>" : " val=\"" + zyltest::asSettingsAttribute(value) + "\"/>");
        }
        const auto text = settings.loadFileAsString().replace("</PROPERTIES>", edit + "</PROPERTIES>");
        const auto bytes = text.toStdString();
        settings.replaceWithData(bytes.data(), bytes.size());

        // A file the guard refuses is moved aside whole: its values are never read.
        guardPassed = ZylSettingsFile::isSafeToParse(settings);
        ZylDebugCapture firstLines;
        auto first = start();
        if (!guardPassed)
            return movedAside() ? juce::String() : "a file the guard refuses was read";
        if (movedAside())
            return "a file the guard passes was moved aside";
        const auto asRead = juce::PropertiesFile(settings, lumenfoldApplication::settingsOptions()).getAllProperties();
        const auto held = first->getAllProperties();
        // Each value dropped has its line; the program's values, and every value the properties
        // file writes as it is (one that does not begin with "<"), are kept.
        int dropped = 0;
        for (const auto& key : asRead.getAllKeys())
        {
            if (held.containsKey(key))
                continue;
            ++dropped;
            if (program.containsKey(key))
                return "the program's value \"" + key + "\" was dropped";
            if (!asRead[key].trimStart().startsWithChar('<'))
                return "the plain value \"" + key + "\" was dropped";
        }
        droppedInAll += dropped;
        if (static_cast<int>(firstLines.getLines().size()) != dropped)
            return juce::String(dropped) + " values dropped, " + juce::String(firstLines.getLines().size())
                   + " lines on stderr";
        for (const auto& key : held.getAllKeys())
            if (held[key] != asRead[key])
                return "the value \"" + key + "\" changed at the start";
        for (const auto& key : program.getAllKeys())
            if (held[key] != program[key])
                return "the program's value \"" + key + "\" changed at the start";

        // A change, and the save at exit: the next start reads the file whole.
        first->setValue("windowX", 7);
        first.reset();
        if (!ZylSettingsFile::isSafeToParse(settings))
            return "the file the program wrote does not pass the guard";
        ZylDebugCapture nextLines;
        auto next = start();
        if (movedAside())
            return "the file the program wrote was moved aside";
        if (const auto lines = nextLines.getLines(); !lines.empty())
            return "a line on stderr at the next start: " + lines.front();
        auto expected = held;
        expected.set("windowX", "7");
        const auto readNext = next->getAllProperties();
        if (readNext.size() != expected.size())
            return "the next start read " + juce::String(readNext.size()) + " values of "
                   + juce::String(expected.size());
        for (const auto& key : expected.getAllKeys())
            if (!readNext.containsKey(key) || readNext[key] != zyltest::writtenBack(expected[key]))
                return "the value \"" + key + "\" came back as \"" + shortened(readNext[key]) + "\", not \""
                       + shortened(zyltest::writtenBack(expected[key])) + "\"";

        // And so on: what one start reads, its save writes and the next start reads alike.
        next->setValue("windowX", 8);
        next.reset();
        auto third = start();
        auto expectedThird = readNext;
        expectedThird.set("windowX", "8");
        if (third->getAllProperties() != expectedThird)
            return "the third start read other values than the second";
        return {};
    }

    juce::File folder = juce::File::createTempFile("lumenfold-settings-round-trip");
    juce::File settings = folder.getChildFile("lumenfold.settings");
};

int environmentNumber(const char* name, int fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable(name, {});
    return text.isNotEmpty() ? text.getIntValue() : fallback;
}
} // namespace

TEST_F(SettingsRoundTrip, RandomHandEditedValuesGoThroughASaveAndTheNextStartWithTheRestKept)
{
    const int seeds = environmentNumber("LUMENFOLD_SETTINGS_SEEDS", 500);
    const int firstSeed = environmentNumber("LUMENFOLD_SETTINGS_FIRST_SEED", 1);
    int tried = 0;
    int passedTheGuard = 0;
    int dropped = 0;
    int failures = 0;
    for (int seed = firstSeed; seed < firstSeed + seeds && failures < 5; ++seed)
    {
        HandEditedValues maker(seed);
        std::vector<std::pair<juce::String, juce::String>> added;
        std::vector<bool> asElements;
        const int count = 1 + maker.nextInt(3);
        for (int i = 0; i < count; ++i)
        {
            added.emplace_back("hand" + juce::String(i), maker.value());
            // Mostly typed as a value's text; now and then as elements inside the value, and so
            // always when long: the framework's parser takes time that grows with the square of
            // the entities in a value's text (each "&lt;" of a long run of elements).
            asElements.push_back(maker.oneIn(5) || added.back().second.length() > 100000);
        }
        bool guardPassed = false;
        ++tried;
        const auto failure = roundTrip(added, asElements, guardPassed, dropped);
        passedTheGuard += guardPassed ? 1 : 0;
        if (failure.isEmpty())
            continue;
        ++failures;
        juce::String values;
        for (size_t i = 0; i < added.size(); ++i)
            values << "\n  " << added[i].first << (asElements[i] ? " (elements): " : ": ")
                   << shortened(added[i].second).quoted();
        ADD_FAILURE() << "seed " << seed << ": " << failure << values;
    }
    // Most files pass the guard (of the others, the values typed as elements make a file the
    // guard refuses), so that the round trip is what the seeds test.
    EXPECT_GT(passedTheGuard, tried / 2);
    std::cout << "[          ] seeds " << firstSeed << " to " << firstSeed + tried - 1 << ": "
              << passedTheGuard << " files passed the guard, " << dropped << " values were dropped"
              << std::endl;
}
