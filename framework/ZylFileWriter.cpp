#include "framework/ZylFileWriter.h"

#include <utility>

namespace
{
// Used on the message thread only, like the file commands that write through it.
ZylFileWriter::StreamOpener& streamOpener()
{
    static ZylFileWriter::StreamOpener opener;
    return opener;
}

std::unique_ptr<juce::FileOutputStream> openStream(const juce::File& file)
{
    if (const auto& opener = streamOpener())
        return opener(file);
    return std::make_unique<juce::FileOutputStream>(file);
}

// The stream's error when it holds one, the sentence otherwise.
juce::Result failure(const juce::Result& status, const char* otherwise)
{
    if (status.failed() && status.getErrorMessage().isNotEmpty())
        return status;
    return juce::Result::fail(otherwise);
}
} // namespace

juce::File ZylFileWriter::writtenFileOf(const juce::File& target, juce::String* reason)
{
    auto file = target;
    for (int links = 0; file.isSymbolicLink(); ++links)
    {
        // A file the system marks as a link that leads to itself (on Windows, a reparse point
        // of another kind) is the file.
        const auto next = file.getLinkedTarget();
        if (next == file)
            break;
        if (links == kMaxLinks)
        {
            if (reason != nullptr)
                *reason = "Too many levels of symbolic links";
            return {};
        }
        file = next;
    }
    return file;
}

juce::Result ZylFileWriter::replaceWithData(const juce::File& target, const void* data, size_t size)
{
    // Renaming the temporary file over a link would put a plain file in the link's place and
    // leave the file it leads to as it was.
    juce::String reason;
    const auto written = writtenFileOf(target, &reason);
    if (written == juce::File())
        return juce::Result::fail(reason);
    const juce::TemporaryFile temporary(written);
    {
        auto out = openStream(temporary.getFile());
        if (out == nullptr)
            return juce::Result::fail("The file could not be opened for writing");
        // The stream's status holds the system's error (strerror) of the call that failed.
        if (!out->openedOk())
            return failure(out->getStatus(), "The file could not be opened for writing");
        if (size > 0 && !out->write(data, size))
            return failure(out->getStatus(), "The data could not be written whole");
        // What the buffer held reaches the disk here; a failure shows only in the status.
        out->flush();
        if (out->getStatus().failed())
            return failure(out->getStatus(), "The data could not be written whole");
    }
    // juce::FileOutputStream reports no error when the final flush writes only part of its
    // buffer (a disk with less room than the buffer held): the file's size tells.
    if (temporary.getFile().getSize() != static_cast<juce::int64>(size))
        return juce::Result::fail("The data could not be written whole");
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("The file could not be replaced");
    return juce::Result::ok();
}

ZylFileWriter::ScopedStreamOpener::ScopedStreamOpener(StreamOpener opener)
    : previous(std::exchange(streamOpener(), std::move(opener)))
{
}

ZylFileWriter::ScopedStreamOpener::~ScopedStreamOpener()
{
    streamOpener() = std::move(previous);
}
