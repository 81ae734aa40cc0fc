/*
 * Tests that a module tree saves its state as nested XML bank (fxb) and program (fxp) documents,
 * loads it back to the same bytes, and refuses damaged or oversized states without changing any
 * module. The helpers turn text into NUL-ended memory blocks and pass them to the root module's
 * bank or program loader. changeEverything moves every kind of stored data away from its defaults,
 * so that a round trip that lost anything would show. Each test builds its own StateTree, so no
 * state is shared between tests.
 */
#include "framework/ZylDebug.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylProgramDomain.h"
#include "framework/ZylPropertySet.h"
#include "framework/ZylValue.h"
#include "tests/TestHelpers.h"
#include "tests/framework/ZylStateTestTree.h"
#include "tests/framework/ZylTestDomain.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

using zyltest::StateTree;
using zyltest::toText;

namespace
{
// Saved states end in exactly one NUL (the first test checks this), so hand-written text gets one
// too and reaches the loader shaped like a saved state.
juce::MemoryBlock blockOf(const std::string& text)
{
    juce::MemoryBlock block(text.data(), text.size());
    block.append("\0", 1);
    return block;
}

bool loadBank(StateTree& tree, const juce::MemoryBlock& block)
{
    // The size passed includes the trailing NUL added by blockOf.
    return tree.root->loadBankFromMemory(block.getData(), static_cast<juce::int64>(block.getSize()));
}

bool loadProgram(StateTree& tree, int index, const juce::MemoryBlock& block)
{
    return tree.root->loadProgramFromMemory(index, block.getData(),
                                            static_cast<juce::int64>(block.getSize()));
}

// A bank whose root module carries a property set of count properties.
std::string propertyFlood(const std::string& header, int count)
{
    // The header has to open the root mod element, since the text closes it. With count 2 the
    // result is "<fxb>" + header + "<glob><prs p0=\"0\" p1=\"1\"/></glob></mod></fxb>".
    std::string text = "<fxb>" + header + "<glob><prs";
    for (int i = 0; i < count; ++i)
        text += " p" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text + "/></glob></mod></fxb>";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. Replacing "a" by "aa" in "aa" finds 0, then 2, and gives "aaaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

ZylValue* valueNamed(ZylParameter* parameter, const wchar_t* name)
{
    return parameter->getDomain()->findByName(name);
}

// Changes every kind of stored data away from the defaults, in several programs.
void changeEverything(StateTree& tree)
{
    // The changed programs are 0, 5 and the last, 127, so both ends of the program range and one
    // in between carry data.
    auto& leaf = tree.leaf();
    auto* unitScale = leaf.level()->getDomain();
    leaf.power()->setValueObject(valueNamed(leaf.power(), L"On"), kCauseUser, false, false);
    for (int program : { 0, 5, 127 })
    {
        // The value index is 10 + program % 90: 10 for program 0, 15 for program 5 and 47 for
        // program 127, so each program holds a different value.
        leaf.programParameter(program, 0)->setValueObject(
            unitScale->getValues()[static_cast<size_t>(10 + program % 90)], kCauseUser, false, false);
        // Program 127 gets 250.25 and program 5 gets 128.25; later tests read these exact numbers
        // back.
        leaf.programParameter(program, 1)->setValue(123.25f + static_cast<float>(program),
                                                    kCauseUser, false, false);
        leaf.programParameter(program, 2)->setValueObject(
            valueNamed(leaf.port(), L"Gymnop\u00e9die no. 1"), kCauseUser, false, false);
    }
    tree.inner().mix()->setValueObject(tree.inner().mix()->getDomain()->getValues()[42],
                                       kCauseUser, false, false);
    // The quotes, ampersand and angle brackets have to come out escaped in the saved attribute,
    // and the umlaut has to stay UTF-8.
    tree.inner().deviceName = juce::String(juce::CharPointer_UTF8("Ger\xc3\xa4t \"2\" & <3>"));
    tree.programs().setProgramName(0, "Init");
    tree.programs().setProgramName(5, juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9 5")));
    tree.root->getPropertySet()->setValue("editorWidth", 640);
    // "$tmp/" keys and a key with a space are set here only so that the bank test can check they
    // are left out of the saved text.
    tree.root->getPropertySet()->setValue("$tmp/scroll", 3);
    tree.root->getPropertySet()->setValue("odd key", "skipped");
    tree.leaf().getPropertySet()->setValue("lastUsedFileNameWinfxb", "C:\\a & b\\bank.fxb");
    // Draining lets the changes posted above settle before any test reads or saves the tree.
    zyltest::drainMessageQueue();
}
} // namespace

TEST(ZylModuleState, BankDocumentHasTheNestedShapeAndDropsEmptyElements)
{
    StateTree tree;
    const auto text = toText(tree.bank());

    // rfind with start 0 only matches at the front, so this checks that the text begins with the
    // root module, then the preset names module, its first name and default values.
    EXPECT_EQ(text.rfind("<fxb><mod i=\"2\" n=\"lumenfold\" v=\"2.5.544\"><cm><mod i=\"1000\"><ext>"
                         "<dom n=\"Preset\"><val i=\"0\" n=\"Untitled 0\"/>",
                         0),
              0u);
    EXPECT_NE(text.find("<val i=\"127\" n=\"Untitled 127\"/></dom></ext><glob><ps><pv i=\"0\" v=\"0\"/>"
                        "</ps></glob></mod><mod i=\"2000\"><glob><ps><pv i=\"0\" v=\"0\"/></ps></glob>"
                        "<pgms><pgm i=\"0\"><ps><pv i=\"0\" v=\"0\"/><pv i=\"1\" v=\"120.0\"/>"
                        "<pv i=\"2\" v=\"Port A\"/></ps></pgm><pgm i=\"1\">"),
              std::string::npos);
    EXPECT_NE(text.find("<cm><mod i=\"300100\"><ext><dev n=\"none\"/></ext><glob>"),
              std::string::npos);
    // The bare module and the program module's empty program sets write nothing but the id.
    EXPECT_NE(text.find("<mod i=\"9000\"/></cm></mod></fxb>"), std::string::npos);
    // A module or program set with nothing to store writes no element at all, not an empty one.
    EXPECT_EQ(text.find("<pgms/>"), std::string::npos);
    EXPECT_EQ(text.find("<glob/>"), std::string::npos);
    // The document ends in one NUL, and no NUL appears earlier.
    EXPECT_EQ(text.back(), '\0');
    EXPECT_EQ(text.find('\0'), text.size() - 1);
}

TEST(ZylModuleState, ProgramDocumentHoldsOneProgramAndItsName)
{
    StateTree tree;
    tree.programs().setProgramName(5, "Five");
    const auto text = toText(tree.program(5));

    // A program document carries only that program's name and its pgm element, each under the
    // index asked for.
    EXPECT_EQ(text.rfind("<fxp><mod i=\"2\" n=\"lumenfold\" v=\"2.5.544\"><cm><mod i=\"1000\"><ext>"
                         "<val i=\"5\" n=\"Five\"/></ext></mod><mod i=\"2000\"><pgm i=\"5\"><ps>",
                         0),
              0u);
    EXPECT_EQ(text.find("<glob>"), std::string::npos);
    EXPECT_EQ(text.find("<pgms>"), std::string::npos);
}

TEST(ZylModuleState, SavedBankLoadsIntoAFreshTreeAndSavesToTheSameBytes)
{
    StateTree original;
    changeEverything(original);
    const auto saved = original.bank();
    const auto text = toText(saved);
    // Non-ASCII text is written as raw UTF-8 bytes, not as character references.
    EXPECT_NE(text.find("n=\"Caf\xc3\xa9 5\""), std::string::npos) << "UTF-8, not references";
    EXPECT_NE(text.find("<dev n=\"Ger\xc3\xa4t &quot;2&quot; &amp; &lt;3&gt;\"/>"), std::string::npos);
    EXPECT_EQ(text.find("$tmp"), std::string::npos);
    EXPECT_EQ(text.find("odd key"), std::string::npos);

    StateTree loaded;
    ZylTestSink sink;
    // The sink is attached before the load, and the queue is drained and cleared, so only messages
    // caused by the load are counted below.
    loaded.root->addParameterSink(&sink, false);
    zyltest::drainMessageQueue();
    sink.entries.clear();

    // Saving the loaded tree gives back the same bytes, so nothing was lost or reordered on the
    // way.
    ASSERT_TRUE(loadBank(loaded, saved));
    EXPECT_EQ(loaded.bank(), saved);

    EXPECT_EQ(loaded.programs().getProgramName(0), "Init");
    EXPECT_EQ(loaded.leaf().programParameter(127, 1)->getValue(), 250.25f);
    EXPECT_EQ(loaded.leaf().programParameter(5, 2)->getValueObject()->getName(),
              L"Gymnop\u00e9die no. 1");
    EXPECT_EQ(loaded.inner().deviceName, original.inner().deviceName);
    EXPECT_EQ(loaded.root->getPropertySet()->getIntValue("editorWidth"), 640);
    EXPECT_EQ(loaded.leaf().getPropertySet()->getValue("lastUsedFileNameWinfxb"),
              "C:\\a & b\\bank.fxb");

    // Loading posts nothing itself; the resend afterwards tells every listener, with cause 5.
    zyltest::drainMessageQueue();
    int resent = 0;
    for (const auto& entry : sink.entries)
        if (entry.code == zylMessageCode(kValueChanged, kCauseState))
            ++resent;
    // The resend covers at least six parameters, the ones changeEverything set.
    EXPECT_GE(resent, 6);
    loaded.root->removeParameterSink(&sink, false);
}

TEST(ZylModuleState, SavedProgramLoadsIntoAnyProgramAndSavesToTheSameBytes)
{
    StateTree original;
    changeEverything(original);

    StateTree sameIndex;
    // Program 0 is loaded into index 0 of a fresh tree and has to save back byte for byte.
    const auto programZero = original.program(0);
    ASSERT_TRUE(loadProgram(sameIndex, 0, programZero));
    EXPECT_EQ(sameIndex.program(0), programZero);

    StateTree otherIndex;
    const auto programFive = original.program(5);
    ASSERT_TRUE(loadProgram(otherIndex, 9, programFive));
    // Loading program 5 into index 9 should give the same document with only the name's val index
    // and the pgm index changed from 5 to 9.
    const auto expected = replaceAll(replaceAll(toText(programFive), "<val i=\"5\"", "<val i=\"9\""),
                                     "<pgm i=\"5\"", "<pgm i=\"9\"");
    EXPECT_EQ(toText(otherIndex.program(9)), expected);
    EXPECT_EQ(otherIndex.programs().getProgramName(9),
              juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9 5")));
    EXPECT_EQ(otherIndex.leaf().programParameter(9, 1)->getValue(), 128.25f);
    // Only program 9 changed.
    EXPECT_EQ(otherIndex.leaf().programParameter(5, 1)->getValue(), 120.0f);
    EXPECT_EQ(otherIndex.programs().getProgramName(5), "Untitled 5");
}

TEST(ZylModuleState, LoadingNeverResetsWhatTheStateDoesNotMention)
{
    StateTree tree;
    changeEverything(tree);
    const auto before = tree.leaf().programParameter(5, 1)->getValue();

    ZylDebugCapture capture;
    // A partial bank of an older minor version: an unknown parameter 77, a pgm without an index,
    // an unknown module 4242 and a module without an id. The load still succeeds and leaves
    // everything the text does not name as it was.
    const auto partial = blockOf(
        "<fxb><mod i=\"2\" n=\"lumenfold\" v=\"2.0.349\"><cm>"
        "<mod i=\"2000\"><pgms><pgm i=\"7\"><ps><pv i=\"1\" v=\"300\"/><pv i=\"77\" v=\"1\"/></ps>"
        "</pgm><pgm><ps><pv i=\"1\" v=\"400\"/></ps></pgm></pgms></mod>"
        "<mod i=\"4242\"><glob><ps><pv i=\"0\" v=\"1\"/></ps></glob></mod>"
        "<mod><glob/></mod></cm></mod></fxb>");
    ASSERT_TRUE(loadBank(tree, partial));

    EXPECT_EQ(tree.leaf().programParameter(7, 1)->getValue(), 300.0f);
    EXPECT_EQ(tree.leaf().programParameter(5, 1)->getValue(), before);
    EXPECT_EQ(tree.programs().getProgramName(0), "Init");
    EXPECT_EQ(tree.root->getPropertySet()->getIntValue("editorWidth"), 640);
    // The unknown parameter is skipped with a debug message and does not fail the load.
    EXPECT_TRUE(capture.contains("unknown parameter id=77"));
}

TEST(ZylModuleState, ProgramStateGoesIntoTheIndexGivenWhateverItsPgmSays)
{
    StateTree tree;
    const auto program = blockOf(
        "<fxp><mod i=\"2\" n=\"lumenfold\" v=\"2.5.1\"><cm><mod i=\"1000\"><ext>"
        "<val i=\"3\" n=\"Nine\"/></ext></mod><mod i=\"2000\"><pgm i=\"3\"><ps><pv i=\"1\" v=\"99\"/>"
        "</ps></pgm></mod></cm></mod></fxp>");
    // The pgm index 3 in the document is ignored; the name and values go to index 9, and program 3
    // keeps its defaults.
    ASSERT_TRUE(loadProgram(tree, 9, program));
    EXPECT_EQ(tree.programs().getProgramName(9), "Nine");
    EXPECT_EQ(tree.programs().getProgramName(3), "Untitled 3");
    EXPECT_EQ(tree.leaf().programParameter(9, 1)->getValue(), 99.0f);
    EXPECT_EQ(tree.leaf().programParameter(3, 1)->getValue(), 120.0f);
}

TEST(ZylModuleState, ABankWithTenNamesRenamesTheFirstTenPrograms)
{
    StateTree tree;
    std::string names;
    for (int i = 0; i < 10; ++i)
        names += "<val i=\"" + std::to_string(i) + "\" n=\"P" + std::to_string(i) + "\"/>";
    // The bank names ten programs and sets nothing else, so only names 0 to 9 change.
    const auto bank = blockOf("<fxb><mod i=\"2\" n=\"lumenfold\" v=\"2.5.544\"><cm><mod i=\"1000\">"
                              "<ext><dom n=\"Preset\">"
                              + names + "</dom></ext></mod></cm></mod></fxb>");
    ASSERT_TRUE(loadBank(tree, bank));
    EXPECT_EQ(tree.programs().getProgramName(9), "P9");
    // Program 10 is not named in the bank and keeps its default name.
    EXPECT_EQ(tree.programs().getProgramName(10), "Untitled 10");
}

TEST(ZylModuleState, TransientPropertiesStayOutOfTheState)
{
    StateTree tree;
    const auto bank = blockOf("<fxb><mod i=\"2\" n=\"lumenfold\" v=\"2.5.544\"><glob>"
                              "<prs $tmp/x=\"1\" editorHeight=\"300\"/></glob></mod></fxb>");
    // "$tmp/x" is no attribute name the parser accepts, so this state is refused whole ...
    EXPECT_FALSE(loadBank(tree, bank));

    // ... while a transient key of a stored state that the parser reads is taken.
    tree.root->getPropertySet()->setValue("$tmp/x", "1");
    tree.root->getPropertySet()->setValue("editorHeight", 300);
    const auto text = toText(tree.bank());
    EXPECT_NE(text.find("<glob><prs editorHeight=\"300\"/></glob>"), std::string::npos);
    EXPECT_EQ(text.find("$tmp"), std::string::npos);
}

TEST(ZylModuleState, TheOlderPluginLayoutIsLoadedThroughItsFirstChild)
{
    StateTree tree;
    const auto old = blockOf(
        "<plugin pluginName=\"lumenfold\" pluginVersion=\"2.0.1\"><state><cm><mod i=\"2000\"><glob>"
        "<ps><pv i=\"0\" v=\"1\"/></ps></glob></mod></cm></state><a/><b/><fxb/></plugin>");
    // Only the first child, state, is read as the module state; the later siblings a, b and fxb
    // are not taken as the state.
    ASSERT_TRUE(loadBank(tree, old));
    EXPECT_EQ(tree.leaf().power()->getValueObject()->getName(), L"On");
}

TEST(ZylModuleState, BinaryStateOfTheFrameworkIsAccepted)
{
    StateTree original;
    changeEverything(original);
    const auto saved = original.bank();
    auto document = parseXmlFromMemory(saved.getData(), static_cast<juce::int64>(saved.getSize()));
    ASSERT_NE(document, nullptr);
    juce::MemoryBlock binary;
    // JUCE's copyXmlToBinary writes its "VC2!" header before the XML. The bank loader has to
    // recognise that header and produce the same tree as the plain text does.
    juce::AudioProcessor::copyXmlToBinary(*document, binary);
    ASSERT_EQ(std::string(static_cast<const char*>(binary.getData()), 4), "VC2!");

    StateTree loaded;
    ASSERT_TRUE(loadBank(loaded, binary));
    EXPECT_EQ(loaded.bank(), saved);
}

// Every refused load reports failure and leaves every module as it was.
TEST(ZylModuleState, RefusedStatesChangeNothing)
{
    StateTree source;
    changeEverything(source);
    const auto goodBank = toText(source.bank());
    const auto goodProgram = toText(source.program(5));
    // The root module element of a valid state, for building the hand-written cases.
    const std::string header = "<mod i=\"2\" n=\"lumenfold\" v=\"2.5.544\">";

    struct Case
    {
        const char* what;
        std::string data;
        bool bank;
        int programIndex;
    };
    // Several cases are valid up to a late error. In "pgm index 128", program 0 gets 50 before
    // index 128 is met, so a load that applied elements as it went would change the tree. The
    // length and count cases use the shared limits so they sit just one past them.
    const Case cases[] = {
        { "empty", "", true, 0 },
        { "not xml", "garbage", true, 0 },
        { "cut in the middle", goodBank.substr(0, goodBank.size() / 2), true, 0 },
        { "program state as bank", goodProgram, true, 0 },
        { "bank state as program", goodBank, false, 5 },
        { "wrong name", replaceAll(goodBank, "n=\"lumenfold\"", "n=\"other\""), true, 0 },
        { "major version 3", replaceAll(goodBank, "v=\"2.5.544\"", "v=\"3.0.0\""), true, 0 },
        { "major version 1", replaceAll(goodBank, "v=\"2.5.544\"", "v=\"1.9.0\""), true, 0 },
        { "no version", replaceAll(goodBank, " v=\"2.5.544\"", ""), true, 0 },
        { "invalid utf-8", replaceAll(goodBank, "Caf\xc3\xa9", "Caf\xe9"), true, 0 },
        { "root without child", "<fxb/>", true, 0 },
        { "program root without child", "<fxp></fxp>", false, 0 },
        { "pgm index 128", "<fxb>" + header + "<cm><mod i=\"2000\"><pgms><pgm i=\"0\"><ps>"
                               "<pv i=\"1\" v=\"50\"/></ps></pgm><pgm i=\"128\"/></pgms></mod>"
                               "</cm></mod></fxb>",
          true, 0 },
        { "pgm index -1", "<fxb>" + header + "<cm><mod i=\"2000\"><pgms><pgm i=\"-1\"/></pgms>"
                              "</mod></cm></mod></fxb>",
          true, 0 },
        { "ext without child", "<fxb>" + header + "<cm><mod i=\"1000\"><ext/></mod><mod i=\"2000\">"
                                   "<glob><ps><pv i=\"0\" v=\"0\"/></ps></glob></mod></cm></mod></fxb>",
          true, 0 },
        { "nested ext without child", "<fxp>" + header + "<cm><mod i=\"2000\"><cm><mod i=\"300100\">"
                                          "<ext></ext></mod></cm></mod></cm></mod></fxp>",
          false, 0 },
        { "program index 128", goodProgram, false, 128 },
        { "program index -1", goodProgram, false, -1 },
        // 2^32 + 5 and 2^31 would wrap to 5 and INT_MIN in a 32-bit int.
        { "pgm index 4294967301", "<fxb>" + header + "<cm><mod i=\"2000\"><pgms><pgm i=\"4294967301\">"
                                      "<ps><pv i=\"1\" v=\"50\"/></ps></pgm></pgms></mod></cm></mod></fxb>",
          true, 0 },
        { "pgm index 2147483648", "<fxb>" + header + "<cm><mod i=\"2000\"><pgms><pgm i=\"2147483648\">"
                                      "<ps><pv i=\"1\" v=\"50\"/></ps></pgm></pgms></mod></cm></mod></fxb>",
          true, 0 },
        { "pgm index with trailing text", "<fxb>" + header + "<cm><mod i=\"2000\"><pgms><pgm i=\"5x\">"
                                              "<ps><pv i=\"1\" v=\"50\"/></ps></pgm></pgms></mod></cm></mod></fxb>",
          true, 0 },
        { "program name over the length limit",
          replaceAll(goodBank, "n=\"Init\"", "n=\"" + std::string(kMaxStateTextLength + 1, 'x') + "\""),
          true, 0 },
        { "property value over the length limit",
          replaceAll(goodBank, "editorWidth=\"640\"",
                     "editorWidth=\"" + std::string(kMaxStateTextLength + 1, '6') + "\""),
          true, 0 },
        { "100,000 properties", propertyFlood(header, 100000), true, 0 },
        { "property set over the limit", propertyFlood(header, kMaxStateAttributes + 1), true, 0 },
    };

    // Each case gets a fresh tree changed from its defaults, plus a renamed program 1, so a
    // partial reset or partial apply shows in the saved bytes.
    for (const auto& c : cases)
    {
        StateTree tree;
        changeEverything(tree);
        tree.programs().setProgramName(1, "kept");
        const auto before = tree.bank();

        const auto data = blockOf(c.data);
        // Bank cases go through the bank loader, and program cases through the program loader at
        // the case's index.
        const bool loaded = c.bank ? loadBank(tree, data) : loadProgram(tree, c.programIndex, data);
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_EQ(tree.bank(), before) << c.what;
    }
}

// Integer attributes that do not fit an int are bad ids, not ids modulo 2^32: the load goes on,
// skipping what they name, as for any unknown id.
TEST(ZylModuleState, IdsOutsideTheIntRangeNameNothing)
{
    StateTree tree;
    changeEverything(tree);
    const auto level = tree.leaf().programParameter(5, 0)->getValueObject();
    const auto tempo = tree.leaf().programParameter(5, 1)->getValue();
    const auto mix = tree.inner().mix()->getValueObject();

    ZylDebugCapture capture;
    // Each id here is a known id plus 2^32. If the id were read into a 32-bit int it would wrap
    // onto parameter 0, parameter 1, value 0 or the inner module 300100, and change them.
    const auto bank = blockOf(
        "<fxb><mod i=\"2\" n=\"lumenfold\" v=\"2.5.544\"><cm>"
        // 2^32 + 1 and 2^32 + 0 as parameter and value ids of parameter 0 (fixed values) and 1.
        "<mod i=\"2000\"><pgms><pgm i=\"5\"><ps><pv i=\"4294967296\" v=\"3\"/>"
        "<pv i=\"4294967297\" v=\"300\"/><pv i=\"0\" v=\"4294967296\"/></ps></pgm></pgms></mod>"
        // 2^32 + 300100: the inner module's id modulo 2^32.
        "<mod i=\"4295267396\"><glob><ps><pv i=\"0\" v=\"7\"/></ps></glob></mod>"
        "</cm></mod></fxb>");
    // The load succeeds; ids that do not fit are treated like any unknown id.
    ASSERT_TRUE(loadBank(tree, bank));

    // Level, tempo and mix are the values the wrapped ids would have hit, and none of them
    // changed.
    EXPECT_EQ(tree.leaf().programParameter(5, 0)->getValueObject(), level);
    EXPECT_EQ(tree.leaf().programParameter(5, 1)->getValue(), tempo);
    EXPECT_EQ(tree.inner().mix()->getValueObject(), mix);
    EXPECT_TRUE(capture.contains("unknown parameter id=4294967297"));
}

// Names and property values hold at most kMaxStateTextLength characters: a longer program name
// is cut when it is set, and whatever the tree holds is saved within the limit, so that every
// saved state loads again.
TEST(ZylModuleState, LongTextsAreCutToTheLimitAndStillLoad)
{
    StateTree tree;
    // Program name and property value are both made longer than the limit, and the root gets five
    // properties more than the limit allows.
    const auto length = static_cast<size_t>(kMaxStateTextLength);
    tree.programs().setProgramName(3, juce::String(std::string(length + 10, 'n')));
    EXPECT_EQ(tree.programs().getProgramName(3).length(), kMaxStateTextLength);
    tree.leaf().getPropertySet()->setValue("lastUsedFileNameWinfxb",
                                           juce::String(std::string(length * 2, 'p')));
    // The root property set is pushed five entries past the attribute limit, so the save has to
    // drop some of them to stay loadable.
    for (int i = 0; i < kMaxStateAttributes + 5; ++i)
        tree.root->getPropertySet()->setValue("k" + juce::String(i), i);

    const auto saved = tree.bank();
    StateTree again;
    ASSERT_TRUE(loadBank(again, saved));
    EXPECT_EQ(again.programs().getProgramName(3), tree.programs().getProgramName(3));
    EXPECT_EQ(again.leaf().getPropertySet()->getValue("lastUsedFileNameWinfxb"),
              juce::String(std::string(length, 'p')));
    // The save keeps exactly kMaxStateAttributes of the root's properties, and the state loads
    // again to the same bytes.
    EXPECT_EQ(again.root->getPropertySet()->getAllProperties().size(), kMaxStateAttributes);
    EXPECT_EQ(again.bank(), saved);
}
