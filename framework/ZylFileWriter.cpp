#include "framework/ZylFileWriter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// Used on the message thread only, like the file commands that write through it.
ZylFileWriter::StreamOpener& streamOpener()
{
    static ZylFileWriter::StreamOpener opener;
    return opener;
}

ZylFileWriter::WriteCheck& writeCheck()
{
    static ZylFileWriter::WriteCheck check;
    return check;
}

std::unique_ptr<juce::FileOutputStream> openStream(const juce::File& file)
{
    if (const auto& opener = streamOpener())
        return opener(file);
    return std::make_unique<juce::FileOutputStream>(file);
}

// The stream's error when it holds one (the framework's streams keep the system's error of the
// call that failed), the sentence otherwise.
juce::Result failure(const juce::Result& status, const char* otherwise)
{
    if (status.failed() && status.getErrorMessage().isNotEmpty())
        return status;
    return juce::Result::fail(otherwise);
}

// What the system does with files, in its own terms.
namespace platform
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
juce::Result errorOf(int error)
{
    return juce::Result::fail(std::strerror(error));
}

juce::Result lastError()
{
    return errorOf(errno);
}

// The names of a path, in order, with the empty ones and "." left out.
std::vector<std::string> namesOf(const std::string& path)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size())
    {
        const auto end = std::min(path.find('/', start), path.size());
        auto name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

// The text of the link at path (readlink grows its buffer until the text fits).
bool readLink(const std::string& path, std::string& text)
{
    std::vector<char> buffer(256);
    for (;;)
    {
        const auto length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<size_t>(length) < buffer.size())
        {
            text.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The path walk of the system's open: the names taken one at a time from the root, each link met
// replaced by the names of its text (from the root for an absolute one, from the folder reached
// for a relative one), ".." going up from the folder reached, which holds no link. Past a name
// that does not exist the rest is a path still to be made, taken as it reads.
juce::Result resolve(const std::string& path, std::string& resolved)
{
    auto names = namesOf(path);
    std::vector<std::string> pending(names.rbegin(), names.rend());
    std::string reached;
    int links = 0;
    bool missing = false;
    while (!pending.empty())
    {
        const auto name = std::move(pending.back());
        pending.pop_back();
        if (name == "..")
        {
            reached.erase(std::min(reached.rfind('/'), reached.size()));
            continue;
        }
        auto next = reached + "/" + name;
        struct stat info {};
        if (!missing && ::lstat(next.c_str(), &info) != 0)
        {
            if (errno != ENOENT)
                return lastError();
            missing = true;
        }
        if (missing || !S_ISLNK(info.st_mode))
        {
            reached = std::move(next);
            continue;
        }
        if (++links > ZylFileWriter::kMaxLinks)
            return errorOf(ELOOP);
        std::string text;
        if (!readLink(next, text))
            return lastError();
        if (text.empty())
            return errorOf(ENOENT);
        if (text[0] == '/')
            reached.clear();
        const auto linked = namesOf(text);
        pending.insert(pending.end(), linked.rbegin(), linked.rend());
    }
    resolved = reached.empty() ? "/" : reached;
    return juce::Result::ok();
}

juce::Result writtenFileOf(const juce::File& target, juce::File& written)
{
    std::string resolved;
    const auto result = resolve(target.getFullPathName().toStdString(), resolved);
    if (result.wasOk())
        written = juce::File(juce::String::fromUTF8(resolved.c_str()));
    return result;
}

juce::Result canWrite(const juce::File& file)
{
    return ::access(file.getFullPathName().toRawUTF8(), W_OK) == 0 ? juce::Result::ok() : lastError();
}

// Gives copy the owner, group and mode of original: the owner and group as far as the system lets
// the program (a plain user may give a file only a group of its own), the mode then, since a
// change of owner drops the set-user-ID bits.
juce::Result keepPermissions(const juce::File& original, const juce::File& copy)
{
    struct stat info {};
    const auto* path = copy.getFullPathName().toRawUTF8();
    if (::stat(original.getFullPathName().toRawUTF8(), &info) != 0)
        return lastError();
    if (::chown(path, info.st_uid, info.st_gid) != 0 && ::chown(path, static_cast<uid_t>(-1), info.st_gid) != 0)
    {
        // A plain user can give a file neither away nor to a group not its own: it stays theirs.
    }
    if (::chmod(path, info.st_mode & 07777) != 0)
        return lastError();
    return juce::Result::ok();
}

juce::Result moveFile(const juce::File& from, const juce::File& to)
{
    return ::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0
               ? juce::Result::ok()
               : lastError();
}

juce::Result isAFolder()
{
    return errorOf(EISDIR);
}
#else
// Elsewhere links are rare in a user's folders: each is followed as the framework reads it.
juce::Result writtenFileOf(const juce::File& target, juce::File& written)
{
    auto file = target;
    for (int links = 0; file.isSymbolicLink(); ++links)
    {
        // A file the system marks as a link that leads to itself (on Windows, a reparse point
        // of another kind) is the file.
        const auto next = file.getLinkedTarget();
        if (next == file)
            break;
        if (links == ZylFileWriter::kMaxLinks)
            return juce::Result::fail("Too many levels of symbolic links");
        file = next;
    }
    written = file;
    return juce::Result::ok();
}

juce::Result canWrite(const juce::File& file)
{
    return file.hasWriteAccess() ? juce::Result::ok() : juce::Result::fail("Permission denied");
}

// A file the program may replace is not read-only, and a new one is made with the folder's
// defaults, which the file it replaces had.
juce::Result keepPermissions(const juce::File&, const juce::File&)
{
    return juce::Result::ok();
}

juce::Result moveFile(const juce::File& from, const juce::File& to)
{
    return from.moveFileTo(to) ? juce::Result::ok() : juce::Result::fail("The file could not be moved");
}

juce::Result isAFolder()
{
    return juce::Result::fail("Is a directory");
}
#endif
} // namespace platform
} // namespace

juce::File ZylFileWriter::writtenFileOf(const juce::File& target, juce::String* reason)
{
    juce::File written;
    const auto result = platform::writtenFileOf(target, written);
    if (result.failed() && reason != nullptr)
        *reason = result.getErrorMessage();
    return result.wasOk() ? written : juce::File();
}

juce::Result ZylFileWriter::moveFile(const juce::File& from, const juce::File& to)
{
    return platform::moveFile(from, to);
}

juce::Result ZylFileWriter::canWrite(const juce::File& file)
{
    if (const auto& check = writeCheck())
        return check(file);
    return platform::canWrite(file);
}

juce::Result ZylFileWriter::replaceWithData(const juce::File& target, const void* data, size_t size)
{
    // Renaming the temporary file over a link would put a plain file in the link's place and
    // leave the file it leads to as it was.
    juce::String reason;
    const auto written = writtenFileOf(target, &reason);
    if (written == juce::File())
        return juce::Result::fail(reason);
    // A rename over an empty folder would remove it; over a file the user made read-only it
    // would get round what the user asked of the system.
    if (written.isDirectory())
        return platform::isAFolder();
    const bool replaces = written.existsAsFile();
    if (replaces)
        if (const auto writable = canWrite(written); writable.failed())
            return writable;

    const juce::TemporaryFile temporary(written);
    {
        auto out = openStream(temporary.getFile());
        if (out == nullptr)
            return juce::Result::fail("The file could not be opened for writing");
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
    if (replaces)
        if (const auto kept = platform::keepPermissions(written, temporary.getFile()); kept.failed())
            return kept;
    // One rename replaces the file: at every moment the name holds the old file or the new one.
    return platform::moveFile(temporary.getFile(), written);
}

ZylFileWriter::ScopedStreamOpener::ScopedStreamOpener(StreamOpener opener)
    : previous(std::exchange(streamOpener(), std::move(opener)))
{
}

ZylFileWriter::ScopedStreamOpener::~ScopedStreamOpener()
{
    streamOpener() = std::move(previous);
}

ZylFileWriter::ScopedWriteCheck::ScopedWriteCheck(WriteCheck check)
    : previous(std::exchange(writeCheck(), std::move(check)))
{
}

ZylFileWriter::ScopedWriteCheck::~ScopedWriteCheck()
{
    writeCheck() = std::move(previous);
}
