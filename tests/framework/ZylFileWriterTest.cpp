#include "framework/ZylFileWriter.h"
#include "framework/ZylSettingsFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder of the test's own holding a home folder and the places its links lead to.
struct WriterFolder : ::testing::Test
{
    WriterFolder() { root.createDirectory(); }
    ~WriterFolder() override { root.deleteRecursively(); }

    juce::File at(const juce::String& path) const { return root.getChildFile(path); }

    void makeFile(const juce::String& path, const juce::String& text) const
    {
        ASSERT_TRUE(at(path).getParentDirectory().createDirectory());
        ASSERT_TRUE(at(path).replaceWithText(text));
    }

    // A link at path whose text is linkText, exactly as given (relative ones stay relative).
    void makeLink(const juce::String& path, const juce::String& linkText) const
    {
        ASSERT_TRUE(at(path).getParentDirectory().createDirectory());
        ASSERT_TRUE(juce::File::createSymbolicLink(at(path), linkText, false)) << path;
    }

    // Every entry under the folder, a link by its text, a file by its content, a folder by its
    // name, so that a file or link made or changed anywhere shows.
    std::map<juce::String, juce::String> entries() const
    {
        std::map<juce::String, juce::String> all;
        for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*",
                                                               juce::File::findFilesAndDirectories,
                                                               juce::File::FollowSymlinks::no))
        {
            const auto file = entry.getFile();
            const auto name = file.getRelativePathFrom(root);
            if (file.isSymbolicLink())
                all[name] = "-> " + file.getNativeLinkedTarget();
            else if (file.isDirectory())
                all[name] = "/";
            else
                all[name] = file.loadFileAsString();
        }
        return all;
    }

    static mode_t modeOf(const juce::File& file)
    {
        struct stat info {};
        ::stat(file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    }

    static std::pair<uid_t, gid_t> ownerOf(const juce::File& file)
    {
        struct stat info {};
        ::stat(file.getFullPathName().toRawUTF8(), &info);
        return { info.st_uid, info.st_gid };
    }

    const juce::File root = juce::File::createTempFile("lumenfold-writer");
};

// The links a dotfiles manager makes, each with the file the system opens for home's settings
// file (what `realpath` prints). They used to be joined as text to the link's own path:
// "home/.lumenfold/../shared" is "home/shared", a folder that was made and written while the real
// file kept the old state.
struct LinkLayout
{
    const char* what;
    // Links (path, text) made in order; the file "home/.lumenfold/lumenfold.settings" is reached
    // through them.
    std::vector<std::pair<const char*, const char*>> links;
    // The file the system opens, under the test's folder; it holds "old" (unless dangling).
    const char* real;
    bool dangling;
};

const LinkLayout kLinkLayouts[] = {
    { "a folder link with a relative file link inside it",
      { { "home/.lumenfold", "../real/lf" }, { "real/lf/lumenfold.settings", "../shared/lumenfold.settings" } },
      "real/shared/lumenfold.settings", false },
    { "the folder link absolute",
      { { "home/.lumenfold", "@/real/lf" }, { "real/lf/lumenfold.settings", "../shared/lumenfold.settings" } },
      "real/shared/lumenfold.settings", false },
    { "relative links through .. at each level",
      { { "home/.lumenfold", "../real/a/b" },
        { "real/a/b", "../../deep/c/d" },
        { "deep/c/d/lumenfold.settings", "../.././../store/./lumenfold.settings" } },
      "store/lumenfold.settings", false },
    { "a chain mixing both",
      { { "home/.lumenfold", "dotfiles/lf" },
        { "home/dotfiles", "../real/dots" },
        { "real/dots/lf/lumenfold.settings", "current" },
        { "real/dots/lf/current", "@/real/versions/v2/lumenfold.settings" },
        { "real/versions/v2", "../shared" } },
      "real/shared/lumenfold.settings", false },
    { "a relative link inside a linked folder that leads nowhere yet",
      { { "home/.lumenfold", "../real/lf" }, { "real/lf/lumenfold.settings", "../new/lumenfold.settings" } },
      "real/new/lumenfold.settings", true },
};
} // namespace

// A save, the move aside of a damaged file and the clean-up of a killed save's leftovers all go to
// the file the system opens for the path: the links stay as they are, and nothing is made where
// the text of a link would lead if it were joined to the link's path.
TEST_F(WriterFolder, SavesMovesAsideAndCleanUpsGoWhereTheSystemOpensThroughEveryLink)
{
    const auto settings = at("home/.lumenfold/lumenfold.settings");
    for (const auto& layout : kLinkLayouts)
    {
        SCOPED_TRACE(layout.what);
        root.deleteRecursively();
        root.createDirectory();
        for (const auto& [path, text] : layout.links)
        {
            // "@" stands for the test's folder, for an absolute link.
            const auto linkText = juce::String(text).replace("@", root.getFullPathName());
            makeLink(path, linkText);
        }
        const auto real = at(layout.real);
        if (layout.dangling)
        {
            ASSERT_TRUE(real.getParentDirectory().createDirectory());
        }
        else
            makeFile(layout.real, "old");

        if (!layout.dangling)
        {
            // The table says what the system says.
            char* resolved = ::realpath(settings.getFullPathName().toRawUTF8(), nullptr);
            ASSERT_NE(resolved, nullptr);
            EXPECT_EQ(juce::String(resolved), real.getFullPathName());
            std::free(resolved);
        }
        EXPECT_EQ(ZylFileWriter::writtenFileOf(settings).getFullPathName(), real.getFullPathName());

        // The save.
        auto expected = entries();
        ASSERT_TRUE(ZylFileWriter::replaceWithData(settings, "new", 3).wasOk());
        expected[real.getRelativePathFrom(root)] = "new";
        EXPECT_EQ(entries(), expected);
        EXPECT_EQ(settings.loadFileAsString(), "new");

        // The clean-up: a leftover of a save killed long ago lies beside the real file.
        const auto leftover = real.getSiblingFile("lumenfold_temp1a2b3c4d.settings");
        ASSERT_TRUE(leftover.replaceWithText("half"));
        ASSERT_TRUE(leftover.setLastModificationTime(juce::Time::getCurrentTime()
                                                     - juce::RelativeTime::hours(1)));
        expected = entries();
        ASSERT_TRUE(real.replaceWithText("<damaged"));
        expected[real.getRelativePathFrom(root)] = "<damaged";
        expected.erase(leftover.getRelativePathFrom(root));

        // The move aside: the damaged file goes aside beside itself, the links stay.
        const auto prepared = ZylSettingsFile::prepare(settings);
        EXPECT_EQ(prepared.outcome, ZylSettingsFile::Prepared::Outcome::movedAside);
        EXPECT_EQ(prepared.movedTo.getFullPathName(), real.getFullPathName() + ".damaged");
        expected.erase(real.getRelativePathFrom(root));
        expected[real.getRelativePathFrom(root) + ".damaged"] = "<damaged";
        EXPECT_EQ(entries(), expected);
    }
}

// A loop of links is refused as the system refuses it, in its words, and nothing is written.
TEST_F(WriterFolder, ALoopOfLinksIsRefusedWithTheSystemsReason)
{
    makeLink("home/.lumenfold", "../real/lf");
    makeLink("real/lf/lumenfold.settings", "../lf/again");
    makeLink("real/lf/again", "lumenfold.settings");
    const auto settings = at("home/.lumenfold/lumenfold.settings");
    const auto before = entries();
    const auto result = ZylFileWriter::replaceWithData(settings, "new", 3);
    EXPECT_EQ(result.getErrorMessage(), "Too many levels of symbolic links");
    const auto prepared = ZylSettingsFile::moveAside(settings);
    EXPECT_EQ(prepared.outcome, ZylSettingsFile::Prepared::Outcome::leftInPlace);
    EXPECT_EQ(prepared.reason, "Too many levels of symbolic links");
    EXPECT_EQ(entries(), before);
}

// A save keeps what the user set up for the file it replaces: its mode, its owner and group (run
// as root, on a user's file). It never replaces a file the user running the program could not
// open for writing (asked as a plain user is answered: the tests run as root, whom the system
// lets write anything), nor a folder, empty or not: it fails with the system's reason and leaves
// them as they were.
TEST_F(WriterFolder, ASaveKeepsTheFilesModeAndOwnerAndNeverReplacesAReadOnlyFileOrAFolder)
{
    // The question as the system answers a plain user who owns the file.
    const ZylFileWriter::ScopedWriteCheck asAPlainUser([](const juce::File& file) {
        return (modeOf(file) & S_IWUSR) != 0 ? juce::Result::ok() : juce::Result::fail("Permission denied");
    });
    const bool asRoot = ::geteuid() == 0;
    struct Case
    {
        const char* what;
        mode_t mode;
        bool otherOwner;
        // What the target is: a file, or a folder empty or not.
        enum { file, emptyFolder, fullFolder } kind;
        const char* reason;
    };
    const Case cases[] = {
        { "mode 0600", 0600, false, Case::file, nullptr },
        { "mode 0640", 0640, false, Case::file, nullptr },
        { "mode 0664", 0664, false, Case::file, nullptr },
        { "mode 0444", 0444, false, Case::file, "Permission denied" },
        { "a file of another owner, mode 0600", 0600, true, Case::file, nullptr },
        { "an empty folder", 0755, false, Case::emptyFolder, "Is a directory" },
        { "a folder with a file in it", 0755, false, Case::fullFolder, "Is a directory" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto target = at(juce::String("saves/") + c.what + ".fxb");
        ASSERT_TRUE(target.getParentDirectory().createDirectory());
        if (c.kind == Case::file)
            makeFile(target.getRelativePathFrom(root), "old");
        else
        {
            ASSERT_TRUE(target.createDirectory());
        }
        if (c.kind == Case::fullFolder)
        {
            ASSERT_TRUE(target.getChildFile("inside.fxp").replaceWithText("kept"));
        }
        ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), c.mode), 0);
        // Another user's, where the test may give a file away (a plain user may not).
        const bool givenAway = c.otherOwner && asRoot
                               && ::chown(target.getFullPathName().toRawUTF8(), 4321, 4322) == 0;
        const auto owner = ownerOf(target);
        const auto before = entries();

        const auto result = ZylFileWriter::replaceWithData(target, "new", 3);
        if (c.reason == nullptr)
        {
            ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ(target.loadFileAsString(), "new");
        }
        else
        {
            EXPECT_EQ(result.getErrorMessage(), c.reason);
            EXPECT_EQ(entries(), before);
        }
        EXPECT_EQ(modeOf(target), c.mode);
        EXPECT_TRUE(ownerOf(target) == owner);
        if (givenAway)
        {
            EXPECT_EQ(ownerOf(target).first, 4321u);
        }
        EXPECT_EQ(target.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories),
                  static_cast<int>(&c - cases) + 1) << "a temporary file was left";
    }

    // A new file gets the system's default mode, as any file the program makes.
    const auto fresh = at("saves/fresh.fxb");
    const auto made = at("saves/made.fxb");
    ASSERT_TRUE(made.create());
    ASSERT_TRUE(ZylFileWriter::replaceWithData(fresh, "new", 3).wasOk());
    EXPECT_EQ(modeOf(fresh), modeOf(made));
}

// The same question asked of the system for real, as a plain user (the tests run as root, whom
// the system lets write anything: the body runs in a process forked from the test that takes
// the user "nobody"): a file of that user's own, of mode 0444, in a folder the user may write, is
// refused with the system's reason and kept; one of mode 0600 is written and keeps its mode.
TEST_F(WriterFolder, AsAPlainUserAReadOnlyFileOfOnesOwnIsKept)
{
    const auto* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root, to run the body as the user nobody";
    const auto folder = at("plain");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_EQ(::chmod(root.getFullPathName().toRawUTF8(), 0755), 0);
    for (const auto& [name, mode] :
         { std::pair { "kept.fxb", mode_t { 0444 } }, std::pair { "mine.fxb", mode_t { 0600 } } })
    {
        const auto file = folder.getChildFile(name);
        ASSERT_TRUE(file.replaceWithText("old"));
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), mode), 0);
        ASSERT_EQ(::chown(file.getFullPathName().toRawUTF8(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(::chown(folder.getFullPathName().toRawUTF8(), nobody->pw_uid, nobody->pw_gid), 0);
    const auto uid = nobody->pw_uid;
    const auto gid = nobody->pw_gid;
    // Forked without running the test again, so that the body writes into this test's folder.
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (::setgid(gid) != 0 || ::setuid(uid) != 0)
                std::_Exit(2);
            const auto kept = ZylFileWriter::replaceWithData(folder.getChildFile("kept.fxb"), "new", 3);
            const auto mine = ZylFileWriter::replaceWithData(folder.getChildFile("mine.fxb"), "new", 3);
            std::fprintf(stderr, "[%s] [%s]\n", kept.getErrorMessage().toRawUTF8(), mine.getErrorMessage().toRawUTF8());
            std::_Exit(kept.getErrorMessage() == "Permission denied" && mine.wasOk() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EQ(folder.getChildFile("kept.fxb").loadFileAsString(), "old");
    EXPECT_EQ(modeOf(folder.getChildFile("kept.fxb")), 0444u);
    EXPECT_EQ(folder.getChildFile("mine.fxb").loadFileAsString(), "new");
    EXPECT_EQ(modeOf(folder.getChildFile("mine.fxb")), 0600u);
    EXPECT_EQ(ownerOf(folder.getChildFile("mine.fxb")).first, uid);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
}
#endif
