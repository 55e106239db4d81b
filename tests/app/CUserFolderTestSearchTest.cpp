// The first-run search in a temporary tree with times set by the test: which tests are found,
// under which key they land in the data folder, the copy rule, and where the search is offered.

#include "app/CUserFolderTestSearch.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives the search a root list chosen by the test instead of the machine's own folders. Folders()
// returns a copy of the public list, so a test can fill the list at any time before it calls Run.
class ListedFolders : public CUserFolderTestSearch::IFolderProvider {
public:
    std::vector<std::string> folders;
    std::vector<std::string> Folders() const override { return folders; }
};

// Writes text at root/relative with its last-write time hoursAgo hours before now.
void Put(const std::string& root, const std::string& relative, const std::string& text,
         int hoursAgo = 10) {
    const fs::path path = fs::path(root) / relative;
    fs::create_directories(path.parent_path());
    // ASSERT_TRUE needs a void function and leaves just Put when it fails. The test itself goes on
    // with the failure recorded.
    ASSERT_TRUE(platform::WriteFileAtomic(path.string(), text));
    // Writing the file sets its time to now, so the time has to be moved back after the write. A
    // larger hoursAgo means an older file: 48 is older than 1.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
}

// Turns a failed read into the text "<missing>", so an absent file can be an expected content in a
// table like any other.
std::string Read(const std::string& path) {
    std::string text;
    return platform::ReadWholeFile(path, text) ? text : std::string("<missing>");
}

// One test's surroundings: a program folder that receives the copies, a separate tree to search,
// and the list of targets the search returns. The provider lives here because the search is given
// its address.
struct SearchTree {
    testsupport::TempProgramFolder program;
    testsupport::TempDir source;
    ListedFolders provider;
    std::vector<std::string> targets;

    std::string Data(const std::string& relative) const { return program.File("DATA/" + relative); }
    void Run() {
        // Each run builds a new search object, so a second Run on the same tree starts from the
        // files on disk and the targets list, not from state kept in the object.
        CUserFolderTestSearch search("tlx", "VEK\\DATA", &provider);
        search.Run(targets, {"Quintarel", "Pelmorix", "VELDORA_PACK"});
    }
};

} // namespace

TEST(CUserFolderTestSearch, CopiesTestsAndSideFilesUnderTheirKeys) {
    SearchTree tree;
    const std::string root = tree.source.Path();
    // The two roots show two ways to a key. Below VEK/DATA the key starts after DATA, giving
    // Kart/a.tlx. The other root has no such folder, so its own last name leads the key:
    // Tests/empty/deeper/b.TLX.
    tree.provider.folders = {root + "/ProgramData", root + "/Users/Me/Tests"};
    Put(root, "ProgramData/VEK/DATA/Kart/a.tlx", "test a");
    Put(root, "ProgramData/VEK/DATA/Kart/a.gpk", "gps a");
    Put(root, "ProgramData/VEK/DATA/Kart/a.rrk", "raw a");
    Put(root, "ProgramData/VEK/DATA/Kart/notes.txt", "not a test");
    // A folder without tests of its own is still walked below.
    Put(root, "Users/Me/Tests/empty/deeper/b.TLX", "test b");
    // Never searched: a skip word after the first character.
    Put(root, "ProgramData/Pelmorix/c.tlx", "test c");
    Put(root, "Users/Me/Tests/VELDORA_PACK/d.tlx", "test d");
    tree.Run();

    // The returned list holds tests alone, so a.gpk and a.rrk are copied but do not appear here.
    // The comparison is exact and includes the order, which follows the order of the roots. The
    // upper-case ending TLX is accepted and kept as written.
    const std::vector<std::string> expected = {tree.Data("Kart/a.tlx"),
                                               tree.Data("Tests/empty/deeper/b.TLX")};
    EXPECT_EQ(tree.targets, expected);
    struct Case {
        const char* target;
        const char* content;
    };
    const Case cases[] = {{"Kart/a.tlx", "test a"},
                          {"Kart/a.gpk", "gps a"},
                          {"Kart/a.rrk", "raw a"},
                          {"Kart/a.bak", "<missing>"},
                          {"Kart/notes.txt", "<missing>"},
                          {"Tests/empty/deeper/b.TLX", "test b"},
                          {"c.tlx", "<missing>"},
                          {"Pelmorix/c.tlx", "<missing>"},
                          {"Tests/VELDORA_PACK/d.tlx", "<missing>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(Read(tree.Data(c.target)), c.content);
    }
}

TEST(CUserFolderTestSearch, NewerTargetsStayAndTheLastSourceOfAKeyWins) {
    SearchTree tree;
    const std::string root = tree.source.Path();
    tree.provider.folders = {root + "/Base"};
    // Both carry the key "/Kart/x.tlx"; the walk goes by name, so "two" comes last.
    Put(root, "Base/one/VEK/DATA/Kart/x.tlx", "first");
    Put(root, "Base/two/VEK/DATA/Kart/x.tlx", "second");
    // Older source, newer target: kept, and still returned.
    Put(root, "Base/VEK/DATA/Old/y.tlx", "older source", 48);
    // Written straight into the program folder, this is the file that Data("Old/y.tlx") reads
    // back. It is 1 hour old against 48 for the source.
    Put(tree.program.Path(), "DATA/Old/y.tlx", "newer target", 1);
    // Newer source, older target: replaced, side file too.
    Put(root, "Base/VEK/DATA/New/z.tlx", "newer source", 1);
    Put(root, "Base/VEK/DATA/New/z.imd", "newer side", 1);
    Put(tree.program.Path(), "DATA/New/z.tlx", "older target", 48);
    Put(tree.program.Path(), "DATA/New/z.imd", "older side", 48);
    tree.Run();

    EXPECT_EQ(Read(tree.Data("Kart/x.tlx")), "second");
    EXPECT_EQ(Read(tree.Data("Old/y.tlx")), "newer target");
    EXPECT_EQ(Read(tree.Data("New/z.tlx")), "newer source");
    EXPECT_EQ(Read(tree.Data("New/z.imd")), "newer side");
    // Four test files were found, but the two x.tlx share one target, which is listed once. The
    // side file z.imd adds no entry.
    EXPECT_EQ(tree.targets.size(), 3U);
    for (const char* target : {"Kart/x.tlx", "Old/y.tlx", "New/z.tlx"}) {
        SCOPED_TRACE(target);
        // The order is left open here. Three different names found in a list of three entries also
        // rule out duplicates and strangers.
        EXPECT_NE(std::find(tree.targets.begin(), tree.targets.end(), tree.Data(target)),
                  tree.targets.end());
    }
    // A second run finds every copy up to date: nothing changes.
    Put(tree.program.Path(), "DATA/Kart/x.tlx", "edited since", 0);
    // The edited target has an age of 0 hours and both of its sources about 10, so neither source
    // may replace it, although the last one won while no target existed at the start.
    tree.Run();
    EXPECT_EQ(Read(tree.Data("Kart/x.tlx")), "edited since");
}

TEST(CUserFolderTestSearch, FailedCopyKeepsTheOldTargetAndUnreadableFoldersAreSkipped) {
    SearchTree tree;
    const std::string root = tree.source.Path();
    // The two unusable roots, one missing and one a plain file, stand before the good one, so
    // k.tlx is reached only if the search carries on past them.
    tree.provider.folders = {root + "/missing", root + "/not-a-folder.txt", root + "/Base"};
    Put(root, "not-a-folder.txt", "plain file");
    // The source is 1 hour old and the target 48, so the copy rule asks for a copy and the write
    // is really attempted.
    Put(root, "Base/VEK/DATA/k.tlx", "new", 1);
    Put(tree.program.Path(), "DATA/k.tlx", "old", 48);
    // Makes the Write stage fail for whatever path is written, until the end of the test. It has
    // to come after the Put calls, because they write through platform::WriteFileAtomic too.
    const platform::ScopedWriteStageFault fault([](const std::string&, platform::WriteStage stage) {
        return stage == platform::WriteStage::Write;
    });
    tree.Run();
    EXPECT_EQ(Read(tree.Data("k.tlx")), "old");
    // A failed copy does not drop the test from the result: the old file is still there and its
    // path is returned.
    EXPECT_EQ(tree.targets, std::vector<std::string>{tree.Data("k.tlx")});
}

TEST(CUserFolderTestSearch, CopyRuleComparesLocalTimesWhenBothAreKnown) {
    std::tm early{};
    // std::tm counts years from 1900 and months from 0, so 125, 5 and 14 mean 14 June 2025, here
    // at 10:00:00.
    early.tm_year = 125;
    early.tm_mon = 5;
    early.tm_mday = 14;
    early.tm_hour = 10;
    std::tm later = early;
    // One second is the smallest step std::tm can hold, so this is the closest a newer file can
    // come.
    later.tm_sec = 1;
    struct Case {
        const char* what;
        bool targetExists;
        std::optional<std::tm> source;
        std::optional<std::tm> target;
        bool copies;
    };
    // A missing target is copied whatever the times are. An existing one is replaced only when
    // both times are known and the source is strictly later; an equal or unknown time keeps the
    // target.
    const Case cases[] = {
        {"missing target", false, later, early, true},
        {"missing target, unknown time", false, std::nullopt, std::nullopt, true},
        {"newer source", true, later, early, true},
        {"same second", true, early, early, false},
        {"older source", true, early, later, false},
        {"unknown source time", true, std::nullopt, early, false},
        {"unknown target time", true, later, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CUserFolderTestSearch::ShouldCopy(c.targetExists, c.source, c.target), c.copies);
    }
}

TEST(CUserFolderTestSearch, OfferedOnlyWhereTheInstallerPutsTheProgramOnVersionSix) {
    struct Case {
        const char* folder;
        int major;
        bool offered;
    };
    // In the accepted rows VEK and Zentor2 follow directly after the drive or the first folder, in
    // either letter case and with either slash. One folder deeper, as under Programs, is refused,
    // and so is the shorter name Zentor. The rows with 10 and 0 repeat the first folder, so there
    // the version alone decides.
    const Case cases[] = {
        {"C:\\VEK\\Zentor2\\Analysis", 6, true},
        {"C:\\vek\\ZENTOR2", 6, true},
        {"/x/VEK/Zentor2/Analysis", 6, true},
        {"C:\\VEK\\Zentor2\\Analysis", 10, false},
        {"C:\\VEK\\Zentor2\\Analysis", 0, false},
        {"C:\\Programs\\VEK\\Zentor2", 6, false},
        {"C:\\VEK\\Zentor", 6, false},
        {"", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(app::IsFirstRunSearchPlace(c.folder, c.major), c.offered);
    }
    // This call takes no argument, so its answer depends on the machine running the test and not
    // on the table above.
    EXPECT_FALSE(IsWindowsVersion6());
}
