#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

// The program's settings file, and its guard, run before juce::PropertiesFile reads it.
//
// The file is a juce::PropertiesFile in its XML form whose saves (the delayed one after a change
// and the last one at exit) write through ZylFileWriter: every byte checked, the old file kept
// whole when the new one cannot be written (the properties file's own stream ignores a final
// flush that writes only part of its buffer, on a nearly full disk), and a file reached through
// a symbolic link written where the link leads, the link kept.
//
// The guard: juce::PropertiesFile hands the file to the framework's XML parser, which recurses
// once per nesting level: a file of some ten thousand nested elements overflows the stack, at
// every start, since the program never gets as far as rewriting it. And a save killed half-way leaves the temporary
// file of juce::TemporaryFile beside the settings file, where nothing would ever remove it.
//
// When it saves, the properties file parses every value again and writes one that parses as
// XML as an element of the file. So once it has read a file, the values it could not write back
// into a file the guard passes, or not even parse safely, are dropped, each alone
// (dropValuesThatCannotBeKept): every file the program writes is read whole by its next start.
class ZylSettingsFile : public juce::PropertiesFile
{
public:
    // Reads the file (which prepare has got ready) with the options, whose storage format must
    // be XML.
    ZylSettingsFile(const juce::File& fileToUse, const juce::PropertiesFile::Options& optionsToUse);

    // Writes the values if they changed since the last write, through writeIfNeeded, never
    // through the properties file's own save. A failure here goes unsaid: the program writes
    // with writeIfNeeded at exit first, and says when it fails.
    ~ZylSettingsFile() override;

    // Writes the values when they changed since they were read or last written. Ok when
    // nothing needed writing or the write succeeded; a failure, with the file as it was and the
    // values still to be written, when the write failed (a disk too full, a folder that
    // cannot be made or written, a loop of links), whose message is the system's reason where
    // it gave one (ZylFileWriter::replaceWithData).
    juce::Result writeIfNeeded();

    // The largest settings file read: room for the base64 text of a state as large as the
    // largest bank file the loader accepts, and for the window and audio settings.
    static constexpr juce::int64 kMaxSize = 96 * 1024 * 1024;

    // A value's elements, with the file's two levels above them, nest at most this deep. A
    // settings file nests four levels (the properties, a value, the audio setup and its
    // entries).
    static constexpr int kMaxDepth = 64;

    // Elements of the file nest at most this deep: a value edited by hand in element form that
    // nests deeper than kMaxDepth but not this deep is dropped alone
    // (dropValuesThatCannotBeKept); deeper, the framework's parser, which recurses once per
    // level, could run out of stack.
    static constexpr int kMaxFileDepth = 256;

    // A temporary file left by a save is removed only when it was last written this long ago,
    // so that a second instance starting during the first one's save leaves that save alone.
    static constexpr int kLeftoverAgeSeconds = 60;

    // Whether the bytes may be handed to the properties file: at most kMaxSize bytes of valid
    // UTF-8 (after an optional byte order mark) that form one well-formed XML document of at
    // most kMaxFileDepth levels, within the node bound of a state document (isXmlWithinBounds;
    // names may begin with any character the framework's parser takes in a name, a digit as
    // well; the attributes of an element and the length of a value are bounded by the nodes
    // and the size only), whose values held as elements its read can write on one line: the
    // framework's writer, asked for one line, reads a null pointer for an element after text
    // that holds an element or wraps its attributes. What a value's text holds is dropValuesThatCannotBeKept's to judge. A
    // settings file this program writes always passes.
    static bool isSafeToParse(const void* data, size_t size);

    // The same for a file, whose size is checked before it is read. A file that cannot be read
    // fails.
    static bool isSafeToParse(const juce::File& file);

    // What prepare found and did.
    struct Prepared
    {
        enum class Outcome
        {
            // No file, or one safe to parse: the properties file may read it.
            ready,
            // The file was not safe to parse and now lies at movedTo.
            movedAside,
            // The file is not safe to parse and could not be moved (a read-only folder, a file
            // the user may not remove): it must not be read, and must not be written over,
            // since it is the only copy of what it holds.
            leftInPlace
        };

        Outcome outcome = Outcome::ready;
        juce::File movedTo;
        // For leftInPlace, why the file could not be moved: the system's error where it gave
        // one ("Permission denied").
        juce::String reason;
    };

    // Gets the settings file ready to be read: removes what saves of it left behind
    // (isLeftoverOf, older than kLeftoverAgeSeconds) and moves a file that is not safe to parse
    // aside (moveAside), so that the program starts with its factory state and its next save
    // writes a good file. For a file reached through a symbolic link, both happen where the link
    // leads (ZylFileWriter::writtenFileOf), where its saves write; the link stays.
    static Prepared prepare(const juce::File& file);

    // Moves the settings file (the file its links lead to) to damagedFileOf that file, or to a
    // free name beside it ("<name>(2).damaged" and so on) when that name is taken: movedAside
    // with where it went. A damaged file is never deleted: one that cannot be moved stays where
    // it is (leftInPlace).
    static Prepared moveAside(const juce::File& file);

    // Removes from the settings, as the properties file read them from a file that passed
    // isSafeToParse, each value it could not keep safely, and returns their names in order. The
    // properties file's save parses every value and writes one that parses as its element, any
    // other as its text. A value is kept when that parse is safe (a value that begins with "<"
    // is a document within the bounds of a file, or a text harmless to the parser: at most
    // kMaxDepth tags, none of the constructs the parser misreads) and the file written with it
    // passes isSafeToParse: a value whose element holds a name the guard refuses (one beginning
    // with a digit), nests or carries attributes beyond the bounds, or cannot be written on one
    // line, is dropped. The values are taken in order, and one that would take the file beyond
    // its nodes or size is dropped, the ones before it kept. What the save writes then passes
    // isSafeToParse whatever the values.
    static juce::StringArray dropValuesThatCannotBeKept(juce::PropertySet& settings);

    // "<name>.damaged" beside the settings file.
    static juce::File damagedFileOf(const juce::File& file);

    // Whether candidate is a file juce::TemporaryFile makes beside file when it is saved: in
    // the same folder, the name without extension, "_temp", the hexadecimal digits of a random
    // number, maybe a retry number (when the first choice existed), then the extension.
    static bool isLeftoverOf(const juce::File& candidate, const juce::File& file);

private:
    // The delayed write after a change (the properties file's own timer would save it through
    // the framework's unchecked writer).
    class DelayedWrite;

    juce::Result write();
    void propertyChanged() override;

    const juce::PropertiesFile::Options options;
    std::unique_ptr<DelayedWrite> delayedWrite;
};
