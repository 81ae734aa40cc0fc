#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <memory>

// Replaces a file's whole content so that afterwards it holds either all of the new data or,
// when anything went wrong, exactly what it held before. juce::File::replaceWithData ignores
// the result of its write and moves its temporary file over the target in every case: on a
// full disk an old bank became an empty file and the save reported success.
//
// A save goes where the system itself would write when the program opened the target: through
// every symbolic link on the way, each read as the system reads it (writtenFileOf). It keeps the
// file it replaces as the user set it up: its mode, and its owner and group where the program may
// set them; and it never replaces a file the user could not open for writing, nor a folder.
class ZylFileWriter
{
public:
    // Writes the data to a juce::TemporaryFile beside the file written (writtenFileOf) through a
    // juce::FileOutputStream, and moves it over that file only when the stream opened, took every
    // byte, reports no error after its flush (which syncs the file to the disk), and the written
    // file holds every byte. The temporary file gets the mode, owner and group of the file it
    // replaces first (owner and group as far as the program may give them); a new file gets the
    // system's default mode. Refused, before anything is written, when the file written is a
    // folder or a file the user running the program could not open for writing (canWrite).
    //
    // A failure, with the file untouched and the temporary file removed, carries the system's
    // reason in its own words where the system gave one ("No space left on device",
    // "Permission denied", "Too many levels of symbolic links", "Is a directory"), a plain
    // sentence otherwise. A target that is a symbolic link is written through: the file it leads
    // to is replaced, beside itself, and the link stays.
    static juce::Result replaceWithData(const juce::File& target, const void* data, size_t size);

    // The file the system itself opens for target, which a save of it replaces: every symbolic
    // link on the path followed, in the folders as in the name, a relative one read from the
    // folder the link really lies in, ".." taken from the folder reached (not by cutting the text
    // of the path), at most kMaxLinks links as the system follows. It need not exist yet (a
    // link that leads nowhere yet: the save makes the file), nor its folders. Nothing when the
    // system would refuse the path (a loop of links), with its reason in reason.
    static juce::File writtenFileOf(const juce::File& target, juce::String* reason = nullptr);

    // Moves a file to a new name in the same folder in one step (a file of that name is
    // replaced): a failure carries the system's reason.
    static juce::Result moveFile(const juce::File& from, const juce::File& to);

    // Whether the user running the program could open the existing file for writing: ok, or a
    // failure with the system's reason ("Permission denied"). Asked through the write check in
    // place (ScopedWriteCheck).
    static juce::Result canWrite(const juce::File& file);

    // The links followed at most, as many as the system follows when it opens a file.
    static constexpr int kMaxLinks = 40;

    // Opens the stream a temporary file is written through.
    using StreamOpener = std::function<std::unique_ptr<juce::FileOutputStream>(const juce::File&)>;

    // Puts another opener in place for the life of the object (tests open a stream that fails
    // as a full disk does); the default opens a juce::FileOutputStream on the file.
    class ScopedStreamOpener
    {
    public:
        explicit ScopedStreamOpener(StreamOpener opener);
        ~ScopedStreamOpener();

        ScopedStreamOpener(const ScopedStreamOpener&) = delete;
        ScopedStreamOpener& operator=(const ScopedStreamOpener&) = delete;

    private:
        StreamOpener previous;
    };

    // Answers canWrite for an existing file.
    using WriteCheck = std::function<juce::Result(const juce::File&)>;

    // Puts another write check in place for the life of the object (tests run as root, whom the
    // system lets write anything, and ask as a plain user would be answered); the default asks
    // the system (access with W_OK on POSIX).
    class ScopedWriteCheck
    {
    public:
        explicit ScopedWriteCheck(WriteCheck check);
        ~ScopedWriteCheck();

        ScopedWriteCheck(const ScopedWriteCheck&) = delete;
        ScopedWriteCheck& operator=(const ScopedWriteCheck&) = delete;

    private:
        WriteCheck previous;
    };
};
