// Loading a test into the document: open, GPS, tests-database row, track map, sensor functions,
// measures, automatic lap disabling, the best lap shown and, for the first test, the layout's
// windows.

#include "app/CAnalyzerDoc.h"

#include "channels/CDBSensori.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "data/CTLXImporter.h"
#include "platform/FileIo.h"
#include "platform/TextFill.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr const char* kAppMessages = "APP_MESSAGES";
// These three values mark channels that come from no sensor input. They lie above the input ranges
// and must be tested first, or they would fall into the last range, which takes 96 and up.
constexpr std::uint8_t kOriginCalculated = 0xFF;
constexpr std::uint8_t kOriginImported = 0xFE;
constexpr std::uint8_t kOriginGps = 0xFD;

// The sensors database's tables, in its own numbering.
enum class SensorSource : std::int32_t { Logger = 1, Expansion = 2, Ecu = 3, None = 4 };

// The host's wait cursor for the life of the object.
class ScopedHostWaitCursor {
public:
    explicit ScopedHostWaitCursor(IDocumentHost& host) : m_host(&host) {
        m_host->BeginWaitCursor();
    }
    // End clears the pointer, so an explicit End before a message box and the destructor's own
    // call together end the cursor just once. Copying is disabled for the same reason.
    ~ScopedHostWaitCursor() { End(); }
    ScopedHostWaitCursor(const ScopedHostWaitCursor&) = delete;
    ScopedHostWaitCursor& operator=(const ScopedHostWaitCursor&) = delete;
    void End() {
        if (m_host != nullptr) {
            m_host->EndWaitCursor();
            m_host = nullptr;
        }
    }

private:
    IDocumentHost* m_host;
};

// Device and inode: the same file under another spelling of its path (a link, "./", "//").
struct SFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const SFileIdentity&, const SFileIdentity&) = default;
};

// stat follows symbolic links, so a link and its target give the same identity. A path that can't
// be read gives no identity at all.
std::optional<SFileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return SFileIdentity{st.st_dev, st.st_ino};
}

// The decimals of a "%.Nf" value format; 0 for any other format.
int DecimalsOf(const std::string& format) {
    // "%.2f" gives 2. "%d" has no point and "%.f" has no digits after it, so both leave 0.
    const std::size_t point = format.find('.');
    int decimals = 0;
    if (point != std::string::npos) {
        const char* first = format.data() + point + 1;
        (void)std::from_chars(first, format.data() + format.size(), decimals);
    }
    return decimals;
}

} // namespace

bool CAnalyzerDoc::IsFileAlreadyLoaded(const std::string& path) const {
    const std::optional<SFileIdentity> wanted = IdentityOf(path);
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        const std::string loaded = test->GetFullPath();
        if (loaded == path) {
            return true;
        }
        // The check of wanted is needed because two empty optionals compare equal: without it, two
        // unreadable paths would pass for the same file.
        if (wanted && IdentityOf(loaded) == wanted) {
            return true;
        }
    }
    return false;
}

// The message normally carries the raw text with its key and table. Only when the test adds
// details to the text is it translated here, and the key and table are then left empty.
platform::UserMessage CAnalyzerDoc::TestErrorMessage(int code, const CTLX* test) {
    platform::UserMessage message;
    CTLX::GetErrorMessageTexts(code, message.text, message.key, message.table);
    message.icon = platform::MessageIcon::Warning;
    message.buttons = platform::MessageButtons::Ok;
    if (test != nullptr) {
        const std::string translated = lang::Text(message.text, message.table, message.key);
        std::string text = test->ErrorMessageText(code, translated);
        if (text != translated) {
            // Translated here, so that the file and the reason follow the user's text.
            message = {"", "", std::move(text), message.icon, message.buttons, ""};
        }
    }
    return message;
}

void CAnalyzerDoc::ShowTestError(int code, const CTLX* test) {
    (void)m_host.ShowMessage(TestErrorMessage(code, test));
}

// Returns an opened test owned by the caller, or null once the error has been shown to the user.
std::unique_ptr<CTLX> CAnalyzerDoc::OpenTestForLoad(const std::string& path) {
    auto test =
        std::make_unique<CTLX>(m_app.GetVehicleTypeSetting(), m_app.GetProfile(),
                               m_app.GetUnitsManager(), m_app.GetMathEngine(), GetFreeTestId());
    test->SetApplyFilters(m_app.GetEnableChannelFilters());
    // Loading opens the test's folder: what a save killed half-way left there goes first, so
    // that the copies and conversions of the opening have its room.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    (void)platform::RemoveStaleTemporaryFiles(folder.empty() ? "." : folder);
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, m_app.GetVehicleTypeSetting(), -1) == 0) {
        // A half-read test is dropped unsaved: saving it would write it over the user's file.
        ShowTestError(error, test.get());
        return nullptr;
    }
    // A save over a file that another program replaced meanwhile asks first; Enter keeps it.
    test->SetChangedFileQuestion([this](const std::string& changed) {
        const std::string text = platform::FillPlaceholders(
            lang::Text("%s was changed by another program since it was opened. Overwrite it "
                       "with the changes made here?\n(No keeps the other file beside it under "
                       "a dated name.)",
                       kAppMessages, "MSGAPP_TEST_CHANGED_ON_DISK"),
            {changed});
        return m_host.ShowMessage({"", "", text, platform::MessageIcon::Question,
                                   platform::MessageButtons::YesNoKeeping, ""}) ==
                       platform::MessageAnswer::Yes
                   ? CTLX::ChangedFileAnswer::Overwrite
                   : CTLX::ChangedFileAnswer::KeepOther;
    });
    return test;
}

// Returns 1 when the test was added and 0 when it was already open or couldn't be opened. Once the
// test is appended no later step undoes the load: GPS, track map and sensor functions only add to
// it.
int CAnalyzerDoc::LoadTest(const std::string& path, Notify notify) {
    ScopedHostWaitCursor wait(m_host);
    if (IsFileAlreadyLoaded(path)) {
        std::string text =
            lang::Text("File %s was already opened.", kAppMessages, "ID_MSGAPP_FILE_ALREADYOPEN");
        // The path goes in place of the marker, never into a format.
        if (const std::size_t marker = text.find("%s"); marker != std::string::npos) {
            text.replace(marker, 2, path);
        }
        // The wait cursor ends before the message, because from here on the program waits for the
        // user.
        wait.End();
        (void)m_host.ShowMessage(
            {"", "", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
        return 0;
    }
    std::unique_ptr<CTLX> opened = OpenTestForLoad(path);
    if (!opened) {
        return 0;
    }
    // Ownership passes to the document here, and the plain pointer is used for the remaining
    // steps.
    CTLX* test = AppendLoadedTest(std::move(opened));
    RebuildSegmentList();
    // GPS data is optional: the test loads without it when its step fails.
    LoadTestGps(test);
    const std::optional<std::int32_t> trackCode = ReadTestRowIntoTest(*test);
    m_host.SetTestsLoaded(true);
    wait.End();
    GiveTrackMapToTest(*test, trackCode);
    UpdateAvailableWindowKinds();
    // What the load computes (functions) is made again at every load: it is no user change.
    const std::int32_t modified = test->GetModified();
    AssignSensorFunctions(*test);
    test->SetModified(modified);
    // Must follow AssignSensorFunctions: each measure's key is built from the function and
    // position which that step stores in the channels.
    RegisterMeasures(*test);
    // Runs before the best lap is looked up, so that the lookup works with the final enabled
    // flags.
    DisableNonMarkerLaps(test);
    // Under delta mode ShowLap would only end it and the test would show no segment.
    (void)EndDeltaModeIfOn();
    (void)ShowLap(test, test->FindBestLapIndex(true), Notify::No);
    if (notify == Notify::Yes) {
        SendViewHint(nullptr, ViewHint::TestLoaded, test);
    }
    FinishFirstOrLaterLoad();
    return 1;
}

// Expects the new test to be in the list already, so a size of 1 means it is the first one.
void CAnalyzerDoc::FinishFirstOrLaterLoad() {
    // The plot base is shared by all tests, so a single one without a distance table switches the
    // whole document to time.
    bool allDistance = true;
    for (const std::unique_ptr<CTLX>& loaded : m_tests) {
        allDistance = allDistance && loaded->HasDistanceTable();
    }
    if (!allDistance) {
        SetTimeDistanceMode(data::PlotBase::Time);
    }
    if (m_tests.size() == 1) {
        // This replaces the cursor ShowLap has just set, which for a first segment was 0, with the
        // middle of the view.
        SetCursorFraction(0.5F);
        IProfile* profile = m_app.GetProfile();
        OpenLayoutWindows(profile != nullptr && profile->GetOpenTlxOnlyWithMeasureView() != 0);
    }
    ActivateFirstFrameOfKind(WindowKind::MeasuresGraph);
}

// Gives each channel its function and position, looked up by where the channel comes from. Tests
// whose extension says the functions are already assigned are left alone, so stored assignments
// aren't overwritten.
void CAnalyzerDoc::AssignSensorFunctions(CTLX& test) {
    CTLXMisuraList* channels = test.GetChannelList();
    if (test.GetExtension().GetFunctionsAssigned() != 0 || channels == nullptr) {
        return;
    }
    CDBSensori* sensors = m_app.GetSensorsDatabase();
    const auto model = static_cast<std::int32_t>(test.GetLoggerInfo().GetModelCode());
    const std::vector<TlxChannelRecord>& records = test.GetChannelRecords();
    // Channels and records are matched by index, so only the part present in both lists is
    // handled.
    const int count = std::min(channels->GetCount(), static_cast<int>(records.size()));
    for (int n = 0; n < count; ++n) {
        const TlxChannelRecord& record = records[static_cast<std::size_t>(n)];
        const std::uint8_t origin = record.GetOrigin();
        // Both values stay 0 when no lookup applies, for instance without a sensors database, and
        // are still written to the channel below.
        std::int32_t function = 0;
        std::int32_t position = 0;
        if (origin == kOriginCalculated) {
            (void)CTLX::GetCalcChannelFunctionPosition(record.GetDerivedKind(), function, position);
        } else if (origin == kOriginImported) {
            (void)GetImportChannelFunctionPosition(function, position, record.GetName());
        } else if (origin == kOriginGps) {
            (void)CTLX::GetGpsChannelFunctionPosition(record.GetGpsKind(), function, position);
        } else if (sensors != nullptr) {
            const std::int16_t sensor = record.GetSensorCode();
            // Without a model code the origin can't be tied to a logger input, so the lookup goes
            // by the sensor code alone, with -1 for input and model.
            if (model == 0) {
                sensors->GetChannelSensorFunction(function, position, sensor, "", -1, -1,
                                                  static_cast<std::int32_t>(SensorSource::None));
            } else if (origin < 24) {
                // Origins below 24 are the logger's own inputs and are passed unchanged, and only
                // this lookup depends on the model.
                sensors->GetChannelSensorFunction(function, position, sensor, "", origin, model,
                                                  static_cast<std::int32_t>(SensorSource::Logger));
            } else if (origin < 96) {
                // Expansion inputs are numbered from 32 in the record and from 0 in the database:
                // origin 40 becomes input 8.
                sensors->GetChannelSensorFunction(
                    function, position, sensor, "", static_cast<std::int16_t>(origin - 32), -1,
                    static_cast<std::int32_t>(SensorSource::Expansion));
            } else {
                // The remaining origins count from 96, so origin 100 becomes input 4.
                sensors->GetChannelSensorFunction(function, position, sensor, "",
                                                  static_cast<std::int16_t>(origin - 96), -1,
                                                  static_cast<std::int32_t>(SensorSource::Ecu));
            }
        }
        CTLXMisura* channel = channels->GetAt(n);
        if (channel != nullptr) {
            (void)channel->SetSensorFunction(function);
            (void)channel->SetSensorPosition(position);
        }
    }
}

void CAnalyzerDoc::RegisterMeasures(const CTLX& test) {
    CTLXMisuraList* channels = test.GetChannelList();
    if (channels == nullptr) {
        return;
    }
    const int count =
        std::min(channels->GetCount(), static_cast<int>(test.GetChannelRecords().size()));
    for (int n = 0; n < count; ++n) {
        RegisterMeasure(test, n);
    }
}

// Checks the index and the lists itself, so it can also be called for a single channel, outside
// the loop of RegisterMeasures.
void CAnalyzerDoc::RegisterMeasure(const CTLX& test, int n) {
    IProfile* profile = m_app.GetProfile();
    CTLXMisuraList* channels = test.GetChannelList();
    const std::vector<TlxChannelRecord>& records = test.GetChannelRecords();
    if (profile == nullptr || channels == nullptr || n < 0 || n >= channels->GetCount() ||
        static_cast<std::size_t>(n) >= records.size()) {
        return;
    }
    const CTLXMisura* channel = channels->GetAt(n);
    if (channel == nullptr) {
        return;
    }
    const TlxChannelRecord& record = records[static_cast<std::size_t>(n)];
    // Bit 0x01 goes with the third range value and bit 0x10 with the fourth: 0x11 sets both flags,
    // 0x01 only the first.
    const std::uint32_t flags = record.GetWord42();
    // Channels with the same function and position get the same key, whatever their names.
    const SChiaveBase key{channel->GetSensorFunction(), channel->GetSensorPosition()};
    profile->AddMeasure(channel->GetName(), key, record.GetRangeLow(), record.GetRangeHigh(),
                        DecimalsOf(channel->GetValueFormat()), (flags & 0x01U) != 0,
                        record.GetRange3(), (flags & 0x10U) != 0, record.GetRange4(),
                        channel->GetUnitText(), false);
}

// Applies only when the user's setting asks for it. The laps to disable are those the test doesn't
// report as complete.
void CAnalyzerDoc::DisableNonMarkerLaps(CTLX* test) {
    if (test == nullptr || !m_app.GetDisableNotMarkerLaps()) {
        return;
    }
    const int laps = static_cast<int>(test->GetLapRecords().size());
    std::vector<int> notFromMarker;
    for (int lap = 0; lap < laps; ++lap) {
        if (!test->IsLapComplete(lap)) {
            notFromMarker.push_back(lap);
        }
    }
    // One pass: the last enabled lap stays enabled.
    (void)test->DisableLaps(notFromMarker);
}
