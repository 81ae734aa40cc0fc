#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <memory>

// Replaces a file's whole content so that afterwards it holds either all of the new data or,
// when anything went wrong, exactly what it held before. juce::File::replaceWithData ignores
// the result of its write and moves its temporary file over the target in every case: on a
// full disk an old bank became an empty file and the save reported success.
class ZylFileWriter
{
public:
    // Writes the data to a juce::TemporaryFile beside target through a juce::FileOutputStream,
    // and moves it over target only when the stream opened, took every byte, reports no error
    // after its flush (which syncs the file to the disk), and the written file holds every byte.
    // A failure, with target untouched and the temporary file removed, whose message is the
    // system's reason in its own words where the system gave one ("No space left on device"),
    // a plain sentence otherwise. A target that is a symbolic link (a file kept in a folder of
    // the user's own) is written through: the file it leads to is replaced, beside itself, and
    // the link stays (writtenFileOf).
    static juce::Result replaceWithData(const juce::File& target, const void* data, size_t size);

    // The file a save of target replaces: target itself, or the end of the chain of symbolic
    // links that starts at it (a relative link read from its own folder), which need not exist
    // yet. Nothing for a chain longer than kMaxLinks (a loop of links), with the system's
    // reason in reason when it is given.
    static juce::File writtenFileOf(const juce::File& target, juce::String* reason = nullptr);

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
};
