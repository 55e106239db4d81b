/*
 * Checks the process-wide GPS manager object from outside: which folders it picks, what it reads
 * from and writes to its INI files, how start-up and exit are ordered, and how points, lists and
 * shape files are looked up and formatted. A test lays out files under a temporary program folder,
 * has the fixture build a fresh global object from them, and then compares its answers or the
 * files it leaves. Saved settings are checked by flushing the INI cache and reading again, so that
 * the file and not memory is tested. The global object, its context, the document factory and the
 * language state outlive a single test, so the fixture resets them around each one.
 */
#include "gps/manager/CGPSManagerGlobal.h"

#include "base/CGestioneLingue.h"
#include "channels/CUnitPreferences.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/GpsManagerLists.h"
#include "gps/manager/GpsManagerStartup.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/WindowHandle.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The degree sign in UTF-8, two bytes long, as the expected point texts contain it.
const std::string kDegree = "\xC2\xB0";

// A program folder inside a temporary parent of its own, a recording message callback and a
// global object built from them on demand.
class GpsManagerGlobalTest : public ::testing::Test {
protected:
    // Any object left over is destroyed before the cache is flushed, because its destruction still
    // writes to an INI file. The program folder sits one level below the temporary folder, so that
    // both places where COMMON may be found, beside it and inside it, belong to this test.
    void SetUp() override {
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        m_program = m_parent.Path() + "/prog";
        fs::create_directories(m_program);
    }
    // The object goes first, while the context and the temporary folder that it writes its mode
    // into still exist. Clearing the context afterwards drops the pointer to m_units and the
    // callback that captures this fixture, neither of which may be used once the fixture is gone.
    void TearDown() override {
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
        SetGPSManagerDocFactory({});
        lang::ResetForTests();
    }

    // Gives a new object that has read the files as they are now. The order matters: the old
    // object writes its mode while it is destroyed, the flush then makes the next reads come from
    // disk, and the context must be in place before GetGPSManagerGlobal() creates the object.
    // Pointers from an earlier call dangle afterwards.
    CGPSManagerGlobal* Build() {
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_program;
        context.iniFileName = "QZ2Analysis.ini";
        // Passed by address, so m_units has to outlive the global object; TearDown() destroys that
        // object before the fixture's members go.
        context.unitPreferences = &m_units;
        context.showMessage = [this](const platform::UserMessage& m) { m_shown.push_back(m); };
        SetGPSManagerContext(std::move(context));
        return GetGPSManagerGlobal();
    }
    // Builds the object again from the files, after the present one wrote its own.
    CGPSManagerGlobal* Rebuild() { return Build(); }

    std::string AppIni() const { return m_program + "/QZ2Analysis.ini"; }
    void WriteAppIni(const std::string& text) { WriteBytes(AppIni(), text); }
    std::string Parent(const std::string& sub) const { return m_parent.Path() + "/" + sub; }
    std::string Program(const std::string& sub) const { return m_program + "/" + sub; }

    testsupport::TempDir m_parent;
    std::string m_program;
    CUnitPreferences m_units;
    // Collects messages over several builds in one test; a test that counts them per case has to
    // clear it first.
    std::vector<platform::UserMessage> m_shown;
};

// A parent COMMON wins as soon as it exists, even without an INI folder in it, which is then made.
// With no COMMON in either place the program's path is still returned, but nothing is created and
// no message appears. The message belongs to the last case, where a regular file named COMMON
// blocks the folder.
TEST_F(GpsManagerGlobalTest, TheIniFolderIsChosenFromTheCandidatesAndMadeWhereItsParentIs) {
    struct Case {
        const char* what;
        std::vector<std::string> parentFolders;  // below the program folder's parent
        std::vector<std::string> programFolders; // below the program folder
        bool commonIsFile;                       // the program folder's COMMON a regular file
        bool fromParent;                         // the parent's COMMON/INI chosen
        bool exists;                             // the chosen folder exists afterwards
        bool message;
    };
    const Case cases[] = {
        {"parent COMMON/DB and COMMON/INI",
         {"COMMON/DB", "COMMON/INI"},
         {},
         false,
         true,
         true,
         false},
        {"only a parent COMMON", {"COMMON"}, {}, false, true, true, false},
        {"only the program's COMMON/INI", {}, {"COMMON/INI"}, false, false, true, false},
        {"only the program's COMMON", {}, {"COMMON"}, false, false, true, false},
        {"neither", {}, {}, false, false, false, false},
        {"the program's COMMON a regular file", {}, {}, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder tree, so what the last case made must go, or its COMMON would
        // decide this case too. remove_all also takes away the regular file of the last case.
        fs::remove_all(Parent("COMMON"));
        fs::remove_all(Program("COMMON"));
        m_shown.clear();
        for (const std::string& sub : c.parentFolders) {
            fs::create_directories(Parent(sub));
        }
        for (const std::string& sub : c.programFolders) {
            fs::create_directories(Program(sub));
        }
        if (c.commonIsFile) {
            WriteBytes(Program("COMMON"), "x");
        }
        CGPSManagerGlobal* global = Build();
        const std::string expected = c.fromParent ? Parent("COMMON/INI/") : Program("COMMON/INI/");
        EXPECT_EQ(global->GetIniFolder(), expected);
        EXPECT_EQ(fs::is_directory(expected), c.exists);
        // An ASSERT, since the text of m_shown[0] is read below and a missing message must end the
        // test before that.
        ASSERT_EQ(m_shown.size(), c.message ? 1U : 0U);
        if (c.message) {
            EXPECT_EQ(m_shown[0].text, "Impossible to create ini file");
            // Later writes into it fail without a crash.
            EXPECT_FALSE(global->SaveFilterSetting());
        }
        // Destroying the object runs its closing writes with the folder still unusable; the count
        // must not rise through them.
        DestroyGPSManagerGlobal();
        EXPECT_EQ(m_shown.size(), c.message ? 1U : 0U) << "the message is shown once";
    }
}

// On the second pass neither COMMON exists, yet the tracks and TRACK folders must be there
// afterwards, so the program's COMMON comes into being with them. The log file is expected in the
// program folder itself on both passes, whichever COMMON was chosen.
TEST_F(GpsManagerGlobalTest, TheCommonFolderIsTheParentsWhenItExistsAndItsSubfoldersAreMade) {
    for (bool parentCommon : {true, false}) {
        SCOPED_TRACE(parentCommon);
        fs::remove_all(Parent("COMMON"));
        fs::remove_all(Program("COMMON"));
        if (parentCommon) {
            fs::create_directories(Parent("COMMON"));
        }
        CGPSManagerGlobal* global = Build();
        const std::string common = parentCommon ? Parent("COMMON/") : Program("COMMON/");
        EXPECT_EQ(global->GetCommonFolder(), common);
        EXPECT_EQ(global->GetTracksFolder(), common + "tracks/");
        EXPECT_TRUE(fs::is_directory(common + "tracks"));
        EXPECT_EQ(global->GetTrackFolder(), common + "TRACK/");
        EXPECT_TRUE(fs::is_directory(common + "TRACK"));
        EXPECT_EQ(global->GetLogFilePath(), Program("logGPSManager.txt"));
    }
    // A sub-folder that cannot be made: the look-ups in it find nothing.
    fs::remove_all(Parent("COMMON"));
    fs::remove_all(Program("COMMON"));
    fs::create_directories(Program("COMMON"));
    // A regular file takes the name of the tracks folder, so the folder cannot be created under
    // that name.
    WriteBytes(Program("COMMON/tracks"), "x");
    CGPSManagerGlobal* global = Build();
    EXPECT_FALSE(TrackShapeFileExists(global->GetTracksFolder(), "a.kml", "a"));
}

// The numbers 0, 1 and 2 select Ecef, Degrees and Dms. Whatever else is found, be it 3, a letter,
// an empty value, a missing key or a missing file, falls back to Degrees.
TEST_F(GpsManagerGlobalTest, MeasureSystemIsReadFromTheAppIniAndWrittenAtTheEnd) {
    struct Case {
        const char* text; // nullptr: no INI file at all; "-": the key absent
        GpsCoordinateMode mode;
    };
    const Case cases[] = {{"0", GpsCoordinateMode::Ecef},    {"1", GpsCoordinateMode::Degrees},
                          {"2", GpsCoordinateMode::Dms},     {"3", GpsCoordinateMode::Degrees},
                          {"x", GpsCoordinateMode::Degrees}, {"", GpsCoordinateMode::Degrees},
                          {"-", GpsCoordinateMode::Degrees}, {nullptr, GpsCoordinateMode::Degrees}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
        // The object before writes its own mode as it goes.
        DestroyGPSManagerGlobal();
        // With the old object already destroyed, Build() has nothing left that could write a mode
        // over the text prepared here.
        fs::remove(AppIni());
        if (c.text != nullptr) {
            WriteAppIni(
                std::string("[GLOBAL_SETTINGS]\n") +
                (std::string(c.text) == "-" ? "" : std::string("MEASURE_SYSTEM=") + c.text + "\n"));
        }
        EXPECT_EQ(Build()->GetMeasureSystem(), c.mode);
    }
    // The setter changes the mode in memory and the destruction puts it in the file: Dms is
    // expected there as "2", and the next object must read it back as Dms.
    Build()->SetMeasureSystem(GpsCoordinateMode::Dms, false);
    DestroyGPSManagerGlobal();
    platform::IniFlushCache();
    EXPECT_EQ(platform::IniReadString(AppIni(), "GLOBAL_SETTINGS", "MEASURE_SYSTEM", ""), "2");
    EXPECT_EQ(Build()->GetMeasureSystem(), GpsCoordinateMode::Dms);
}

// The TLX section fills the test fields and the GPS section the track fields. Values that do not
// parse give the defaults: "junk" becomes column 0 and "yes" becomes not descending. The
// lower-case section name in the file shows that sections are matched without regard to case.
TEST_F(GpsManagerGlobalTest, GridSortValuesAreReadAtStartAndWrittenBySave) {
    WriteAppIni("[GLOBAL_SETTINGS_TLX]\nColToOrder=junk\nInvertSort=yes\n"
                "[global_settings_gps]\nColToOrder=4\nInvertSort=1\n");
    SGpsGridSort sort = Build()->GetGridSort();
    EXPECT_EQ(sort.testColumn, 0);
    EXPECT_FALSE(sort.testDescending);
    EXPECT_EQ(sort.trackColumn, 4);
    EXPECT_TRUE(sort.trackDescending);

    // GetGridSort() gives a reference, so this assignment changes the object itself; the values
    // are test column, test descending, track column and track descending in that order. They
    // reach the file through SaveGridSortSettings().
    Build()->GetGridSort() = {7, true, 2, false};
    EXPECT_TRUE(GetGPSManagerGlobal()->SaveGridSortSettings());
    platform::IniFlushCache();
    EXPECT_EQ(platform::IniReadString(AppIni(), "GLOBAL_SETTINGS_TLX", "ColToOrder", ""), "7");
    EXPECT_EQ(platform::IniReadString(AppIni(), "GLOBAL_SETTINGS_TLX", "InvertSort", ""), "1");
    EXPECT_EQ(platform::IniReadString(AppIni(), "GLOBAL_SETTINGS_GPS", "InvertSort", ""), "0");
    sort = Rebuild()->GetGridSort();
    EXPECT_EQ(sort.testColumn, 7);
    EXPECT_TRUE(sort.testDescending);
    EXPECT_EQ(sort.trackColumn, 2);
    EXPECT_FALSE(sort.trackDescending);

    // Build() destroys the old object after this removal, and that writes the mode but not the
    // sort: column 7 would otherwise come back here instead of 0.
    fs::remove(AppIni());
    sort = Build()->GetGridSort();
    EXPECT_EQ(sort.testColumn, 0);
    EXPECT_FALSE(sort.trackDescending);
}

// Builds the expected list with the same SortStringList() that the lists are compared against, so
// a comparison through it checks the contents; the order itself is checked in the list test
// further down.
GpsStringList Sorted(std::vector<std::string_view> names) {
    GpsStringList list(names.begin(), names.end());
    SortStringList(list, false);
    return list;
}

// Without a filter file both selected lists equal the full lists, so nothing is filtered out by
// default. "_Unknown" comes last because the underscore (0x5F) sorts after the capital letters,
// which end at 0x5A.
TEST_F(GpsManagerGlobalTest, AMissingFilterFileGivesTheDefaultListsAndTheSwitchOff) {
    CGPSManagerGlobal* global = Build();
    EXPECT_FALSE(global->GetFilterOn());
    EXPECT_EQ(global->GetAllNations(), Sorted({kDefaultNations.begin(), kDefaultNations.end()}));
    EXPECT_EQ(global->GetAllNations().size(), 26U);
    EXPECT_EQ(global->GetAllTrackTypes().size(), 17U);
    EXPECT_EQ(global->GetAllTrackTypes().front(), "Auto");
    EXPECT_EQ(global->GetAllTrackTypes().back(), "_Unknown");
    EXPECT_EQ(global->GetSelectedNations(), global->GetAllNations());
    EXPECT_EQ(global->GetSelectedTrackTypes(), global->GetAllTrackTypes());
}

// Reading counts up from 000 and ends at the first key that is missing or empty. NATION_001 is
// absent, so Spain at 002 is not read; TRACK_TYPE_002 is empty, so Moto at 003 is not read either.
// The 300-character name comes back cut to 255 characters.
TEST_F(GpsManagerGlobalTest, FilterListsStopAtTheFirstGapAndAreSavedBackWhole) {
    fs::create_directories(Program("COMMON/INI"));
    const std::string filter = Program("COMMON/INI/Filter.ini");
    const std::string longName(300, 'L');
    WriteBytes(filter, "[global_settings]\nFILTER=1\n"
                       "[NATION_FILTER]\nNATION_000=Italy\nNATION_002=Spain\n"
                       "[NATION_FILTER_SELECTED]\n"
                       "[TRACK_TYPE_FILTER]\nTRACK_TYPE_000=Kart\nTRACK_TYPE_001=" +
                           longName +
                           "\nTRACK_TYPE_002=\nTRACK_TYPE_003=Moto\n"
                           "[TRACK_TYPE_FILTER_SELECTED]\nTRACK_TYPE_SELECTED_000=Kart\n");
    CGPSManagerGlobal* global = Build();
    EXPECT_TRUE(global->GetFilterOn());
    EXPECT_EQ(global->GetAllNations(), GpsStringList{"Italy"});
    EXPECT_EQ(global->GetAllTrackTypes(), (GpsStringList{"Kart", std::string(255, 'L')}));
    EXPECT_EQ(global->GetSelectedTrackTypes(), GpsStringList{"Kart"});
    // An empty selected-nations list reads as the defaults.
    EXPECT_EQ(global->GetSelectedNations().size(), 26U);

    global->SetSelectedNations({});
    // The empty entry is skipped when saving and the numbers close up, so Moto becomes 000 and
    // Kart 001. The list is written in the order given; the sorting to Kart, Moto happens on the
    // next read.
    global->SetAllTrackTypes({"Moto", "", "Kart"});
    global->SetFilterOn(false);
    ASSERT_TRUE(global->SaveFilterSetting());
    // The file is compared byte for byte: CRLF line ends, section names in capitals although the
    // old file had them in lower case, and no section at all for the empty selected nations.
    const std::string expected = "[GLOBAL_SETTINGS]\r\nFILTER=0\r\n"
                                 "[NATION_FILTER]\r\nNATION_000=Italy\r\n"
                                 "[TRACK_TYPE_FILTER]\r\nTRACK_TYPE_000=Moto\r\n"
                                 "TRACK_TYPE_001=Kart\r\n"
                                 "[TRACK_TYPE_FILTER_SELECTED]\r\nTRACK_TYPE_SELECTED_000=Kart\r\n";
    EXPECT_EQ(ReadBytes(filter), expected);

    // The empty selected list comes back as the defaults; the rest as saved, sorted.
    global = Rebuild();
    EXPECT_FALSE(global->GetFilterOn());
    EXPECT_EQ(global->GetSelectedNations().size(), 26U);
    EXPECT_EQ(global->GetAllTrackTypes(), (GpsStringList{"Kart", "Moto"}));
}

// Saving replaces the old file by a rename as its last stage. When that stage fails, the save must
// return false and the old bytes must stay, so that a broken save does not cost the user the
// earlier filter.
TEST_F(GpsManagerGlobalTest, AFilterSaveThatFailsAtItsRenameLeavesTheOldFile) {
    fs::create_directories(Program("COMMON/INI"));
    const std::string filter = Program("COMMON/INI/Filter.ini");
    const std::string old = "[GLOBAL_SETTINGS]\nFILTER=1\n[NATION_FILTER]\nNATION_000=Italy\n";
    WriteBytes(filter, old);
    CGPSManagerGlobal* global = Build();
    global->SetAllNations({"France"});
    {
        // The fault lasts until the closing brace, which keeps it away from the mode that
        // TearDown() lets the object write later.
        platform::ScopedWriteStageFault fault([](const std::string&, platform::WriteStage stage) {
            return stage == platform::WriteStage::Rename;
        });
        EXPECT_FALSE(global->SaveFilterSetting());
    }
    EXPECT_EQ(ReadBytes(filter), old);
}

// Records the order of the exit steps.
class CRecordingDoc : public IGPSManagerDoc {
public:
    // The log is held by reference and the destructor writes to it, so the log must outlive the
    // document. Both tests that use this class have the document freed before their log leaves
    // scope.
    CRecordingDoc(std::vector<std::string>& log, platform::WindowHandle owner)
        : m_log(log), m_owner(owner) {}
    // The note is asked for at the moment of destruction, so it records how far the exit had come
    // by then. Without a note a plain entry is logged.
    ~CRecordingDoc() override {
        m_log.push_back(m_freedNote ? "document freed: " + m_freedNote() : "document freed");
    }
    // This load reports success while the shape load below reports failure with a detail text,
    // which lets the test see both results pass through the callers unchanged.
    bool LoadTestTrackShown(const std::string& path, int flag) override {
        m_log.push_back("test " + path + " " + std::to_string(flag));
        return true;
    }
    bool LoadTrackShapeShown(const std::string& name, const std::string& extension,
                             std::string& errorDetail) override {
        m_log.push_back("shape " + name + extension);
        errorDetail = "detail";
        return false;
    }
    std::vector<std::string>& m_log;
    platform::WindowHandle m_owner;
    std::function<std::string()> m_freedNote;
};

TEST_F(GpsManagerGlobalTest, StartUpMakesTheGlobalThenTheSplitterThenTheDocument) {
    std::vector<std::string> log;
    // The factory runs inside StartGpsManager(). It looks the global object up itself and logs
    // whether the splitter is there already, which is how the order of the three steps becomes
    // visible.
    SetGPSManagerDocFactory([&log](platform::WindowHandle owner) {
        const CGPSManagerGlobal* global = GetGPSManagerGlobal();
        log.push_back(global->GetLapSplitter() != nullptr ? "document after splitter"
                                                          : "document before splitter");
        return std::make_unique<CRecordingDoc>(log, owner);
    });
    fs::create_directories(Program("COMMON/INI"));
    // Mode 0 is Ecef, which differs from the fallback Degrees, so finding Ecef in the splitter
    // proves that the mode travelled from the file through the global object.
    WriteAppIni("[GLOBAL_SETTINGS]\nMEASURE_SYSTEM=0\n");
    SGpsManagerContext context;
    context.programFolder = m_program;
    context.iniFileName = "QZ2Analysis.ini";
    SetGPSManagerContext(context);
    StartGpsManager(static_cast<platform::WindowHandle>(42));
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    ASSERT_NE(global->GetLapSplitter(), nullptr);
    EXPECT_EQ(global->GetLapSplitter()->GetCoordinateMode(), GpsCoordinateMode::Ecef);
    EXPECT_EQ(global->GetLapSplitter()->GetLineCount(), 0);
    EXPECT_EQ(global->GetCurrentTrackName(), "");
    ASSERT_NE(global->GetManagerDoc(), nullptr);
    // The cast holds because the factory set above makes nothing but CRecordingDoc objects.
    EXPECT_EQ(static_cast<CRecordingDoc*>(global->GetManagerDoc())->m_owner,
              static_cast<platform::WindowHandle>(42));
    EXPECT_EQ(log, std::vector<std::string>{"document after splitter"});

    // The document answers for the global object's loads.
    std::string error;
    // The two shape loaders differ in the ending they hand to the document, .kmb or .kml. With a
    // null document the load returns false and leaves no entry, so the log below holds one kml
    // line and not two.
    EXPECT_TRUE(ShowTestTrack("/t.tlx", 3, global->GetManagerDoc()));
    EXPECT_FALSE(LoadKmbShape("Monza", error, 0, global->GetManagerDoc()));
    EXPECT_EQ(error, "detail");
    EXPECT_FALSE(LoadKmlShape("Monza", error, 0, global->GetManagerDoc()));
    EXPECT_FALSE(LoadKmlShape("Monza", error, 0, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"document after splitter", "test /t.tlx 3",
                                             "shape Monza.kmb", "shape Monza.kml"}));

    // A null owner keeps the document; a failing factory leaves none and start-up goes on.
    global->CreateManagerDoc(platform::WindowHandle::None);
    EXPECT_NE(global->GetManagerDoc(), nullptr);
    SetGPSManagerDocFactory([](platform::WindowHandle) { return nullptr; });
    // Destroying the object frees the recording document while its log is still alive. From here
    // on the pointer in global is stale, so the checks below fetch the new object again.
    DestroyGPSManagerGlobal();
    StartGpsManager(static_cast<platform::WindowHandle>(42));
    EXPECT_NE(GetGPSManagerGlobal()->GetLapSplitter(), nullptr);
    EXPECT_EQ(GetGPSManagerGlobal()->GetManagerDoc(), nullptr);
}

TEST_F(GpsManagerGlobalTest, ExitFreesTheSplitterSavesAndReleasesInOrderWritingTheModeLast) {
    std::vector<std::string> log;
    fs::create_directories(Program("COMMON/INI"));
    // Declared empty and filled in further down. The document's note captures it by reference and
    // calls it when the document is freed, so it must be assigned before StopGpsManager() runs.
    std::function<std::string()> state;
    SetGPSManagerDocFactory([&log, &state](platform::WindowHandle owner) {
        auto doc = std::make_unique<CRecordingDoc>(log, owner);
        doc->m_freedNote = [&state] { return state(); };
        return doc;
    });
    CGPSManagerGlobal* global = Build();
    StartGpsManager(static_cast<platform::WindowHandle>(1));
    global->SetMeasureSystem(GpsCoordinateMode::Ecef, false);
    global->GetGridSort().trackColumn = 3;
    global->SetAllNations({"Italy"});
    const std::string filter = Program("COMMON/INI/Filter.ini");
    // Describes from outside what the exit has done so far: whether the splitter is gone, whether
    // the filter file exists, and whether the INI file holds column 3 and mode 0, the values set
    // above. The flush makes each call read the file anew. It also uses global, which therefore
    // has to be readable still while the document is being freed.
    state = [&] {
        platform::IniFlushCache();
        std::string s;
        s += global->GetLapSplitter() == nullptr ? "splitter freed" : "splitter";
        s += fs::exists(filter) ? ", filter saved" : "";
        s += platform::IniReadString(AppIni(), "GLOBAL_SETTINGS_GPS", "ColToOrder", "") == "3"
                 ? ", sort saved"
                 : "";
        s += platform::IniReadString(AppIni(), "GLOBAL_SETTINGS", "MEASURE_SYSTEM", "") == "0"
                 ? ", mode written"
                 : "";
        return s;
    };
    // Puts three recording steps in the place of the release steps, so their order can be read
    // from the log. The first one also records the state, which shows what was saved before any
    // release began.
    ScopedGpsManagerReleaseSteps steps({[&] { log.push_back("database: " + state()); },
                                        [&] { log.push_back("languages"); },
                                        [&] { log.push_back("cache"); }});
    StopGpsManager();
    platform::IniFlushCache();
    // The mode is missing from the database entry and present in the document's, so it is written
    // after the splitter, filter and sort are dealt with and before the document is freed.
    EXPECT_EQ(log, (std::vector<std::string>{"database: splitter freed, filter saved, sort saved",
                                             "languages", "cache",
                                             "document freed: splitter freed, filter saved, "
                                             "sort saved, mode written"}));
    EXPECT_EQ(platform::IniReadString(AppIni(), "GLOBAL_SETTINGS", "MEASURE_SYSTEM", ""), "0");
    EXPECT_EQ(platform::IniReadString(filter, "NATION_FILTER", "NATION_000", ""), "Italy");
}

TEST_F(GpsManagerGlobalTest, ShapeFilesAreFoundByTheirTrimmedEndingAndTheCleanedTrackName) {
    testsupport::TempDir folder;
    WriteBytes(folder.File("Monza.kmb"), "x");
    WriteBytes(folder.File("AB.kml"), "x");
    // The file that the track name "." leads to: "." followed by ".kml". It shows that a single
    // dot is kept as a name.
    WriteBytes(folder.File("..kml"), "x");
    struct Case {
        const char* shape;
        const char* track;
        bool found;
    };
    const Case cases[] = {
        {"  anything.KMB  ", "Monza", true},
        {"x.kmb", "Monza", true},
        {"x.kml", "Monza", false},
        {"monza.gpx", "Monza", false},
        {"   ", "Monza", false},
        {"kmb", "Monza", false},
        {"x.kml", "A/B", true},
        {"x.kml", "A+B", true},
        {"x.kml", "A\\:*B", true},
        {"x.kml", "..", false},
        {"x.kml", "../AB", false},
        {"x.kml", ".", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " / " + c.track);
        EXPECT_EQ(TrackShapeFileExists(folder.Path(), c.shape, c.track), c.found);
    }
    // Nothing outside the folder is ever named.
    for (const char* name : {"../x", "..\\..\\x", "/etc/passwd", "a:b"}) {
        EXPECT_EQ(ShapeBaseName(name).find_first_of("/\\:"), std::string::npos) << name;
    }
}

// GeographicLib serves as the independent reference. The current point becomes the origin of a
// local east, north, up frame, the display point is an offset in metres within it, and the results
// are compared in each representation.
TEST_F(GpsManagerGlobalTest, PointsInEachRepresentationAgreeWithGeographicLib) {
    CGPSManagerGlobal* global = Build();
    const double lat0 = 45.618;
    const double lon0 = 9.281;
    const double h0 = 0.0;
    const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
    double x0 = 0, y0 = 0, z0 = 0;
    earth.Forward(lat0, lon0, h0, x0, y0, z0);
    global->SetCurrentPoint(x0, y0, z0);
    GpsPointValues v = global->GetCurrentPointAs(kGpsPointEcef);
    // Compared exactly, since ECEF values must come back as they were set, without a conversion;
    // the degrees below go through one and get a tolerance. An unknown representation such as 7
    // gives three zeros.
    EXPECT_EQ(v, (GpsPointValues{x0, y0, z0}));
    v = global->GetCurrentPointAs(kGpsPointDegrees);
    EXPECT_NEAR(v[0], lat0, 1e-9);
    EXPECT_NEAR(v[1], lon0, 1e-9);
    EXPECT_EQ(global->GetCurrentPointAs(7), (GpsPointValues{0, 0, 0}));

    const GeographicLib::LocalCartesian local(lat0, lon0, h0, earth);
    struct Case {
        double east, north, up;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{120.5, -40.25, 3.0}, Case{-800, 950, -12}}) {
        SCOPED_TRACE(c.east);
        global->SetDisplayPoint(c.east, c.north, c.up);
        // After the copy the cursor and the display point must give the same ECEF position, which
        // the loop below checks for both.
        global->CopyDisplayToCursor();
        double lat = 0, lon = 0, h = 0, x = 0, y = 0, z = 0;
        local.Reverse(c.east, c.north, c.up, lat, lon, h);
        earth.Forward(lat, lon, h, x, y, z);
        for (const GpsPointValues& ecef :
             {global->GetCursorPointAs(kGpsPointEcef), global->GetDisplayPointAs(kGpsPointEcef)}) {
            EXPECT_NEAR(ecef[0], x, 1e-3);
            EXPECT_NEAR(ecef[1], y, 1e-3);
            EXPECT_NEAR(ecef[2], z, 1e-3);
        }
        // The Dms representation also returns decimal degrees; they are split into minutes and
        // seconds when the text is made.
        for (int representation : {kGpsPointDegrees, kGpsPointDms}) {
            v = global->GetCursorPointAs(representation);
            EXPECT_NEAR(v[0], lat, 1e-8); // about 1 mm
            EXPECT_NEAR(v[1], lon, 1e-8);
            // Heights are above the geoid of the separation grid.
            EXPECT_NEAR(v[2], h - GeoidSeparation(lat, lon), 1e-3);
        }
        EXPECT_EQ(global->GetCursorPointAs(kGpsPointLocal),
                  (GpsPointValues{c.east, c.north, c.up}));
        std::string error;
        double cx = 0, cy = 0, cz = 0;
        // Line points are given in centimetres, hence the factor 100; the tolerance of 0.1 is
        // therefore 1 mm.
        ASSERT_TRUE(global->GetLinePointEcef(5, error, cx, cy, cz));
        EXPECT_NEAR(cx, x * 100, 0.1);
        EXPECT_NEAR(cz, z * 100, 0.1);
    }
}

// A refused call returns false with its reason and leaves the coordinates alone, which the
// starting value 7 makes visible. Index 6 fails for its number, while index 0 is valid but has no
// point yet.
TEST_F(GpsManagerGlobalTest, LinePointsRefuseABadIndexAndAnUnsetPointOnly) {
    CGPSManagerGlobal* global = Build();
    std::string error;
    double x = 7, y = 7, z = 7;
    EXPECT_FALSE(global->GetLinePointEcef(6, error, x, y, z));
    EXPECT_EQ(error, "index of line 6 not valid.");
    EXPECT_FALSE(global->GetLinePointEcef(0, error, x, y, z));
    EXPECT_EQ(error, "not valid point in map.");
    EXPECT_EQ(x, 7);
    // The south Pacific, west of 90 degrees west: every ECEF coordinate negative.
    double px = 0, py = 0, pz = 0;
    GeographicLib::Geocentric::WGS84().Forward(-30.0, -120.0, 0.0, px, py, pz);
    ASSERT_LT(px, 0);
    ASSERT_LT(py, 0);
    ASSERT_LT(pz, 0);
    global->SetCurrentPoint(px, py, pz);
    // Being set is not judged by the sign: a check for values above zero would refuse this point,
    // although it is a real place on the earth.
    ASSERT_TRUE(global->GetLinePointEcef(0, error, x, y, z));
    EXPECT_NEAR(x, px * 100, 1e-3);
    EXPECT_NEAR(y, py * 100, 1e-3);
}

TEST_F(GpsManagerGlobalTest, PointTextsFollowTheRepresentationUnitsAndFlag) {
    struct Case {
        int imperial;
        int representation;
        GpsPointValues values;
        bool withUnits;
        GpsPointTexts texts;
    };
    // Lengths are stored in metres: 0.3048 gives 1.00 ft. The first two values are rounded to two
    // decimals, but the third loses its fraction, so 99.9 gives 99. In representation 2 the sign
    // turns into a letter: -9.25 becomes 9 degrees, 0.25 * 60 = 15 minutes, W. With units a
    // further degree sign follows that letter.
    const Case cases[] = {
        {1, 0, {0.3048, 0.3048, 0.3048}, true, {"1.00 ft", "1.00 ft", "1 ft"}},
        {1, 0, {0.3048, 0.3048, 0.3048}, false, {"1.00", "1.00", "1"}},
        {0, 0, {12.345, -7.0, 99.9}, true, {"12.35 m", "-7.00 m", "99 m"}},
        {0,
         1,
         {45.5, -9.25, 120.7},
         true,
         {"45.500000 " + kDegree, "-9.250000 " + kDegree, "120 m"}},
        {0, 1, {45.5, -9.25, 120.7}, false, {"45.500000", "-9.250000", "120"}},
        {0,
         2,
         {45.5, -9.25, 10.0},
         false,
         {"45" + kDegree + " 30' 0.00\" N", "9" + kDegree + " 15' 0.00\" W", "10"}},
        {0,
         2,
         {45.5, 9.25, 10.0},
         true,
         {"45" + kDegree + " 30' 0.00\" N " + kDegree, "9" + kDegree + " 15' 0.00\" E " + kDegree,
          "10 m"}},
        {0, 5, {1, 2, 3}, true, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0]);
        m_units.SetImperial(c.imperial);
        CGPSManagerGlobal* global = Build();
        // Filled beforehand so that the unknown representation 5 can be seen to leave the texts as
        // they were.
        GpsPointTexts texts{"a", "b", "c"};
        global->FormatPointText(c.representation, c.values, texts, c.withUnits);
        EXPECT_EQ(texts, c.texts);
    }
    // The cursor point in the current mode.
    m_units.SetImperial(0);
    CGPSManagerGlobal* global = Build();
    // On the geoid: height 0.
    SXYZ at;
    GeodeticToEcef(45.0, 9.0, 0.0, at);
    global->SetCurrentPoint(at.x, at.y, at.z);
    global->SetMeasureSystem(GpsCoordinateMode::Degrees, false);
    GpsPointTexts texts;
    // No cursor was placed here; after SetCurrentPoint() alone the cursor's text is that of the
    // current point.
    global->GetCursorPointText(texts, false);
    EXPECT_EQ(texts, (GpsPointTexts{"45.000000", "9.000000", "0"}));
}

TEST_F(GpsManagerGlobalTest, ListsCompareIgnoringCaseAndSortByTheirWindowsBytes) {
    // The names are UTF-8 bytes written as hex escapes. Such an escape swallows the hex digits
    // that follow it, so the next letter in the literal must not be one of a to f.
    GpsStringList list{"ITALY", "\xC3\x96STERREICH", "Spain"};
    EXPECT_TRUE(ListContains("italy", list));
    EXPECT_TRUE(ListContains("\xC3\xB6sterreich", list));
    // Whole entries are compared, so the beginning of a name is no match. Removing a name that is
    // not in the list, as with france below, changes nothing.
    EXPECT_FALSE(ListContains("ital", list));
    RemoveFromList("\xC3\xB6sterreich", list);
    RemoveFromList("italy", list);
    RemoveFromList("france", list);
    EXPECT_EQ(list, GpsStringList{"Spain"});
    EXPECT_TRUE(AnyListEmpty(list, {}));
    EXPECT_FALSE(AnyListEmpty(list, list));
    AppendList({"a", "b"}, list);
    EXPECT_EQ(list, (GpsStringList{"Spain", "a", "b"}));
    // The number is padded to at least three digits and is not cut when it is longer.
    EXPECT_EQ(FormatListKey("NATION", 7), "NATION_007");
    EXPECT_EQ(FormatListKey("NATION", 1234), "NATION_1234");

    // Windows-1252 bytes: upper case before lower case, "Ö" (0xD6) after "z", "é" (0xE9) after
    // "Ö"; equal texts keep their order; empty texts go.
    GpsStringList names{"b", "", "\xC3\xA9t\xC3\xA9", "Zeta", "\xC3\x96land", "a", "b", "B"};
    SortStringList(names, false);
    EXPECT_EQ(names,
              (GpsStringList{"B", "Zeta", "a", "b", "b", "\xC3\x96land", "\xC3\xA9t\xC3\xA9"}));
    SortStringList(names, true);
    EXPECT_EQ(names,
              (GpsStringList{"\xC3\xA9t\xC3\xA9", "\xC3\x96land", "b", "b", "a", "Zeta", "B"}));
}

// A nation without a translation is shown under its own key, whether the language file is missing
// or just lacks that entry. Capitalizing works on whole UTF-8 characters, and under language 5 the
// text is left as it is.
TEST_F(GpsManagerGlobalTest, CapitalsAndNationNamesComeFromTheLanguage) {
    testsupport::TempDir languages;
    testsupport::WriteLanguageFile(languages.Path(), "eng.lng", 1, "English", "ENG",
                                   {{"TAB_NAZIONI", {{"Italy", "Italia"}}}});
    testsupport::WriteLanguageFile(languages.Path(), "jap.lng", 5, "Japanese", "JAP",
                                   {{"TAB_NAZIONI", {{"Italy", "Itaria"}}}});
    std::string out;
    NationDisplayName("Italy", out);
    EXPECT_EQ(out, "Italy") << "no language file";
    CapitalizeFirst("\xC3\xA9t\xC3\xA9", out);
    EXPECT_EQ(out, "\xC3\x89t\xC3\xA9");
    CapitalizeFirst("spain", out);
    EXPECT_EQ(out, "Spain");

    // The checks above ran without a language file, so the language instances and the library
    // state are dropped before the folder is set; the instances are dropped again ahead of the
    // next switch.
    CGestioneLingue::DeleteAllInstances();
    lang::ResetForTests();
    lang::SetLanguageFolder(languages.Path());
    lang::SetCurrentLanguage(1);
    NationDisplayName("Italy", out);
    EXPECT_EQ(out, "Italia");
    NationDisplayName("Spain", out);
    EXPECT_EQ(out, "Spain");
    CGestioneLingue::DeleteAllInstances();
    lang::SetCurrentLanguage(5);
    CapitalizeFirst("spain", out);
    EXPECT_EQ(out, "spain");
    // TearDown() resets the language library but not these instances, so the test removes them
    // itself.
    CGestioneLingue::DeleteAllInstances();
}

// A split-laps dialog that records its refreshes.
class CRecordingSplitDialog : public IGpsSplitDialogLink {
public:
    void RefreshFromGpsManager(int flags) override { flags_.push_back(flags); }
    std::vector<int> flags_;
};

// The expected flags come from four different calls: 4 from RefreshSplitMap(), 9 passed straight
// through, and 0x4000 from the mode change that asks for a refresh. The change with false adds
// nothing, nor do the calls made before the dialog is registered and after it is removed.
TEST_F(GpsManagerGlobalTest, TheSplitDialogIsRefreshedWhileRegistered) {
    CGPSManagerGlobal* global = Build();
    global->RefreshSplitMap(); // no dialog: nothing
    CRecordingSplitDialog dialog;
    global->SetSplitDialog(&dialog);
    global->RefreshSplitMap();
    global->RefreshSplitDialog(9);
    global->SetMeasureSystem(GpsCoordinateMode::Ecef, true);
    global->SetMeasureSystem(GpsCoordinateMode::Degrees, false);
    // The dialog is a local that dies before TearDown() destroys the global object, so its pointer
    // has to be taken back here.
    global->SetSplitDialog(nullptr);
    global->RefreshSplitMap();
    EXPECT_EQ(dialog.flags_, (std::vector<int>{4, 9, 0x4000}));
}

} // namespace
