/*
 * Keeps the GPS manager's shared state behind function-local statics: the context, the document
 * factory, the release steps and the object built on first use. The constructor picks the INI
 * folder, asks for the track database and then reads the settings, so the context has to be set
 * before the first GetGPSManagerGlobal call. Points are stored as one ECEF point plus local
 * offsets, and the other representations are computed on demand and then turned into text. The
 * measure system and grid sorting go to the application's INI file, the filter switch and lists to
 * a file in the INI folder. DestroyGPSManagerGlobal frees the object last, and its destructor
 * still writes a setting.
 */
#include "gps/manager/CGPSManagerGlobal.h"

#include "base/CGestioneLingue.h"
#include "base/XCoordTerr_RQB.h"
#include "base/XFile_RQB.h"
#include "channels/CUnitPreferences.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGestione_MpkData_Base.h"
#include "gps/manager/GpsLineGeometry.h"
#include "gps/manager/GpsManagerLists.h"
#include "gps/manager/db/CDbMpkRqb.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace {

// The language managers of the manager's messages and of the west letter.
constexpr int kMessageLanguageType = 8;
constexpr int kWestLetterLanguageType = 2;
// The leading space is part of the suffix, so it is appended straight to the number.
constexpr const char* kDegreeSuffix = " \xC2\xB0";
constexpr const char* kGlobalSection = "GLOBAL_SETTINGS";
constexpr const char* kMeasureSystemKey = "MEASURE_SYSTEM";
// Tests and tracks share the two key names below; only the section keeps their values apart.
constexpr const char* kTestSortSection = "GLOBAL_SETTINGS_TLX";
constexpr const char* kTrackSortSection = "GLOBAL_SETTINGS_GPS";
constexpr const char* kSortColumnKey = "ColToOrder";
constexpr const char* kSortInvertKey = "InvertSort";
constexpr const char* kLogFileName = "logGPSManager.txt";
// Below this magnitude on every axis a point is the earth's centre: never set.
constexpr double kUnsetPointM = 0.1;

// A function-local static is constructed on the first call, so the setters work whatever the
// initialization order of globals in other source files. The accessors below rely on the same
// rule.
SGpsManagerContext& Context() {
    static SGpsManagerContext context;
    return context;
}

GpsManagerDocFactory& DocFactory() {
    static GpsManagerDocFactory factory;
    return factory;
}

SGpsManagerReleaseSteps& ReleaseSteps() {
    static SGpsManagerReleaseSteps steps;
    return steps;
}

// Null before the first use and again after DestroyGPSManagerGlobal, which is how
// GetGPSManagerGlobal knows to build.
std::unique_ptr<CGPSManagerGlobal>& Global() {
    static std::unique_ptr<CGPSManagerGlobal> global;
    return global;
}

bool FolderExists(const std::string& path) {
    return XFile_RQB::PathOfFolderExists(path);
}

// Anything at the path, also a regular file where a folder is expected.
bool AnythingAt(const std::string& path) {
    // With an error code, exists answers false for a failed query instead of throwing. The
    // trailing separator is removed because a regular file's path ending in a slash would not
    // resolve.
    std::error_code error;
    return std::filesystem::exists(
        std::filesystem::path(XFile_RQB::ToNativePath(XFile_RQB::RemoveTrailingBackslash(path))),
        error);
}

// The folder holding a folder path that ends in "/".
std::string ParentOf(const std::string& folder) {
    return XFile_RQB::GetParentFolder(folder);
}

// A number printed as "%d" of its integer part; what no int holds gives 0.
int IntegerPart(double value) {
    // Casting a double outside int's range is undefined behaviour, so NaN, infinities and
    // magnitudes from 2147483647 up are turned away first. The cast cuts toward zero: 123.9 gives
    // 123 and -0.5 gives 0.
    if (!std::isfinite(value) || std::fabs(value) >= std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(value);
}

// The text with its first "%d" replaced by the number (the text comes from a language file).
std::string WithNumber(std::string text, int number) {
    const std::size_t at = text.find("%d");
    // A text without the placeholder is returned as it stands. As it is never used as a format
    // string, other percent signs in it stay plain characters.
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(number));
    }
    return text;
}

std::string ManagerText(const char* defaultText, const char* key) {
    return CGestioneLingue::GetInstance(kMessageLanguageType)
        ->GetString(defaultText, "MSG_APP", key);
}

// The whole text has to match: "1", an empty text or anything unknown ends in degrees. The
// destructor writes the mode back as its number.
GpsCoordinateMode ModeOfText(const std::string& text) {
    if (text == "0") {
        return GpsCoordinateMode::Ecef;
    }
    if (text == "2") {
        return GpsCoordinateMode::Dms;
    }
    return GpsCoordinateMode::Degrees;
}

// The order is latitude, longitude, height, as FormatPointText and the local conversions read it.
GpsPointValues Geodetic(const SXYZ& ecef) {
    GpsPointValues v{0.0, 0.0, 0.0};
    (void)EcefToGeodetic(ecef, v[0], v[1], v[2]);
    return v;
}

// The app INI file's folder and name.
void SplitIniPath(const std::string& path, std::string& folder, std::string& name) {
    // The folder must be a literal prefix of the path, its last separator included, because the
    // name is cut off by the folder's length alone.
    folder = XFile_RQB::GetFolderOfPath(path);
    name = path.substr(folder.size());
}

} // namespace

// The order counts: the database folder is set before the database is first asked for, and
// ReadSettings comes last because it looks for the filter file in the folder that ChooseIniFolder
// picked. Without a program folder m_iniFolder stays empty and ReadSettings works from defaults.
CGPSManagerGlobal::CGPSManagerGlobal(SGpsManagerContext context) : m_context(std::move(context)) {
    if (!m_context.programFolder.empty()) {
        NS_Db060203::SetDbFolder(m_context.programFolder);
        ChooseIniFolder();
        // A database that does not open leaves the manager without tracks; its own messages
        // say why.
        (void)NS_Db060203::GetMpkDatabase();
    }
    ReadSettings();
}

// The body runs while the context and the coordinate mode are still alive. Afterwards members go
// in reverse order of declaration: the lists, then the splitter, then the document. A failed write
// is dropped, as there is no caller to tell.
CGPSManagerGlobal::~CGPSManagerGlobal() {
    const std::string path = GetAppIniPath();
    if (!path.empty()) {
        std::string folder;
        std::string name;
        SplitIniPath(path, folder, name);
        (void)WriteGpsManagerSetting(folder, name, kGlobalSection, kMeasureSystemKey,
                                     platform::FormatC("%d", static_cast<int>(m_coordinateMode)));
    }
}

// Prefers a settings folder under the program folder's parent and falls back to one under the
// program folder itself. m_iniFolder records the choice even if the folder could not be made, so a
// non-empty value does not prove that it exists.
void CGPSManagerGlobal::ChooseIniFolder() {
    const std::string program = XFile_RQB::AddTrailingBackslash(m_context.programFolder);
    std::string parent = ParentOf(program);
    // Without a parent both attempts look under the program folder.
    if (parent.empty()) {
        parent = program;
    }
    // create_directory makes one level only, which is why both uses first check that the
    // containing folder is there. Success is judged by looking for the folder afterwards, not by
    // the error code, so one made meanwhile by another process counts.
    const auto makeOrTell = [this](const std::string& folder) {
        std::error_code error;
        std::filesystem::create_directory(std::filesystem::path(XFile_RQB::ToNativePath(
                                              XFile_RQB::RemoveTrailingBackslash(folder))),
                                          error);
        if (!FolderExists(folder)) {
            platform::UserMessage message;
            message.text = "Impossible to create ini file";
            ShowMessage(message);
        }
    };
    const std::string first = gps::manager::GpsSettingsFolderStart(parent);
    if (FolderExists(first)) {
        m_iniFolder = first;
        return;
    }
    // A regular file in the containing folder's place counts here too: the creation then fails and
    // the user is told, with no fallback to the program folder.
    if (AnythingAt(ParentOf(first))) {
        m_iniFolder = first;
        makeOrTell(first);
        return;
    }
    m_iniFolder = gps::manager::GpsSettingsFolderStart(program);
    // If the containing folder is absent as well, nothing is made and no message appears, but the
    // path is kept.
    if (!FolderExists(m_iniFolder) && AnythingAt(ParentOf(m_iniFolder))) {
        makeOrTell(m_iniFolder);
    }
}

void CGPSManagerGlobal::ReadSettings() {
    std::string folder;
    std::string name;
    const std::string appIni = GetAppIniPath();
    SplitIniPath(appIni, folder, name);
    // The value starts as the default, so an empty INI path gives the default without a read.
    const auto readApp = [&](const char* section, const char* key, const char* defaultValue) {
        std::string value = defaultValue;
        if (!appIni.empty()) {
            ReadGpsManagerSetting(folder, name, section, key, defaultValue, value);
        }
        return value;
    };
    // This runs inside the constructor, before a dialog can be linked, so no refresh is asked for.
    SetMeasureSystem(ModeOfText(readApp(kGlobalSection, kMeasureSystemKey, "1")), false);
    // Text that does not scan as a number gives column 0.
    const auto column = [](const std::string& text) {
        std::int32_t value = 0;
        return platform::ScanInt(text, value) ? value : 0;
    };
    m_gridSort.testColumn = column(readApp(kTestSortSection, kSortColumnKey, "0"));
    m_gridSort.testDescending = readApp(kTestSortSection, kSortInvertKey, "0") == "1";
    m_gridSort.trackColumn = column(readApp(kTrackSortSection, kSortColumnKey, "0"));
    m_gridSort.trackDescending = readApp(kTrackSortSection, kSortInvertKey, "0") == "1";

    std::string filter = "0";
    if (!m_iniFolder.empty()) {
        ReadGpsManagerSetting(m_iniFolder, std::string(gps::manager::kFilterSettingsFileName),
                              kFilterGlobalSection, kFilterSwitchKey, "0", filter);
    }
    // Only the exact text "1" switches the filter on. Without an INI folder the "0" above decides,
    // so the filter ends off despite the member's initial value of 1.
    m_filterOn = filter == "1" ? 1 : 0;
    // Without an INI folder nothing is read and the lists take their defaults.
    LoadNationList(m_iniFolder, m_allNations);
    LoadSelectedNations(m_iniFolder, m_selectedNations);
    // Only the two selected lists are sorted here; the full lists keep the order their loaders
    // give.
    SortStringList(m_selectedNations, false);
    LoadTrackTypeList(m_iniFolder, m_allTrackTypes);
    LoadSelectedTrackTypes(m_iniFolder, m_selectedTrackTypes);
    SortStringList(m_selectedTrackTypes, false);
}

void CGPSManagerGlobal::SetMeasureSystem(GpsCoordinateMode mode, bool refresh) {
    // Stored before the refresh, so a dialog that asks back for the mode gets the new one.
    m_coordinateMode = mode;
    if (refresh) {
        RefreshSplitDialog(kGpsRefreshMeasureSystem);
    }
}

// The preferences are read at each call, so a change of units shows in the next text formatted.
// The pointer is not owned and must stay valid as long as this object.
GpsUnitSystem CGPSManagerGlobal::GetUnitSystem() const {
    const CUnitPreferences* units = m_context.unitPreferences;
    return units != nullptr && units->m_imperial != 0 ? GpsUnitSystem::Imperial
                                                      : GpsUnitSystem::Metric;
}

void CGPSManagerGlobal::SetLapSplitter(std::unique_ptr<CGPSLapSplitter> splitter) {
    m_lapSplitter = std::move(splitter);
}

bool CGPSManagerGlobal::NeedsLapDetection() const {
    // The null test has to stay ahead of GetFirstLineChanged; without a splitter the answer is
    // simply false.
    return m_splitterEnabled != 0 && m_lapSplitter != nullptr &&
           m_lapSplitter->GetFirstLineChanged();
}

std::string CGPSManagerGlobal::GetCurrentTrackName() const {
    return m_lapSplitter != nullptr ? m_lapSplitter->GetText(1) : std::string();
}

void CGPSManagerGlobal::ShowMessage(const platform::UserMessage& message) const {
    if (m_context.showMessage) {
        m_context.showMessage(message);
    }
}

void CGPSManagerGlobal::CreateManagerDoc(platform::WindowHandle owner) {
    if (owner == platform::WindowHandle::None) {
        return;
    }
    // The old document is freed before the factory runs, so the two never exist together. Pointers
    // taken earlier from GetManagerDoc are invalid from here on, and without a factory the
    // document stays null.
    m_document.reset();
    if (const GpsManagerDocFactory& factory = DocFactory(); factory) {
        m_document = factory(owner);
    }
}

void CGPSManagerGlobal::RefreshSplitDialog(int flags) const {
    if (m_splitDialog != nullptr) {
        m_splitDialog->RefreshFromGpsManager(flags);
    }
}

bool CGPSManagerGlobal::SaveFilterSetting() const {
    if (m_iniFolder.empty()) {
        return false;
    }
    // One new file, renamed over the old one: no stale numbered key survives, and a crash
    // leaves either file whole.
    platform::IniDocument document;
    // ReadSettings compares with exactly "1", so the switch is written as "1" or "0" and not as
    // the raw number.
    document.Set(kFilterGlobalSection, kFilterSwitchKey, m_filterOn != 0 ? "1" : "0");
    WriteIniList(document, m_allNations, kNationSection, kNationPrefix);
    WriteIniList(document, m_allTrackTypes, kTrackTypeSection, kTrackTypePrefix);
    WriteIniList(document, m_selectedNations, kSelectedNationSection, kSelectedNationPrefix);
    WriteIniList(document, m_selectedTrackTypes, kSelectedTrackTypeSection,
                 kSelectedTrackTypePrefix);
    // The INI folder already ends in "/", so the file name is just appended.
    return document.Save(m_iniFolder + std::string(gps::manager::kFilterSettingsFileName));
}

bool CGPSManagerGlobal::SaveGridSortSettings() const {
    const std::string path = GetAppIniPath();
    if (path.empty()) {
        return false;
    }
    std::string folder;
    std::string name;
    SplitIniPath(path, folder, name);
    bool written = true;
    const auto write = [&](const char* section, int column, bool descending) {
        // The write stands left of the && so that it runs even after an earlier failure. If the
        // first of the four fails, the other three are still tried and the result is false.
        written = WriteGpsManagerSetting(folder, name, section, kSortColumnKey,
                                         platform::FormatC("%d", column)) &&
                  written;
        written =
            WriteGpsManagerSetting(folder, name, section, kSortInvertKey, descending ? "1" : "0") &&
            written;
    };
    write(kTestSortSection, m_gridSort.testColumn, m_gridSort.testDescending);
    write(kTrackSortSection, m_gridSort.trackColumn, m_gridSort.trackDescending);
    return written;
}

std::string CGPSManagerGlobal::GetAppIniPath() const {
    const std::string& name = m_context.iniFileName;
    // Even an absolute INI name gives an empty path when there is no program folder, which callers
    // take as "no settings".
    if (name.empty() || m_context.programFolder.empty()) {
        return {};
    }
    if (name.front() == '/') {
        return name;
    }
    return XFile_RQB::AddTrailingBackslash(m_context.programFolder) + name;
}

// The first answer is cached, so a COMMON folder that appears beside the program later is not
// noticed by this object. The program folder's COMMON is returned without checking that it exists.
const std::string& CGPSManagerGlobal::GetCommonFolder() {
    if (m_commonFolder.empty() && !m_context.programFolder.empty()) {
        const std::string program = XFile_RQB::AddTrailingBackslash(m_context.programFolder);
        const std::string parent = ParentOf(program);
        // For program folder "/opt/app/" this tries "/opt/COMMON/" and otherwise takes
        // "/opt/app/COMMON/".
        if (!parent.empty() && FolderExists(parent + "COMMON/")) {
            m_commonFolder = parent + "COMMON/";
        } else {
            m_commonFolder = program + "COMMON/";
        }
    }
    return m_commonFolder;
}

std::string CGPSManagerGlobal::CommonSubfolder(const std::string& name) {
    const std::string& common = GetCommonFolder();
    if (common.empty()) {
        return {};
    }
    const std::string folder = common + name + "/";
    // Checked on each call, so a folder deleted in the meantime is made again.
    if (!FolderExists(folder)) {
        // A folder that cannot be made leaves the look-ups in it finding nothing.
        (void)XFile_RQB::CreateFolderPath(folder);
    }
    return folder;
}

std::string CGPSManagerGlobal::GetTracksFolder() {
    return CommonSubfolder("tracks");
}

std::string CGPSManagerGlobal::GetTrackFolder() {
    // A different folder from "tracks" even on file systems that ignore case, since the names
    // differ by a letter.
    return CommonSubfolder("TRACK");
}

std::string CGPSManagerGlobal::GetLogFilePath() const {
    if (m_context.programFolder.empty()) {
        return {};
    }
    return XFile_RQB::AddTrailingBackslash(m_context.programFolder) + kLogFileName;
}

bool CGPSManagerGlobal::SaveMpkRecords(std::string& error) const {
    CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
    // Without a cache nothing reaches the database, and error gets the general failure text.
    if (cache == nullptr) {
        error = kSaveFailed;
        return false;
    }
    return cache->SaveToDatabase(error);
}

GpsPointValues CGPSManagerGlobal::GetCurrentPointAs(int representation) const {
    switch (representation) {
    case kGpsPointEcef:
        return {m_currentPoint.x, m_currentPoint.y, m_currentPoint.z};
    // Degrees and DMS share the same numbers; they differ only in how FormatPointText prints them.
    case kGpsPointDegrees:
    case kGpsPointDms:
        return Geodetic(m_currentPoint);
    case kGpsPointLocal: {
        // The point's own latitude and longitude set the local axes, and its whole ECEF vector is
        // passed in; no other point is subtracted here.
        const GpsPointValues at = Geodetic(m_currentPoint);
        SXYZ enu;
        (void)EcefToEnu(at[0], at[1], m_currentPoint, enu);
        return {enu.x, enu.y, enu.z};
    }
    default:
        return {0.0, 0.0, 0.0};
    }
}

// Turns the offset into ECEF axes at the current point and adds it to that point. With the current
// point at (6378137, 0, 0), on the equator at longitude 0, an offset of 10 m east becomes (0, 10,
// 0) and the result (6378137, 10, 0). Only offsets are stored, so moving the current point also
// moves the cursor and display points on the earth.
GpsPointValues CGPSManagerGlobal::LocalPointAs(const SXYZ& offset, int representation) const {
    if (representation == kGpsPointLocal) {
        return {offset.x, offset.y, offset.z};
    }
    // Relies on the ECEF, degrees and DMS constants being the consecutive numbers 0 to 2.
    if (representation < kGpsPointEcef || representation > kGpsPointDms) {
        return {0.0, 0.0, 0.0};
    }
    const GpsPointValues at = Geodetic(m_currentPoint);
    SXYZ rotated;
    (void)EnuToEcef(at[0], at[1], offset, rotated);
    SXYZ ecef = m_currentPoint;
    ecef.Add(rotated);
    if (representation == kGpsPointEcef) {
        return {ecef.x, ecef.y, ecef.z};
    }
    return Geodetic(ecef);
}

GpsPointValues CGPSManagerGlobal::GetCursorPointAs(int representation) const {
    return LocalPointAs(m_cursorPoint, representation);
}

GpsPointValues CGPSManagerGlobal::GetDisplayPointAs(int representation) const {
    return LocalPointAs(m_displayPoint, representation);
}

bool CGPSManagerGlobal::GetLinePointEcef(int lineIndex, std::string& error, double& x, double& y,
                                         double& z) const {
    if (lineIndex < 0 || lineIndex >= kGpsLineSlots) {
        error = WithNumber(
            ManagerText("index of line %d not valid.", "ID_MSGAPP_010034_INDEX_NOT_VALID"),
            lineIndex);
        return false;
    }
    const GpsPointValues ecef = GetCursorPointAs(kGpsPointEcef);
    // All three axes must be small together: a real point on the equator at longitude 0 has y and
    // z of 0 but an x of more than 6,000 km.
    if (std::fabs(ecef[0]) < kUnsetPointM && std::fabs(ecef[1]) < kUnsetPointM &&
        std::fabs(ecef[2]) < kUnsetPointM) {
        error = ManagerText("not valid point in map.", "ID_MSGAPP_010033_NOT_VALID_POINT_IN_MAP");
        return false;
    }
    // Metres become centimetres, so 4500000.25 gives 450000025. The outputs are assigned only
    // after both checks have passed.
    x = ecef[0] * 100.0;
    y = ecef[1] * 100.0;
    z = ecef[2] * 100.0;
    return true;
}

void CGPSManagerGlobal::FormatPointText(int representation, const GpsPointValues& values,
                                        GpsPointTexts& texts, bool withUnits) const {
    const bool imperial = GetUnitSystem() == GpsUnitSystem::Imperial;
    const std::string lengthUnit = withUnits ? (imperial ? " ft" : " m") : "";
    const std::string degreeUnit = withUnits ? kDegreeSuffix : "";
    // For lengths only; latitude and longitude never pass through it.
    const auto length = [imperial](double metres) {
        return imperial ? MetresToFeet(metres) : metres;
    };
    switch (representation) {
    case kGpsPointDms: {
        // Language index 0 passes 0 and any other index 1, so the letter for west follows the
        // language of this manager.
        const int westIsW =
            CGestioneLingue::GetInstance(kWestLetterLanguageType)->GetLanguageIndex() != 0 ? 1 : 0;
        XCoordTerr_RQB dms;
        // The second argument tells latitude (0) from longitude (1).
        texts[0] = dms.FormatDms(values[0], 0, westIsW) + degreeUnit;
        texts[1] = dms.FormatDms(values[1], 1, westIsW) + degreeUnit;
        break;
    }
    case kGpsPointDegrees:
        // Six decimals of a degree resolve about 0.11 m of latitude.
        texts[0] = platform::FormatC("%.6f", values[0]) + degreeUnit;
        texts[1] = platform::FormatC("%.6f", values[1]) + degreeUnit;
        break;
    case kGpsPointEcef:
        texts[0] = platform::FormatC("%.2f", length(values[0])) + lengthUnit;
        texts[1] = platform::FormatC("%.2f", length(values[1])) + lengthUnit;
        break;
    default:
        // Returning instead of breaking also skips the line for the third text below, so all three
        // stay as they were.
        return;
    }
    // The third value is the height, or z in ECEF mode, and is cut to whole units after the
    // conversion: 100 m is 328.08 feet and prints as "328 ft".
    texts[2] = platform::FormatC("%d", IntegerPart(length(values[2]))) + lengthUnit;
}

void CGPSManagerGlobal::GetCursorPointText(GpsPointTexts& texts, bool withUnits) const {
    // The cast works because the coordinate modes carry the same numbers as the point
    // representations 0 to 2.
    const int mode = static_cast<int>(m_coordinateMode);
    FormatPointText(mode, GetCursorPointAs(mode), texts, withUnits);
}

void SetGPSManagerContext(SGpsManagerContext context) {
    Context() = std::move(context);
}

// CreateManagerDoc looks the factory up each time, so it may be registered after the global object
// is built; an existing document is not replaced.
void SetGPSManagerDocFactory(GpsManagerDocFactory factory) {
    DocFactory() = std::move(factory);
}

CGPSManagerGlobal* GetGPSManagerGlobal() {
    std::unique_ptr<CGPSManagerGlobal>& global = Global();
    if (global == nullptr) {
        // The context is copied, so it remains for a later rebuild. The pointer is set only once
        // the constructor has returned, so a showMessage callback run during construction must not
        // call this function.
        global = std::make_unique<CGPSManagerGlobal>(Context());
    }
    return global.get();
}

void DestroyGPSManagerGlobal() {
    // Each step is chosen on its own: a test may replace one and leave the other two real.
    const SGpsManagerReleaseSteps& steps = ReleaseSteps();
    if (steps.database) {
        steps.database();
    } else {
        NS_Db060203::DeleteMpkDatabase();
    }
    if (steps.languages) {
        steps.languages();
    } else {
        CGestioneLingue::DeleteAllInstances();
    }
    if (steps.trackCache) {
        steps.trackCache();
    } else {
        CGestione_MpkData_Base::DeleteMpkDataCache();
    }
    // Pointers handed out by GetGPSManagerGlobal are invalid after this. The context and the
    // factory stay set for the next build.
    Global().reset();
}

// The exchange installs the new steps and keeps the old ones in one go, so nested scopes restore
// correctly when they end in reverse order.
ScopedGpsManagerReleaseSteps::ScopedGpsManagerReleaseSteps(SGpsManagerReleaseSteps steps)
    : m_previous(std::exchange(ReleaseSteps(), std::move(steps))) {}

ScopedGpsManagerReleaseSteps::~ScopedGpsManagerReleaseSteps() {
    ReleaseSteps() = std::move(m_previous);
}

bool ShowTestTrack(const std::string& testPath, int flag, IGPSManagerDoc* document) {
    return document != nullptr && document->LoadTestTrackShown(testPath, flag);
}

// The flag is ignored. With a null document the result is false and error keeps whatever text it
// had.
bool LoadKmlShape(const std::string& name, std::string& error, int /*flag*/,
                  IGPSManagerDoc* document) {
    return document != nullptr &&
           document->LoadTrackShapeShown(name, std::string(gps::manager::kKmlSuffix), error);
}

bool LoadKmbShape(const std::string& name, std::string& error, int /*flag*/,
                  IGPSManagerDoc* document) {
    return document != nullptr &&
           document->LoadTrackShapeShown(name, std::string(gps::manager::kKmbSuffix), error);
}

// Cleans a copy. TrackShapeFileExists builds its path through this function, so a shape file has
// to be saved under the same cleaned name to be found.
std::string ShapeBaseName(const std::string& trackName) {
    std::string name = trackName;
    (void)XFile_RQB::RemoveInvalidFileNameChars(name);
    return name;
}

// Only the ending of shapeFileName counts, not its base name: folder "/t", shape file "old.KML "
// and track "Ring" look for "/t/Ring.kml".
bool TrackShapeFileExists(const std::string& folder, const std::string& shapeFileName,
                          const std::string& trackName) {
    const std::size_t first = shapeFileName.find_first_not_of(" \t");
    // An empty or blank name has no ending to choose by.
    if (first == std::string::npos) {
        return false;
    }
    const std::size_t last = shapeFileName.find_last_not_of(" \t");
    const std::string shape = shapeFileName.substr(first, last - first + 1);
    // Without this check size() - 4 would wrap around for a shorter name and substr would throw. A
    // bare ".kml" is long enough and passes.
    if (shape.size() < 4) {
        return false;
    }
    std::string ending = shape.substr(shape.size() - 4);
    for (char& c : ending) {
        // tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ending != gps::manager::kKmlSuffix && ending != gps::manager::kKmbSuffix) {
        return false;
    }
    return XFile_RQB::PathOfFileExists(XFile_RQB::AddTrailingBackslash(folder) +
                                       ShapeBaseName(trackName) + ending);
}
