// Whole-file writes: what a save keeps of the file it replaces, symbolic links,
// and temporary files left by a writer that died.
#include "document/atomic_file.h"

#include "support/helpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::list_directory;
using test::read_file;
using test::ScratchDir;
using test::write_file;

// Uses lstat, so a symbolic link is described itself and not the file it points to; the link test
// depends on that. On failure the test is marked as failed and the caller gets a zeroed structure.
struct stat status_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The mask keeps the permission, setuid, setgid and sticky bits and drops the file type, so the
// result compares directly with a chmod value.
mode_t mode_of(const std::string& path) { return status_of(path).st_mode & 07777; }

// Takes a copy, so the caller's list keeps its order. A directory is listed in no particular
// order, which is why both sides of a comparison go through here.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the umask for one test and restores it.
class Umask {
public:
    // The umask belongs to the whole process, and setting it returns the old one. The object needs
    // a name: an unnamed temporary would restore the old mask at the end of its own statement.
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

TEST(AtomicWrite, ReplacementKeepsThePermissionBits) {
    // Under this mask a newly created file would get 0644 at most, so the 0664 and 0755 cases can
    // pass only if the mode is carried over from the old file.
    Umask mask(022);
    // An ordinary user cannot open a 0400 file for writing, so that case needs the save to put a
    // new file in its place.
    for (mode_t mode : {0600, 0640, 0644, 0664, 0400, 0755}) {
        SCOPED_TRACE(mode);
        ScratchDir scratch;
        const std::string path = scratch.file("t.json");
        write_file(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        write_file_atomically(path, "new");
        EXPECT_EQ(read_file(path), "new");
        EXPECT_EQ(mode_of(path), mode);
    }
}

TEST(AtomicWrite, NewFileFollowsTheUmask) {
    for (mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(mask);
        Umask scoped(mask);
        ScratchDir scratch;
        write_file_atomically(scratch.file("t.json"), "new");
        // 0666 without the masked bits: 022 gives 0644, 077 gives 0600 and 002 gives 0664.
        EXPECT_EQ(mode_of(scratch.file("t.json")), 0666 & ~mask);
    }
}

TEST(AtomicWrite, ReplacementKeepsTheOwnerWherePermitted) {
    ScratchDir scratch;
    const std::string path = scratch.file("t.json");
    write_file(path, "old");
    // The numbers need no matching accounts, since chown takes any numeric id.
    const uid_t other_user = 4242;
    const gid_t other_group = 4343;
    if (::chown(path.c_str(), other_user, other_group) != 0)
        GTEST_SKIP() << "giving a file to another user needs privileges this run does not have";
    write_file_atomically(path, "new");
    EXPECT_EQ(status_of(path).st_uid, other_user);
    EXPECT_EQ(status_of(path).st_gid, other_group);
}

TEST(AtomicWrite, SymbolicLinksAreFollowedAndKept) {
    struct Case {
        const char* name;
        // A leading @ stands for the scratch directory, whose path is not known when the table is
        // written.
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
        const char* saved_through;
        const char* written;
        // When false, the link dangles at first and the save has to create the file it points to.
        bool target_exists;
    };
    const Case cases[] = {
        {"relative link", {{"link.json", "real.json"}}, "link.json", "real.json", true},
        {"link into a subdirectory", {{"link.json", "events/real.json"}}, "link.json", "events/real.json", true},
        {"absolute link", {{"link.json", "@/real.json"}}, "link.json", "real.json", true},
        {"chain of links", {{"a.json", "b.json"}, {"b.json", "real.json"}}, "a.json", "real.json", true},
        {"link to a file not yet written", {{"link.json", "real.json"}}, "link.json", "real.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        ASSERT_EQ(::mkdir(scratch.file("events").c_str(), 0755), 0);
        if (c.target_exists) write_file(scratch.file(c.written), "old");
        for (const auto& [link, pointee] : c.links) {
            // A relative target is stored as it stands, because the system resolves it from the
            // link's own directory and not from the working directory.
            const std::string target = pointee[0] == '@' ? scratch.path() + pointee.substr(1) : pointee;
            ASSERT_EQ(::symlink(target.c_str(), scratch.file(link).c_str()), 0);
        }
        // Taken after the links and the old file are in place, so the save may add at most the
        // target that did not exist yet. Any leftover temporary file would show up as a
        // difference.
        const auto before = sorted(list_directory(scratch.path()));

        write_file_atomically(scratch.file(c.saved_through), "new");

        EXPECT_EQ(read_file(scratch.file(c.written)), "new");
        for (const auto& [link, pointee] : c.links) EXPECT_TRUE(S_ISLNK(status_of(scratch.file(link)).st_mode)) << link;
        std::vector<std::string> expected = before;
        if (!c.target_exists) expected.push_back(c.written);
        EXPECT_EQ(sorted(list_directory(scratch.path())), sorted(expected));
        // The listing above does not look inside the subdirectory. In most cases this one is
        // empty; when the link leads into it, the target must be alone there, without a temporary
        // file beside it.
        for (const std::string& name : list_directory(scratch.file("events")))
            EXPECT_EQ(name, "real.json");
    }
}

TEST(AtomicWrite, LinkThatLoopsIsRefused) {
    ScratchDir scratch;
    ASSERT_EQ(::symlink("b.json", scratch.file("a.json").c_str()), 0);
    ASSERT_EQ(::symlink("a.json", scratch.file("b.json").c_str()), 0);
    EXPECT_THROW(write_file_atomically(scratch.file("a.json"), "new"), std::runtime_error);
    // Both links must remain as they were: a refused save neither replaces a link nor leaves a
    // temporary file.
    EXPECT_EQ(sorted(list_directory(scratch.path())), (std::vector<std::string>{"a.json", "b.json"}));
}

TEST(AtomicWrite, TemporaryFilesOfADeadWriterGoWithTheNextSave) {
    ScratchDir scratch;
    const std::string path = scratch.file("t.json");
    write_file(path, "old");
    // An abandoned file is recognised by its name: a dot, the name of the saved file, another dot,
    // eight lower-case letters or digits, and .tmp.
    const std::vector<std::string> abandoned = {".t.json.abcd1234.tmp", ".t.json.zzzzzzzz.tmp"};
    // Each of these misses the pattern in one way: too few characters, capitals, no leading dot,
    // another file's name, another ending, or no random part at all. A looser pattern would delete
    // somebody's file.
    const std::vector<std::string> not_ours = {".t.json.abc.tmp",  ".t.json.ABCD1234.tmp", "t.json.abcd1234.tmp",
                                               ".u.json.abcd1234.tmp", ".t.json.abcd1234.bak", ".t.json.backup"};
    for (const std::string& name : abandoned) write_file(scratch.file(name), "partial");
    for (const std::string& name : not_ours) write_file(scratch.file(name), "keep");
    // A writer still at work holds the lock on its temporary file.
    const std::string live = ".t.json.live0000.tmp";
    write_file(scratch.file(live), "in progress");
    const int live_fd = ::open(scratch.file(live).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live_fd, 0);
    // An flock lock belongs to the open file, not to the process, so the save meets it as a
    // conflict when it opens the file itself, even though both run in this process. The descriptor
    // must stay open until the checks are done, since closing it releases the lock.
    ASSERT_EQ(::flock(live_fd, LOCK_EX), 0);

    write_file_atomically(path, "new");

    std::vector<std::string> expected = not_ours;
    expected.push_back("t.json");
    expected.push_back(live);
    EXPECT_EQ(sorted(list_directory(scratch.path())), sorted(expected));
    EXPECT_EQ(read_file(path), "new");
    ::close(live_fd);
}

TEST(AtomicFolderWrite, WritesEveryFileAndSweepsOnlyTheirAbandonedTemporaries) {
    ScratchDir scratch;
    write_file(scratch.file("page-1.html"), "old");
    ::chmod(scratch.file("page-1.html").c_str(), 0640);
    // page-2.html is among the files written below, so its leftover goes; notes.txt is not, so the
    // next one must stay.
    write_file(scratch.file(".page-2.html.abcd1234.tmp"), "partial");
    write_file(scratch.file(".notes.txt.abcd1234.tmp"), "another writer's");
    // More files than one batch holds open.
    std::vector<FileText> files;
    for (int i = 1; i <= 600; ++i)
        files.push_back({"page-" + std::to_string(i) + ".html", "page " + std::to_string(i)});
    write_files_atomically(scratch.path(), files);

    EXPECT_EQ(read_file(scratch.file("page-1.html")), "page 1");
    EXPECT_EQ(mode_of(scratch.file("page-1.html")), 0640u);
    EXPECT_EQ(read_file(scratch.file("page-600.html")), "page 600");
    const std::vector<std::string> names = list_directory(scratch.path());
    // 600 pages and the leftover of notes.txt make 601, so neither the leftover of page-2.html nor
    // any new temporary file remains.
    EXPECT_EQ(names.size(), 601u);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".notes.txt.abcd1234.tmp"), 1);
}

TEST(AtomicFolderWrite, AFileThatCannotBeWrittenLeavesTheRestOfItsBatchAsItWas) {
    ScratchDir scratch;
    write_file(scratch.file("a.html"), "old a");
    // The good file comes first on purpose. If each file were put in place as soon as it was
    // written, a.html would already hold the new text when the missing folder stops the second
    // one.
    const std::vector<FileText> files = {{"a.html", "new a"}, {"missing/b.html", "new b"}};
    EXPECT_THROW(write_files_atomically(scratch.path(), files), std::runtime_error);
    EXPECT_EQ(read_file(scratch.file("a.html")), "old a");
    // The temporary file prepared for a.html must be gone as well.
    EXPECT_EQ(list_directory(scratch.path()), std::vector<std::string>{"a.html"});
}

}  // namespace
}  // namespace quorvane
