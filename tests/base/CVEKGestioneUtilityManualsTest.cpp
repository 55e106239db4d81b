/*
 * Checks how the program finds, names and opens its PDF manuals, and the small string and array
 * helpers around that. A manual is called prefix, version, "_", language and ".pdf", and its kind
 * number decides the prefix and the folder. The tests do not spell out the prefixes; they ask
 * FindNewestManual for them through Kind and build file names from the answer. A TempProgramFolder
 * must therefore exist before Kind is called, because the folders are reported relative to it.
 * Files are then written there, and FakeShell replaces the desktop where a manual is opened.
 */
#include "base/CVEKGestioneUtility.h"

#include "support/FakeShell.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using U = CVEKGestioneUtility;
using testsupport::FakeShell;
using testsupport::TempProgramFolder;
using testsupport::WriteBytes;

struct KindInfo {
    std::string folder;
    std::string prefix;
};

// Relies on FindNewestManual returning 0 and filling in folder and prefix even when no manual is
// on disk. That holds for valid kinds only; for others the call gives -1 and the expectation here
// fails. The path and version found are thrown away.
KindInfo Kind(int kind) {
    KindInfo info;
    std::string path;
    int version = 0;
    EXPECT_EQ(U::FindNewestManual(kind, "ENG", path, version, &info.folder, &info.prefix), 0);
    return info;
}

TEST(CVEKGestioneUtilityManuals, TableHasSeventeenKindsWithDistinctPrefixes) {
    TempProgramFolder program;
    std::vector<std::string> prefixes;
    for (int kind = 1; kind <= U::kManualKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const KindInfo info = Kind(kind);
        ASSERT_GE(info.prefix.size(), 2u);
        EXPECT_EQ(info.prefix.back(), '_');
        // The only "_" must be the last character. Names are split at "_" and the version is
        // expected in field 1, so a second one inside the prefix would shift version and language.
        EXPECT_EQ(info.prefix.find('_'), info.prefix.size() - 1);
        EXPECT_TRUE(info.folder == program.Path() || info.folder == program.Path() + "/HELP");
        for (const std::string& other : prefixes) {
            EXPECT_NE(other, info.prefix);
        }
        prefixes.push_back(info.prefix);
    }
    EXPECT_EQ(Kind(1).folder, program.Path() + "/HELP");
    // 0 and 18 lie just outside the valid kinds. A refused kind still resets both outputs, so that
    // values from an earlier search cannot be taken for a result.
    for (int kind : {0, 18, -1}) {
        std::string path = "untouched";
        int version = 5;
        EXPECT_EQ(U::FindNewestManual(kind, "ENG", path, version), -1);
        EXPECT_EQ(version, -1);
        EXPECT_EQ(path, "");
    }
}

TEST(CVEKGestioneUtilityManuals, FindNewestManualPicksTheHighestVersionIgnoringCase) {
    TempProgramFolder program;
    const KindInfo k = Kind(1);
    // The lower-case prefix makes two of the names differ from the table in case only, which the
    // search has to ignore.
    std::string lower = k.prefix;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    fs::create_directories(k.folder);
    WriteBytes(k.folder + "/" + k.prefix + "3_ENG.pdf", "%PDF");
    WriteBytes(k.folder + "/" + lower + "12_eng.pdf", "%PDF");
    WriteBytes(k.folder + "/" + lower + "7_Eng.PDF", "%PDF");
    // Not this kind and language, or not a file.
    WriteBytes(k.folder + "/" + k.prefix + "20_ITA.pdf", "%PDF");
    // The numbers 20, 30 and 40 are all above the expected 12, so an entry accepted by mistake
    // would show up as a wrong version.
    WriteBytes(k.folder + "/" + Kind(2).prefix + "30_ENG.pdf", "%PDF");
    WriteBytes(k.folder + "/" + k.prefix + "beta_ENG.pdf", "%PDF");
    // A folder with a perfectly valid manual name; only the check for a regular file keeps it out.
    fs::create_directories(k.folder + "/" + k.prefix + "40_ENG.pdf");

    std::string path;
    int version = 0;
    std::string folder;
    std::string prefix;
    EXPECT_EQ(U::FindNewestManual(1, "ENG", path, version, &folder, &prefix), 0);
    // Versions are compared as numbers: as text, "7" would sort after "12".
    EXPECT_EQ(version, 12);
    // The path has the spelling found on disk, not one rebuilt from the table. On a case-sensitive
    // file system a rebuilt name would not open.
    EXPECT_EQ(path, k.folder + "/" + lower + "12_eng.pdf");
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(folder, program.Path() + "/HELP");
    EXPECT_EQ(prefix, k.prefix);

    // Finding no manual is not an error: the result is still 0, and only version -1 and the empty
    // path tell the caller.
    EXPECT_EQ(U::FindNewestManual(1, "GER", path, version), 0);
    EXPECT_EQ(version, -1);
    EXPECT_EQ(path, "");
}

TEST(CVEKGestioneUtilityManuals, MakeManualPath) {
    TempProgramFolder program;
    const KindInfo help = Kind(1);
    const KindInfo install = Kind(15);
    std::string path = "untouched";
    // Builds the name without looking for the file, as no manual has been written here. Kind 1
    // lives in HELP, kind 15 directly in the program folder.
    EXPECT_TRUE(U::MakeManualPath(1, help.prefix, "ENG", 12, path));
    EXPECT_EQ(path, program.Path() + "/HELP/" + help.prefix + "12_ENG.pdf");
    EXPECT_TRUE(U::MakeManualPath(15, install.prefix, "ITA", 1, path));
    EXPECT_EQ(path, program.Path() + "/" + install.prefix + "1_ITA.pdf");
    path = "untouched";
    // Version 0 and unknown kinds are refused. Unlike FindNewestManual, a refusal leaves the
    // caller's path as it was.
    EXPECT_FALSE(U::MakeManualPath(1, help.prefix, "ENG", 0, path));
    EXPECT_FALSE(U::MakeManualPath(18, help.prefix, "ENG", 3, path));
    EXPECT_FALSE(U::MakeManualPath(0, help.prefix, "ENG", 3, path));
    EXPECT_EQ(path, "untouched");
}

TEST(CVEKGestioneUtilityManuals, OpenWithAssociatedProgramResults) {
    TempProgramFolder program;
    FakeShell shell;
    // The steps remove one obstacle at a time, so their order matters. The results are -1 for an
    // unknown kind, 3 for no manual, 1 for no program registered for PDF, 2 for a program that did
    // not start and 0 for success.
    EXPECT_EQ(U::OpenWithAssociatedProgram(platform::WindowHandle::None, 18, "ENG"), -1);
    EXPECT_EQ(U::OpenWithAssociatedProgram(platform::WindowHandle::None, 1, "ENG"), 3);
    const KindInfo k = Kind(1);
    fs::create_directories(k.folder);
    const std::string manual = k.folder + "/" + k.prefix + "4_ENG.pdf";
    WriteBytes(manual, "%PDF");
    EXPECT_EQ(U::OpenWithAssociatedProgram(platform::WindowHandle::None, 1, "ENG"), 1);
    EXPECT_EQ(shell.queried.back(), "application/pdf");
    shell.programs["application/pdf"] = "reader.desktop";
    shell.startSucceeds = false;
    EXPECT_EQ(U::OpenWithAssociatedProgram(platform::WindowHandle::None, 1, "ENG"), 2);
    shell.startSucceeds = true;
    EXPECT_EQ(U::OpenWithAssociatedProgram(platform::WindowHandle::None, 1, "ENG"), 0);
    EXPECT_EQ(shell.opened.back(), manual);
}

TEST(CVEKGestioneUtilityManuals, GetField) {
    struct Case {
        std::string text;
        std::string separator;
        int n;
        bool fromRight;
        bool ok;
        std::string field;
    };
    // Fields count from 0, from the left or from the right. A text without the separator is one
    // field, even when empty, and two separators in a row enclose an empty field that still counts
    // as found. A field past the end, a negative number or an empty separator fails.
    const Case cases[] = {
        {"ABC_12_ENG.pdf", "_", 1, false, true, "12"},
        {"ABC_12_ENG.pdf", "_", 0, false, true, "ABC"},
        {"ABC_12_ENG.pdf", "_", 2, false, true, "ENG.pdf"},
        {"ABC_12_ENG.pdf", "_", 3, false, false, ""},
        {"a/b/c.pdf", "/", 0, true, true, "c.pdf"},
        {"a/b/c.pdf", "/", 1, true, true, "b"},
        {"a/b/c.pdf", "/", 2, true, true, "a"},
        {"a/b/c.pdf", "/", 3, true, false, ""},
        {"c.pdf", "/", 0, true, true, "c.pdf"},
        {"/c.pdf", "/", 1, true, true, ""},
        {"a--b--c", "--", 1, false, true, "b"},
        {"a--b--c", "--", 1, true, true, "b"},
        {"a__b", "_", 1, false, true, ""},
        {"", "_", 0, false, true, ""},
        {"", "_", 1, true, false, ""},
        {"abc", "", 0, false, false, ""},
        {"abc", "_", -1, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.separator + " " + std::to_string(c.n) +
                     (c.fromRight ? " right" : " left"));
        // Starts with old content to prove that a failed call empties the output.
        std::string out = "stale";
        EXPECT_EQ(U::GetField(c.text, c.separator, c.n, out, c.fromRight), c.ok);
        EXPECT_EQ(out, c.field);
    }
}

TEST(CVEKGestioneUtilityManuals, ParseManualName) {
    TempProgramFolder program;
    const KindInfo k = Kind(1);
    const std::string stem = k.prefix.substr(0, k.prefix.size() - 1);
    // For a stem of three letters this gives "%3s_%d_%3s.pdf". The width is the stem's length
    // without the "_", since the format has its own.
    const std::string format = "%" + std::to_string(stem.size()) + "s_%d_%3s.pdf";
    struct Case {
        std::string name;
        bool ok;
        int kind;
        std::string format;
        std::string language;
    };
    // The kind is looked up from the part after the last "/", but the language is field 2 of the
    // whole name, extension included. In the last row "/my_docs/" adds a "_", so field 2 is "3"
    // instead of "ITA.pdf". An unknown stem still returns true and leaves kind and format alone,
    // so callers must preset the kind to notice it. Conversely, a name without a language returns
    // false after kind and format were already set.
    const Case cases[] = {
        {stem + "_12_ENG.pdf", true, 1, format, "ENG.pdf"},
        {"/updates/docs/" + stem + "_3_ITA.pdf", true, 1, format, "ITA.pdf"},
        {"/updates/docs/UNKNOWN_3_ITA.pdf", true, 99, "unchanged", "ITA.pdf"},
        {stem + "_12.pdf", false, 1, format, ""},
        {"", false, 99, "unchanged", ""},
        {"/", false, 99, "unchanged", ""},
        // Folder names with "_" count in the whole name, as the update server's paths have none.
        {"/my_docs/" + stem + "_3_ITA.pdf", true, 1, format, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int kind = 99;
        std::string scanFormat = "unchanged";
        std::string language = "stale";
        EXPECT_EQ(U::ParseManualName(c.name, kind, scanFormat, language), c.ok);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(scanFormat, c.format);
        EXPECT_EQ(language, c.language);
    }
}

TEST(CVEKGestioneUtilityManuals, ReadManualVersion) {
    // Reads the number at the start of field 1: leading spaces are skipped and letters after the
    // digits ignored, so "7beta" gives 7. Without leading digits the answer is -1.
    const std::pair<std::string, int> cases[] = {
        {"ABC_12_ENG.pdf", 12},
        {"ABC.pdf", -1},
        {"ABC_x_ENG.pdf", -1},
        {"ABC_7beta_ENG.pdf", 7},
        {"/d/ABC_ 5_ENG.pdf", 5},
        {"ABC__ENG.pdf", -1},
        {"", -1},
    };
    for (const auto& [name, version] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(U::ReadManualVersion(name), version);
    }
}

TEST(CVEKGestioneUtilityManuals, ReplaceNumberInName) {
    struct Case {
        std::string name;
        std::string format;
        int version;
        std::string result;
    };
    const std::string longName(5000, 'A');
    // The width in the format has to fit the stem. With %11s the 2 in "qz2analysis" is passed over
    // as part of the stem, and only the 3 after the "_" is replaced. Folder and letter case are
    // kept, and the new number may have more digits. A name or format that does not fit gives an
    // empty string. The 5000-letter rows make sure that no fixed buffer size limits the name.
    const Case cases[] = {
        {"ABC_3_ENG.pdf", "%3s_%d_%3s.pdf", 10, "ABC_10_ENG.pdf"},
        {"/p/HELP/qz2analysis_3_eng.pdf", "%11s_%d_%3s.pdf", 12, "/p/HELP/qz2analysis_12_eng.pdf"},
        {"C:\\Help\\ABC_9_ITA.pdf", "%3s_%d_%3s.pdf", 11, "C:\\Help\\ABC_11_ITA.pdf"},
        {"ABC.pdf", "%3s_%d_%3s.pdf", 3, ""},
        {"ABC_x_ENG.pdf", "%3s_%d_%3s.pdf", 3, ""},
        {"AB_1_ENG.pdf", "%19s_%d_%3s.pdf", 3, ""},
        {longName, "%3s_%d_%3s.pdf", 3, ""},
        {longName + "_1_ENG.pdf", "%5000s_%d_%3s.pdf", 2, longName + "_2_ENG.pdf"},
        {"ABC_3_ENG.pdf", "", 4, ""},
        {"ABC_3_ENG.pdf", "%", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40) + " " + c.format.substr(0, 20));
        EXPECT_EQ(U::ReplaceNumberInName(c.name, c.format, c.version), c.result);
    }
}

TEST(CVEKGestioneUtilityManuals, MatchesLanguageCode) {
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    // Only the first argument is converted to upper case, so "eng" matches "ENG" but not the other
    // way round. Two equal letters are enough, one is not. That lets a language field such as
    // "ENG.pdf", as ParseManualName returns it, be passed in without cutting off the extension.
    const Case cases[] = {
        {"eng.pdf", "ENG", true}, {"ENG.pdf", "ENG", true}, {"E", "ENG", false},
        {"ENG", "eng", false},    {"ITA", "ENG", false},    {"en", "ENG", true},
        {"", "", false},          {"Eng", "ENG", true},     {"e1", "E1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(U::MatchesLanguageCode(c.a, c.b), c.match);
    }
}

TEST(CVEKGestioneUtilityManuals, IsValueInArrayAndMatchesAt) {
    const int values[] = {4, 8, 15, 16};
    EXPECT_TRUE(U::IsValueInArray(4, values, 4));
    EXPECT_TRUE(U::IsValueInArray(16, values, 4));
    // The count bounds the search, not the array: 16 sits at index 3 and is out of reach with a
    // count of 3.
    EXPECT_FALSE(U::IsValueInArray(16, values, 3));
    EXPECT_FALSE(U::IsValueInArray(4, values, 0));
    EXPECT_FALSE(U::IsValueInArray(4, nullptr, 4));

    const char text[] = "NONE HELP x";
    struct Case {
        int index;
        int textLength;
        const char* pattern;
        int patternLength;
        bool match;
    };
    // The pattern has to end within the given length, whatever the buffer holds beyond it. "HELP"
    // at index 5 needs 5 + 4 = 9 characters, so 9 is enough and 8 is not. An empty pattern
    // matches, a negative index does not.
    const Case cases[] = {
        {0, 11, "NONE", 4, true}, {5, 11, "HELP", 4, true}, {5, 8, "HELP", 4, false},
        {5, 9, "HELP", 4, true},  {10, 11, "x", 1, true},   {10, 11, "xy", 2, false},
        {-1, 11, "N", 1, false},  {4, 11, "", 0, true},     {0, 11, "NONF", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.pattern);
        EXPECT_EQ(U::MatchesAt(text, c.index, c.textLength, c.pattern, c.patternLength), c.match);
    }
}

// Counts its own destruction in a variable of the test, which must outlive the object. The array
// holds base pointers, so the count rises only if the base destructor is virtual.
struct CountedCommand : CVEKInternetConnections::UpdatingCommand {
    explicit CountedCommand(int& deleted) : m_deleted(deleted) {}
    ~CountedCommand() override { ++m_deleted; }
    int& m_deleted;
};

TEST(CVEKGestioneUtilityManuals, DeleteUpdateCommandArrayDeletesThroughTheVirtualDestructor) {
    int deleted = 0;
    // The function takes ownership of both levels: the entries made with new and the array made
    // with new[]. A null entry in the middle has to be skipped.
    auto** array = new CVEKInternetConnections::UpdatingCommand*[3];
    array[0] = new CountedCommand(deleted);
    array[1] = nullptr;
    array[2] = new CountedCommand(deleted);
    array[2]->type = 1;
    array[2]->words = {"HELP", "x.pdf"};
    array[2]->wordCount = 2;
    U::DeleteUpdateCommandArray(array, 3);
    EXPECT_EQ(deleted, 2);
    // The pointer is passed by reference and set to null, which makes a second call with the same
    // count harmless.
    EXPECT_EQ(array, nullptr);
    U::DeleteUpdateCommandArray(array, 3); // null: nothing
    EXPECT_EQ(deleted, 2);
}

} // namespace
