// The document's track map: loading and unloading the one map, its name in the tests database,
// the map-creation and map-manager dialogs, the window kinds the loaded tests allow, the 3D
// colour channel's value and the segments' histogram mode.

#include "app/CAnalyzerDoc.h"

#include "app/IAnalyzerApp.h"
#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/PrintfFormat.h"
#include "platform/ProgramFolder.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDati.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/IRSDb.h"
#include "testdb/TestDbRows.h"
#include "testdb/XRSCodes.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <filesystem>
#include <system_error>

namespace {

// Keeps the tests, the tests database, the axis and the window kinds in agreement with the one
// loaded map. Loading and unloading take the same path: the map manager changes first, the tests
// then receive the new splits, the database name is updated where needed, and the axis extent and
// window kinds follow before the TrackMapChanged hint goes out. The remaining code reads the 3D
// colour channel's value through the layout's GPS window and applies the histogram mode to the
// segments.
constexpr int kMapLoaded = 1;

void GiveTestsMapSplits(const std::vector<std::unique_ptr<CTLX>>& tests, const std::string& base,
                        float length, const std::vector<float>& parts) {
    for (const std::unique_ptr<CTLX>& test : tests) {
        test->SetMapSplits(base, length, parts);
    }
}

} // namespace

// The list is cleared before the map is tested, so without a map the caller gets 0 and no old
// lengths. A part from point 100 to 350 gives 250 times the unit factor. The total comes from the
// map's point count, not from adding up the parts.
float CAnalyzerDoc::GetTrackMapSegmentLengths(std::vector<float>* lengths) const {
    if (lengths != nullptr) {
        lengths->clear();
    }
    if (!m_mapManager->IsValid()) {
        return 0.0F;
    }
    const CUnitPreferences* units = m_app.GetUnitPreferences();
    const float factor = units != nullptr ? units->m_lengthUnitsPerMetre : 1.0F;
    if (lengths != nullptr) {
        for (const CVEKGestioneMappa::SMapSegment& part : m_mapManager->GetSegments()) {
            lengths->push_back(static_cast<float>(static_cast<int>(part.end) - part.start) *
                               factor);
        }
    }
    return static_cast<float>(m_mapManager->GetPointCount()) * factor;
}

// A failed load runs through the same steps as a good one, so tests, axis and views follow
// whatever the map manager now holds. Only kMapLoaded stores the map's name; any other result
// stores an empty name for the track.
int CAnalyzerDoc::LoadTrackMap(const std::string& mapName) {
    const int result = m_mapManager->LoadMap(mapName);
    std::vector<float> parts;
    const float length = GetTrackMapSegmentLengths(&parts);
    GiveTestsMapSplits(m_tests, m_mapManager->GetMapBaseName(), length, parts);
    if (!m_tests.empty()) {
        (void)StoreMapNameInDatabase(result == kMapLoaded ? mapName : std::string(),
                                     m_tests.front().get());
    }
    UpdateAxisExtent();
    UpdateAvailableWindowKinds();
    SendViewHint(nullptr, ViewHint::TrackMapChanged);
    return result;
}

void CAnalyzerDoc::UnloadTrackMap() {
    if (!m_mapManager->IsValid()) {
        return;
    }
    // The path is built before ClearMap, while the manager still knows the map's name.
    const std::filesystem::path path =
        std::filesystem::path(platform::ProgramFolder()) / "TRACKS" / m_mapManager->GetMapName();
    m_mapManager->ClearMap();
    CloseTrackMapFrames();
    GiveTestsMapSplits(m_tests, m_mapManager->GetMapBaseName(), 0.0F, {});
    std::error_code error;
    // Unloading alone keeps the name in the database; it is blanked only when the map file is not
    // found in the folder. The overload with an error code returns false on failure instead of
    // throwing.
    if (!m_tests.empty() && !std::filesystem::exists(path, error)) {
        (void)StoreMapNameInDatabase(std::string(), m_tests.front().get());
    }
    UpdateAxisExtent();
    // With no tests loaded this calls back into UnloadTrackMap, which returns at once because the
    // map has already been cleared.
    UpdateAvailableWindowKinds();
    SendViewHint(nullptr, ViewHint::TrackMapChanged);
}

// Finds the test's row by file name and folder, takes its track code, and gives the map name to
// all rows with that code. The result counts the successful updates: three tests on one track give
// 3. It is 0 when there is no database or the test has no row.
int CAnalyzerDoc::StoreMapNameInDatabase(const std::string& mapName, CTLX* test) {
    IDBFileTLX* database = m_app.GetTestsDatabase();
    IRSDbProve* tests = database != nullptr ? database->GetRSDbProve() : nullptr;
    if (m_tests.empty() || test == nullptr || tests == nullptr) {
        return 0;
    }
    STestRow row;
    row.fileName = test->GetFileName();
    row.folder = test->GetFolderPath();
    if (tests->Query(&row, static_cast<int>(XRSRequest::ByName), nullptr) != 1) {
        return 0;
    }
    STestRow same;
    same.trackCode = row.trackCode;
    int updated = 0;
    int result = tests->Query(&same, static_cast<int>(XRSRequest::ByTrack), nullptr);
    while (result == 1) {
        same.mapName = mapName;
        // Over the current record, so that the walk goes on from it.
        updated += tests->Update(&same, 0) == 1 ? 1 : 0;
        // Goes to the next row even after a failed update, so one refused row does not end the
        // walk.
        result = tests->Query(&same, static_cast<int>(XRSRequest::Next), nullptr);
    }
    return updated;
}

void CAnalyzerDoc::OnNewMap() {
    if (m_tests.empty()) {
        return;
    }
    CTLX* test = m_tests.front().get();
    // Without a layout the dialog gets these value-initialised colours.
    MapCreationColours colours{};
    if (m_layout != nullptr) {
        // Background, straights, corners of either direction, marks: as the map view draws.
        colours = {m_layout->GetColoreMappaSfondoV(), m_layout->GetColoreMappaDrittoV(),
                   m_layout->GetColoreMappaCurva1V(), m_layout->GetColoreMappaCurva2V(),
                   m_layout->GetColoreBeaconV()};
    }
    // The map is made from the first loaded test, with its best lap proposed to the dialog.
    const int lap = test->FindBestLapIndex(true);
    const std::optional<std::string> created =
        RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
            return dialogs.CreateMap(test, lap, std::string(), colours);
        });
    if (created) {
        // A map that does not load leaves the document without one, which the hint shows.
        (void)LoadTrackMap(*created);
    }
}

// True means that the dialog handed back a value. The value itself is not looked at, and the map
// is not loaded again here.
bool CAnalyzerDoc::ModifyTrackMap(const std::string& mapFileName, const MapColours& colours) {
    return RunWithBarToggleBlocked(
               [&](IDocumentDialogs& dialogs) { return dialogs.ModifyMap(mapFileName, colours); })
        .has_value();
}

void CAnalyzerDoc::RunMapManager() {
    RunWithBarToggleBlocked([this](IDocumentDialogs& dialogs) { dialogs.RunMapManager(this); });
}

void CAnalyzerDoc::UpdateAvailableWindowKinds() {
    // All kinds from 1 upwards are withdrawn first and then allowed again by the rules below;
    // entry 0 is left untouched.
    for (int kind = 1; kind < kWindowKindCount; ++kind) {
        m_windowKinds[static_cast<std::size_t>(kind)].available = 0;
    }
    if (m_tests.empty()) {
        UnloadTrackMap();
        return;
    }
    bool channels = true;
    bool distance = true;
    bool gps = true;
    // A feature counts only if every loaded test has it, so a single test without GPS data takes
    // the GPS window away for all.
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        channels = channels && test->HasChannels();
        distance = distance && test->HasDistanceTable();
        gps = gps && test->GetGpsValid() != 0;
    }
    // Set before the return below, so the flag is up to date even when the tests have no channels.
    m_allTestsHaveDistance = distance ? 1 : 0;
    if (!channels) {
        return;
    }
    const auto allow = [this](std::initializer_list<WindowKind> kinds) {
        for (const WindowKind kind : kinds) {
            m_windowKinds[static_cast<std::size_t>(kind)].available = 1;
        }
    };
    using enum WindowKind;
    allow({MeasuresGraph, XYPlot, Histogram, ChannelsReport, LapTimes, Dashboard, Movie, Frequency,
           EngineAnalysis, Carburation, GGAcceleration});
    const VehicleType vehicle = m_app.GetVehicleSettings().type;
    // The vehicle rules add up: a car gets both Suspension and SetupAnalysis, a bike only
    // Suspension.
    if (vehicle == VehicleType::Car || vehicle == VehicleType::Bike) {
        allow({Suspension});
    }
    if (vehicle == VehicleType::Car) {
        allow({SetupAnalysis});
    }
    // These kinds need a valid map as well as distances in all tests, which is why loading and
    // unloading a map both run this method.
    if (distance && m_mapManager->IsValid()) {
        allow({SplitTimes, TrackMap, TrackReport, LapReplay});
    }
    if (distance && gps) {
        allow({GpsData});
    }
    // Runs last, on the complete set of allowed kinds.
    DropKindsWithoutView();
}

// --- 3D colour channel and histogram ------------------------------------------------------------

IMisura* CAnalyzerDoc::Get3DChannelValue(double& value, int testId, std::uint32_t timeMs) const {
    // Null means that the layout, its GPS window, the settings or the channel is absent. A channel
    // returned with the value 0 may also mean that the test was not found or lacks that channel,
    // so the value alone does not show whether data exists.
    value = 0.0;
    IFinestra* window = m_layout != nullptr ? m_layout->GetGPSWindow() : nullptr;
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    IMisura* channel = settings != nullptr ? settings->Get3DChannel() : nullptr;
    if (channel == nullptr) {
        return nullptr;
    }
    if (const CTLX* test = FindTestById(testId)) {
        if (const int n = test->FindChannelByName(channel->GetName()); n >= 0) {
            value = test->GetChannelValueAtTime(n, timeMs);
        }
    }
    return channel;
}

void CAnalyzerDoc::Format3DChannelValue(std::string& text, int testId, std::uint32_t timeMs) const {
    text.clear();
    double value = 0.0;
    const IMisura* channel = Get3DChannelValue(value, testId, timeMs);
    const CTLX* test = channel != nullptr ? FindTestById(testId) : nullptr;
    // Looked up again because Get3DChannelValue returns the channel even if the test lacks it. A
    // result of 0 or more also proves that test and channel are not null for the lines below.
    const int n = test != nullptr ? test->FindChannelByName(channel->GetName()) : -1;
    if (n < 0) {
        return;
    }
    text = platform::FormatDouble(test->GetChannelValueFormat(n), value, "%.2f");
    text.push_back(' ');
    text.append(test->GetChannelUnitText(n));
}

bool CAnalyzerDoc::Get3DChannelValues(int testId, std::span<const std::uint32_t> timesMs,
                                      std::vector<float>& values) const {
    values.clear();
    double unused = 0.0;
    // Called only to find the channel; the value at time 0 is thrown away. The channel's index is
    // then looked up once and used for all times.
    const IMisura* channel = Get3DChannelValue(unused, testId, 0);
    const CTLX* test = channel != nullptr ? FindTestById(testId) : nullptr;
    const int n = test != nullptr ? test->FindChannelByName(channel->GetName()) : -1;
    if (n < 0) {
        return false;
    }
    // On success values has one entry for each time, in the same order. On failure it stays empty
    // and the method returns false.
    values.resize(timesMs.size());
    for (std::size_t i = 0; i < timesMs.size(); ++i) {
        values[i] = test->GetChannelValueAtTime(n, timesMs[i]);
    }
    return true;
}

// The mode is static, shared by all segments, and has to be set before the loop so that the
// rebuilt lines already follow it.
void CAnalyzerDoc::ApplyHistogramMode(int mode) {
    CTLXTratto::SetHistogramMode(mode);
    for (CTLXTratto* segment : GetPlotState().ShownSegments) {
        segment->BuildTraguardi(true);
    }
}
