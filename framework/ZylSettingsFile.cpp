#include "framework/ZylSettingsFile.h"

#include "framework/ZylFileWriter.h"
#include "framework/ZylStateXml.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace
{
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Whether the framework's parser, handed a text that is not a well-formed document (a note
// edited by hand, an audio setup missing a quote), gives up on it or reads it within bounded
// stack, memory and time, whatever it makes of it. Each element it builds and each level it
// recurses into starts at a "<" that is not an end tag's: at most maxTags of them bound both.
// Each attribute takes a "=": at most a state's node budget of them. And none of the three
// things it misreads: a document type declaration (its entities expand), a processing
// instruction after the start (one followed by text inside an element makes it loop for
// ever), a character reference with no ";" after it (one running to the end of the text makes
// it read past the end).
bool isHarmlessWhenNotXml(std::string_view text, int maxTags)
{
    int tags = 0;
    int equalSigns = 0;
    const auto lastSemicolon = text.rfind(';');
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto rest = text.substr(i);
        if (rest[0] == '=' && ++equalSigns > kMaxStateNodes)
            return false;
        if (startsWith(rest, "&#") && (lastSemicolon == std::string_view::npos || lastSemicolon < i))
            return false;
        if (rest[0] != '<' || startsWith(rest, "</"))
            continue;
        if (startsWith(rest, "<!") && !startsWith(rest, "<!--") && !startsWith(rest, "<![CDATA["))
            return false;
        if (startsWith(rest, "<?") && i > 0)
            return false;
        if (++tags > maxTags)
            return false;
    }
    return true;
}

// The bounds of a settings file: those of a state document (its node budget bounds what the
// parser builds; a settings file holds some tens of nodes), but its own depth, and a value of any
// length (the stored state is one long value).
ZylXmlBounds settingsBounds()
{
    ZylXmlBounds bounds;
    bounds.maxDepth = ZylSettingsFile::kMaxDepth;
    bounds.maxTextLength = INT_MAX;
    return bounds;
}

// The bounds of the file as a whole, wider than those of the values it keeps: a value edited by
// hand in element form beyond a value's bounds (nesting deeper, more attributes, a name that
// begins with a digit) is read, and then dropped alone, where the framework's parser reads it
// safely; only the depth its recursion allows and the node budget of the whole file remain.
ZylXmlBounds fileBounds()
{
    auto bounds = settingsBounds();
    bounds.maxDepth = ZylSettingsFile::kMaxFileDepth;
    bounds.maxAttributes = bounds.maxNodes;
    bounds.namesMayBeginWithAnyNameCharacter = true;
    return bounds;
}

// The tags and attributes of juce::PropertiesFile's XML form.
constexpr const char* kFileTag = "PROPERTIES";
constexpr const char* kValueTag = "VALUE";
constexpr const char* kNameAttribute = "name";
constexpr const char* kValueAttribute = "val";

// Whether juce::XmlElement::toString, asked for one line (no line end), writes the element at
// this indentation (-1 for none) without writing a line end. It writes an element that follows
// text as if indented; if that element then wraps its attributes (past the format's line length)
// or holds an element, it writes the line end it was not given, reading a null pointer. The
// properties file writes the element of each value so when it reads the file.
bool isWrittenOnOneLine(const juce::XmlElement& element, int indentation)
{
    if (element.isTextElement())
        return true;
    if (indentation >= 0)
    {
        // The length of each attribute as written, " name=\"value\"", taken from the writer.
        const auto oneLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();
        int lineLength = 0;
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (lineLength > oneLine.lineWrapLength)
                return false;
            juce::XmlElement probe("a");
            probe.setAttribute(element.getAttributeName(i), element.getAttributeValue(i));
            lineLength += static_cast<int>(probe.toString(oneLine).getNumBytesAsUTF8()) - 4;
        }
    }
    bool lastWasText = false;
    for (const auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
        {
            lastWasText = true;
            continue;
        }
        if (indentation >= 0 && !lastWasText)
            return false;
        if (!isWrittenOnOneLine(*child, lastWasText ? 0 : (indentation >= 0 ? indentation + 2 : -1)))
            return false;
        lastWasText = false;
    }
    return indentation < 0 || element.getFirstChildElement() == nullptr || lastWasText;
}

// Whether the properties file reads the parsed file without a fault: the first child of every
// element under the root (a value's element, which it writes on one line) is written so. Every
// child is looked at, whatever its tag and name, which the properties file compares in ways of
// its own.
bool isReadWhole(const juce::XmlElement& document)
{
    for (const auto* value : document.getChildIterator())
        if (const auto* first = value->getFirstChildElement(); first != nullptr && !isWrittenOnOneLine(*first, -1))
            return false;
    return true;
}

// The nodes of a settings file's text that may be handed to the properties file within the
// bounds (with fileBounds: isSafeToParse without the size and the byte order mark); nothing for
// one that may not.
std::optional<int> nodesOfSafeText(const char* text, size_t size, const ZylXmlBounds& bounds)
{
    const auto nodes = countXmlNodesWithinBounds(text, size, bounds);
    if (!nodes)
        return std::nullopt;
    const auto document = juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(size)));
    if (document == nullptr || !isReadWhole(*document))
        return std::nullopt;
    return nodes;
}

// Whether juce::PropertiesFile's save may hand the value to the framework's parser: one that does
// not begin with "<" the parser gives up on at once; any other must be a document within the
// bounds of a file, or else harmless to the parser.
bool isSafeToHandToTheParser(const juce::String& value)
{
    // The parser skips what it takes for blanks.
    const auto text = value.trimStart();
    if (!text.startsWithChar('<'))
        return true;
    const std::string_view utf8(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return isXmlWithinBounds(utf8.data(), utf8.size(), settingsBounds())
           || isHarmlessWhenNotXml(utf8, ZylSettingsFile::kMaxDepth);
}

// A value as juce::PropertiesFile's save puts it into the file: the element the parser reads in
// its text, or else the text as an attribute. True for an element.
bool addAsSaved(juce::XmlElement& document, const juce::String& key, const juce::String& value)
{
    auto* element = document.createNewChildElement(kValueTag);
    element->setAttribute(kNameAttribute, key);
    if (auto parsed = juce::parseXML(value))
    {
        element->addChildElement(parsed.release());
        return true;
    }
    element->setAttribute(kValueAttribute, value);
    return false;
}

// The bytes of the file as juce::PropertiesFile's save writes it, in the framework's default
// text format.
std::string textOf(const juce::XmlElement& document)
{
    juce::MemoryOutputStream out;
    document.writeTo(out, {});
    return { static_cast<const char*>(out.getData()), out.getDataSize() };
}

// The file the save writes for this one value, and whether it holds the value as an element.
std::pair<std::string, bool> savedAlone(const juce::String& key, const juce::String& value)
{
    juce::XmlElement document(kFileTag);
    const bool asElement = addAsSaved(document, key, value);
    return { textOf(document), asElement };
}
} // namespace

class ZylSettingsFile::DelayedWrite : public juce::Timer
{
public:
    explicit DelayedWrite(ZylSettingsFile& fileToWrite) : file(fileToWrite) {}

    void timerCallback() override
    {
        stopTimer();
        // One that fails leaves the values to the next change or the write at exit, which says
        // so.
        file.writeIfNeeded();
    }

private:
    ZylSettingsFile& file;
};

ZylSettingsFile::ZylSettingsFile(const juce::File& fileToUse, const juce::PropertiesFile::Options& optionsToUse)
    : juce::PropertiesFile(fileToUse, optionsToUse),
      options(optionsToUse),
      delayedWrite(std::make_unique<DelayedWrite>(*this))
{
    jassert(options.storageFormat == juce::PropertiesFile::storeAsXML);
}

ZylSettingsFile::~ZylSettingsFile()
{
    delayedWrite->stopTimer();
    writeIfNeeded();
    // The properties file would save what is left through its own writer.
    setNeedsToBeSaved(false);
}

juce::Result ZylSettingsFile::writeIfNeeded()
{
    const juce::ScopedLock valuesLock(getLock());
    delayedWrite->stopTimer();
    if (!needsToBeSaved())
        return juce::Result::ok();
    const auto result = write();
    if (result.wasOk())
        setNeedsToBeSaved(false);
    return result;
}

juce::Result ZylSettingsFile::write()
{
    if (options.doNotSave)
        return juce::Result::fail("Saving the settings is turned off");
    const auto& settingsFile = getFile();
    juce::String reason;
    const auto written = ZylFileWriter::writtenFileOf(settingsFile, &reason);
    if (written == juce::File())
        return juce::Result::fail(reason);
    if (const auto folder = written.getParentDirectory().createDirectory(); folder.failed())
        return folder;

    // The file as the properties file writes it (its read takes back exactly that).
    juce::XmlElement document(kFileTag);
    const auto& values = getAllProperties();
    for (int i = 0; i < values.size(); ++i)
        addAsSaved(document, values.getAllKeys()[i], values.getAllValues()[i]);
    const auto text = textOf(document);

    std::unique_ptr<juce::InterProcessLock::ScopedLockType> processLock;
    if (options.processLock != nullptr)
    {
        processLock = std::make_unique<juce::InterProcessLock::ScopedLockType>(*options.processLock);
        if (!processLock->isLocked())
            return juce::Result::fail("Another instance of the program holds the settings file");
    }
    return ZylFileWriter::replaceWithData(settingsFile, text.data(), text.size());
}

void ZylSettingsFile::propertyChanged()
{
    sendChangeMessage();
    setNeedsToBeSaved(true);
    if (options.millisecondsBeforeSaving > 0)
        delayedWrite->startTimer(options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        writeIfNeeded();
}

bool ZylSettingsFile::isSafeToParse(const void* data, size_t size)
{
    if (data == nullptr || size > static_cast<size_t>(kMaxSize))
        return false;
    auto* bytes = static_cast<const char*>(data);
    // The framework's file reader drops a UTF-8 byte order mark, which an editor may add.
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }
    return nodesOfSafeText(bytes, size, fileBounds()).has_value();
}

juce::StringArray ZylSettingsFile::dropValuesThatCannotBeKept(juce::PropertySet& settings)
{
    // The file of several values is the text of the one-value files with each value's element
    // in the same place: a value adds its nodes but the root, and its bytes but the frame's
    // (the header and the root's tags, which two files of one value hold twice and the file of
    // both once).
    const auto frame = [] {
        const auto one = savedAlone("a", "b").first;
        juce::XmlElement document(kFileTag);
        addAsSaved(document, "a", "b");
        addAsSaved(document, "a", "b");
        return 2 * static_cast<juce::int64>(one.size()) - static_cast<juce::int64>(textOf(document).size());
    }();
    const auto maxNodes = settingsBounds().maxNodes;
    juce::StringArray dropped;
    int nodes = 1;
    auto bytes = frame;
    const auto& values = settings.getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        const auto& key = values.getAllKeys()[i];
        const auto& value = values.getAllValues()[i];
        if (isSafeToHandToTheParser(value))
        {
            // A value written as its text holds no element the read writes again.
            const auto [text, asElement] = savedAlone(key, value);
            const auto valueBytes = static_cast<juce::int64>(text.size()) - frame;
            std::optional<int> valueNodes;
            if (bytes + valueBytes <= kMaxSize)
                valueNodes = asElement ? nodesOfSafeText(text.data(), text.size(), settingsBounds())
                                       : countXmlNodesWithinBounds(text.data(), text.size(), settingsBounds());
            if (valueNodes && nodes + *valueNodes - 1 <= maxNodes)
            {
                nodes += *valueNodes - 1;
                bytes += valueBytes;
                continue;
            }
        }
        dropped.add(key);
    }
    for (const auto& key : dropped)
        settings.removeValue(key);
    return dropped;
}

bool ZylSettingsFile::isSafeToParse(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > kMaxSize)
        return false;
    juce::MemoryBlock data;
    return file.loadFileAsData(data) && isSafeToParse(data.getData(), data.getSize());
}

ZylSettingsFile::Prepared ZylSettingsFile::prepare(const juce::File& file)
{
    // Saves write where the links lead, and leave their temporary files there.
    const auto written = ZylFileWriter::writtenFileOf(file);
    if (written != juce::File())
    {
        const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(kLeftoverAgeSeconds);
        for (const auto& entry : juce::RangedDirectoryIterator(written.getParentDirectory(), false, "*",
                                                               juce::File::findFiles))
            if (isLeftoverOf(entry.getFile(), written) && entry.getModificationTime() < oldest)
                entry.getFile().deleteFile();
    }

    if (!file.existsAsFile() || isSafeToParse(file))
        return {};
    return moveAside(file);
}

ZylSettingsFile::Prepared ZylSettingsFile::moveAside(const juce::File& file)
{
    // The user may want to look into the file or mend it: it is moved, never deleted, and what
    // has that name already (a file moved aside before, a folder of the user's) stays. Through a
    // link, the file itself moves: the link stays, for the next save to write through.
    juce::String reason;
    const auto written = ZylFileWriter::writtenFileOf(file, &reason);
    if (written == juce::File())
        return { Prepared::Outcome::leftInPlace, {}, reason };
    if (!written.existsAsFile())
        return { Prepared::Outcome::leftInPlace, {}, "The file is not a regular file" };
    auto aside = damagedFileOf(written);
    if (aside.exists())
        aside = aside.getNonexistentSibling();
    if (const auto moved = ZylFileWriter::moveFile(written, aside); moved.failed())
        return { Prepared::Outcome::leftInPlace, {}, moved.getErrorMessage() };
    return { Prepared::Outcome::movedAside, aside, {} };
}

juce::File ZylSettingsFile::damagedFileOf(const juce::File& file)
{
    return file.getSiblingFile(file.getFileName() + ".damaged");
}

bool ZylSettingsFile::isLeftoverOf(const juce::File& candidate, const juce::File& file)
{
    if (candidate.getParentDirectory() != file.getParentDirectory()
        || candidate.getFileExtension() != file.getFileExtension())
        return false;
    const auto prefix = file.getFileNameWithoutExtension() + "_temp";
    const auto name = candidate.getFileNameWithoutExtension();
    if (!name.startsWith(prefix))
        return false;
    // A 32-bit number in hexadecimal, then the number of a retry: straight after a last letter,
    // after "_" when the number ends in a digit.
    const auto rest = name.substring(prefix.length());
    const auto random = rest.upToFirstOccurrenceOf("_", false, false);
    const auto retry = rest.fromFirstOccurrenceOf("_", false, false);
    if (random.isEmpty() || !random.containsOnly("0123456789abcdef"))
        return false;
    return !rest.containsChar('_') || (retry.isNotEmpty() && retry.containsOnly("0123456789"));
}
