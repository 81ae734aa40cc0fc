#include "framework/ZylSettingsFile.h"

#include "framework/ZylStateXml.h"

#include <climits>
#include <cstring>
#include <string_view>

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
} // namespace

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
    // The node budget of a state bounds what the parser builds; a settings file holds some tens
    // of nodes. The stored state is one long value.
    ZylXmlBounds bounds;
    bounds.maxDepth = kMaxDepth;
    bounds.maxTextLength = INT_MAX;
    if (!isXmlWithinBounds(bytes, size, bounds))
        return false;
    // juce::PropertiesFile hands every value that looks like XML to the parser again when it
    // saves (and the window parses the audio setup's): a value's text, written with entities
    // in the file, must pass the same check, or else be harmless to that parser. One that does
    // not parse is left to its reader, which ignores it, and keeps the rest of the file read.
    const auto document = juce::parseXML(juce::String::fromUTF8(bytes, static_cast<int>(size)));
    if (document == nullptr)
        return false;
    for (const auto* value : document->getChildIterator())
    {
        const auto text = value->getStringAttribute("val").trimStart();
        if (!text.startsWithChar('<'))
            continue;
        const std::string_view utf8(text.toRawUTF8(), text.getNumBytesAsUTF8());
        if (!isSafeToParse(utf8.data(), utf8.size()) && !isHarmlessWhenNotXml(utf8, kMaxDepth))
            return false;
    }
    return true;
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
    const auto folder = file.getParentDirectory();
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(kLeftoverAgeSeconds);
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*",
                                                           juce::File::findFiles))
        if (isLeftoverOf(entry.getFile(), file) && entry.getModificationTime() < oldest)
            entry.getFile().deleteFile();

    if (!file.existsAsFile() || isSafeToParse(file))
        return {};
    // The user may want to look into the file or mend it: it is moved, never deleted, and what
    // has that name already (a file moved aside before, a folder of the user's) stays.
    auto aside = damagedFileOf(file);
    if (aside.exists())
        aside = aside.getNonexistentSibling();
    if (file.moveFileTo(aside))
        return { Prepared::Outcome::movedAside, aside };
    return { Prepared::Outcome::leftInPlace, {} };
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
