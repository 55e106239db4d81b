// The profile file: reading and writing "Analysis.xml" in its element order, the pending import
// and the export. The file's bytes are Windows-1252 under an "ISO-8859-1" declaration, every
// line ends in CR CR LF, as the Windows program wrote them.

#include "base/IMarkup.h"
#include "channels/CUnitPreferences.h"
#include "channels/CVehicleTypeSetting.h"
#include "platform/FileIo.h"
#include "platform/TextEncoding.h"
#include "profile/CProfile.h"
#include "profile/ProfileKeys.h"

#include <ctime>
#include <memory>
#include <sys/stat.h>

namespace kp = profile::keys::profile;

namespace {

// The two bar names are spelled out here and not in ProfileKeys.h. ReadBars and WriteBars share
// them, so a change affects both directions, and bars saved under the old name would no longer be
// found.
constexpr const char* kBarra = "BARRA";
constexpr const char* kIdBarra = "ID_BARRA";
// The declared encoding and the bytes differ for 0x80 to 0x9F: the euro sign is written as 0x80,
// which is a control character in ISO-8859-1.
constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// The markup takes C strings. A view cut out of a longer text has no zero byte at its end and must
// not be passed here.
const char* Key(std::string_view key) {
    return key.data(); // every key is a literal, so it ends in a zero byte
}

// Either pointer may be null, and each is filled independently of the other.
void Report(std::string* message, int* code, const std::string& text, CProfile::FileError error) {
    if (message != nullptr) {
        *message = text;
    }
    if (code != nullptr) {
        *code = static_cast<int>(error);
    }
}

// Because stat follows symbolic links, a link to a regular file counts and a directory does not. A
// path that cannot be examined counts as absent.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The path without its last three characters ("xml"), or empty for a shorter path.
std::string Stem(const std::string& path) {
    // The dot stays: "Analysis.xml" has 12 characters and gives "Analysis.", to which the callers
    // append their suffix. The last three characters are not compared with "xml", and a path of
    // exactly three characters gives an empty stem too.
    return path.size() >= 3 ? path.substr(0, path.size() - 3) : std::string();
}

// Gives local time to the second, such as "20240131_094502". Two calls within one second give the
// same stamp, and so the same file name.
std::string LocalTimeStamp(const std::function<std::time_t()>& clock) {
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    (void)localtime_r(&now, &local);
    // A stamp with a four-digit year needs 15 characters and the zero byte. If strftime cannot fit
    // its text it returns 0, and the buffer's content is then undefined, hence the empty text.
    char text[32];
    return std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local) > 0 ? text : "";
}

// One UTF-8 sequence decoded; advances i. Invalid bytes give U+FFFD.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    // Plain char may be signed; without the cast a byte such as 0xE2 would be negative and fail
    // the comparisons below.
    const auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many bytes follow: 0xE2 lies between 0xE0 and 0xF0, so two more
    // belong to it.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // Keeps the payload bits of the lead byte. For the euro sign, E2 82 AC, this gives 2; the loop
    // then makes 0x82 and finally 0x20AC.
    char32_t cp = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : extra == 1 ? b & 0x1Fu : b;
    // A continuation byte without a lead byte. One byte has been consumed, so the caller still
    // moves forward.
    if (b >= 0x80 && extra == 0) {
        return 0xFFFD;
    }
    // The size test stops a sequence cut off at the end of the text from reading past it.
    for (; extra > 0 && i < s.size(); --extra) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

// The formatted UTF-8 document as the file's bytes: Windows-1252 with numeric references for
// what it cannot hold. As the Windows program's text-mode stream did, every LF becomes CR LF:
// a line end (after a tag) was CR LF already and becomes CR CR LF, a line break inside a value
// (LF in memory) becomes CR LF.
std::string FileBytes(const std::string& formatted) {
    std::string out;
    // Room for the added carriage returns, one for every 16 bytes; this is an estimate, and the
    // string still grows when more is needed.
    out.reserve(formatted.size() + formatted.size() / 16);
    // The declaration is put in front here, ahead of the document's own text.
    out += kHeader;
    out += "\r\r\n";
    for (std::size_t i = 0; i < formatted.size();) {
        const char c = formatted[i];
        // The CR is dropped and the LF branch writes the whole line end, looking back at the CR in
        // the input. A CR without an LF after it falls through and is copied as it is.
        if (c == '\r' && i + 1 < formatted.size() && formatted[i + 1] == '\n') {
            ++i; // the LF below writes the pair
            continue;
        }
        if (c == '\n') {
            // After "<A>" the pair CR LF has '>' two places back and becomes CR CR LF. In "one",
            // CR LF, "two" that place holds 'e', so the break becomes CR LF, as a bare LF does.
            // The tests on i come before the look back, so the first characters are never read out
            // of range.
            out += i > 0 && formatted[i - 1] == '\r' && i > 1 && formatted[i - 2] == '>' ? "\r\r\n"
                                                                                         : "\r\n";
            ++i;
            continue;
        }
        // ASCII has the same byte in UTF-8 and in Windows-1252, so tags and escapes already in the
        // text pass unchanged.
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            ++i;
            continue;
        }
        // Moves i past the whole sequence, which is why this branch has no increment of its own.
        const char32_t cp = NextCodePoint(formatted, i);
        const int byte = platform::Cp1252ByteOf(cp);
        // A negative result means Windows-1252 has no byte for the character.
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else {
            // The Greek capital omega, U+03A9, becomes "&#937;", plain ASCII that an XML reader
            // turns back into the character.
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
        }
    }
    return out;
}

void ReadText(IMarkup& markup, std::string& out, std::string_view key, const char* def) {
    markup.GetChildValue(out, Key(key), def);
}

// The variable starts at the fallback, so the result is defined even if the call leaves it alone.
int ReadInt(IMarkup& markup, std::string_view key, int def) {
    int v = def;
    markup.GetChildValue(v, Key(key), def);
    return v;
}

// Flags read any non-zero number as 1.
int ReadFlag(IMarkup& markup, std::string_view key, int def) {
    // So 7 and -1 both give 1, and the options compare cleanly with 0 and 1 after a load.
    return ReadInt(markup, key, def) != 0 ? 1 : 0;
}

// The wrapper refers to v, which therefore has to be a 32-bit unsigned variable. Values above the
// int range keep their bits.
COLORREF ReadUnsigned(IMarkup& markup, std::string_view key, COLORREF def) {
    std::uint32_t v = def;
    markup.GetChildValue(MarkupUInt32Out{v}, Key(key), def);
    return v;
}

} // namespace

// --- load ------------------------------------------------------------------------------------

bool CProfile::Load(const std::string& path, std::string* message, int* code) {
    // Stored before anything can fail, so that a first start without a file still gives Save a
    // target.
    m_filePath = path;
    std::string importFailure;
    // Runs before the read, so an import that succeeds is what gets loaded. Its failure is
    // remembered instead of ending the load: the old profile file is still there to read.
    const bool imported = TakePendingImport(path, importFailure);
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        Report(message, code, "File " + path + " does not exist", FileError::Missing);
        return false;
    }
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    if (doc == nullptr) {
        Report(message, code, "Impossible to read markup", FileError::NoReadDocument);
        return false;
    }
    // Keeping the file matters because the program goes on with the constructed state, and its
    // next Save would otherwise replace the user's data.
    if (!doc->SetDocText(bytes.c_str())) {
        KeepUnreadableFile(path, message, code);
        return false;
    }
    // A null name is passed, so the first element's name is not checked. Entering it makes its
    // children the level that ReadContent searches.
    if (!doc->FindElement(nullptr) || !doc->EnterElement()) {
        Report(message, code, "First element not found", FileError::NoFirstElement);
        return false;
    }
    // From here on the previous measures and layouts are gone, so the checks that can refuse the
    // file all come earlier.
    ReadContent(*doc);
    // True also when no import was pending. After a failed import the method returns false
    // although the existing profile was read in full.
    if (!imported) {
        Report(message, code, importFailure, FileError::CopyFailed);
        return false;
    }
    return true;
}

bool CProfile::TakePendingImport(const std::string& path, std::string& failure) {
    const std::string stem = Stem(path);
    const std::string pending = stem + "ToBeImported";
    // Nothing to do counts as success: without a stem there is no pending name to look for, and
    // without the file nobody asked for an import.
    if (stem.empty() || !IsRegularFile(pending)) {
        return true;
    }
    // For "Analysis.xml" the backup is "Analysis." plus the stamp, and the taken file has the same
    // name with "_imported" after it, so the two belong together by their date.
    const std::string backup = stem + LocalTimeStamp(m_clock);
    const std::string taken = backup + "_imported";
    // Moved aside before anything is taken: a pending file left behind would be taken again at
    // the next start, over everything saved in between.
    platform::WriteFailure moveFailure;
    // When this rename fails nothing has changed yet, so there is nothing to put back.
    if (!platform::RenameFile(pending, taken, true, &moveFailure)) {
        failure = platform::WithWriteFailure("Impossible to rename " + pending + " to " + taken,
                                             moveFailure);
        return false;
    }
    // Without a profile file there is nothing to back up, and the import goes straight on. The
    // chain stops at the first failure, so the profile file is not replaced unless its backup was
    // made.
    if (IsRegularFile(path) && !platform::CopyFileAtomic(path, backup, true)) {
        failure = "Impossible to copy " + path + " to " + backup;
    } else if (!platform::CopyFileAtomic(taken, path, true)) {
        failure = "Impossible to copy " + pending + " to " + path;
    } else {
        // The taken file stays under its dated name as a record of what was imported.
        return true;
    }
    // Nothing was taken: the file waits for the next start again.
    (void)platform::RenameFile(taken, pending, true);
    return false;
}

void CProfile::KeepUnreadableFile(const std::string& path, std::string* message, int* code) {
    // Gives a name such as "Analysis.20240131_094502_unreadable". The file is copied and not
    // moved, so the original stays in place until a Save replaces it.
    const std::string copy = Stem(path) + LocalTimeStamp(m_clock) + "_unreadable";
    if (Stem(path).empty() || !platform::CopyFileAtomic(path, copy, true)) {
        // Save compares its target with this text and refuses a match. Other paths can still be
        // written, so the user can keep the work under another name.
        m_protectedPath = path;
        Report(message, code, "File " + path + " cannot be read and could not be kept aside",
               FileError::Unreadable);
        return;
    }
    // The path is not protected in this case, because the copy holds the old content and a Save
    // may replace the original.
    Report(message, code, "File " + path + " cannot be read; it was kept as " + copy,
           FileError::Unreadable);
}

void CProfile::DestroyMeasures() {
    // The bare pointers go before their owner, so neither list points at a destroyed measure at
    // any moment.
    m_active.clear();
    m_measureByName.clear();
    m_measures.clear();
}

void CProfile::DestroyLayouts() {
    // Cleared first, so that code reached while the layouts are being destroyed does not find one
    // of them as the current layout.
    m_currentLayout = nullptr;
    m_layouts.clear();
}

// Measures come before layouts because the layout and window records look their measures up by
// name. WriteContent uses the same order, and the two have to stay in step.
void CProfile::ReadContent(IMarkup& markup) {
    ReadMeasures(markup);
    ReadLayouts(markup);
    ReadBars(markup);
    ReadOptions(markup);
    ReadLists(markup);
}

void CProfile::ReadMeasures(IMarkup& markup) {
    DestroyMeasures();
    // Each element entered has to be left again at the end of the round; otherwise the next search
    // would run among its children and not among its siblings.
    while (markup.FindElement(Key(kp::kMeasure)) && markup.EnterElement()) {
        std::string name;
        // A measure without a name gets the unknown-channel name, so several nameless ones end up
        // in one measure.
        ReadText(markup, name, kp::kMeasureName, Key(kp::kUnknownChannel));
        // The cast down is valid because the profile's measures are owned as CMisura objects.
        CMisura* measure = static_cast<CMisura*>(FindMeasure(name));
        // Has to be taken before MakeMeasure, as the pointer is not null in either case after it.
        const bool known = measure != nullptr;
        if (!known) {
            measure = MakeMeasure(name);
        }
        std::vector<SChiaveBase> keys;
        while (markup.FindElement(Key(kp::kKeys)) && markup.EnterElement()) {
            SChiaveBase key;
            key.m_function = ReadInt(markup, kp::kFunction, 0);
            key.m_position = ReadInt(markup, kp::kPosition, 0);
            (void)markup.LeaveElement();
            // The keys are gathered first and added after the loop; missing numbers count as 0.
            keys.push_back(key);
        }
        // A new measure keeps the file's order (AddKey would put each key first, so two keys
        // would swap at every load); keys added to a known measure go through AddKey.
        for (const SChiaveBase& key : keys) {
            if (known) {
                measure->AddKey(key);
            } else {
                measure->AppendKeyAsRead(key);
            }
        }
        // Thresholds follow the keys, in the order in which WriteMeasures puts them.
        measure->ReadThresholds(markup);
        (void)markup.LeaveElement();
    }
}

void CProfile::ReadLayouts(IMarkup& markup) {
    DestroyLayouts();
    CLayout* used = nullptr;
    while (markup.FindElement(Key(kp::kLayout)) && markup.EnterElement()) {
        // A new layout starts with records for the measures that exist, so ReadMeasures has to
        // have run.
        CLayout* layout = AddLayout(nullptr);
        // Without an object to fill, reading stops and the layouts already read are kept. The
        // element is left first, so that bars and options are searched at the right level.
        if (layout == nullptr) {
            (void)markup.LeaveElement();
            break;
        }
        bool isUsed = false;
        layout->Load(markup, isUsed);
        // Needs the windows that the layout's Load has just made.
        ReadLayoutMeasureElements(markup, *layout);
        // If several layouts carry the mark, the last one in the file wins.
        if (isUsed) {
            used = layout;
        }
        (void)markup.LeaveElement();
    }
    // A file without layouts still gives one, so the program has a layout to show.
    if (m_layouts.empty()) {
        (void)AddLayout(nullptr);
    }
    // Without a mark the first layout in the file becomes the current one.
    m_currentLayout = used != nullptr ? used : m_layouts.front().get();
}

void CProfile::ReadLayoutMeasureElements(IMarkup& markup, CLayout& layout) {
    while (markup.FindElement(Key(kp::kMeasureAttributes)) && markup.EnterElement()) {
        std::string name;
        ReadText(markup, name, kp::kMeasureName, "");
        // A record whose name matches no measure is skipped, but its element is still left so the
        // loop can go on.
        if (CMisura* m = static_cast<CMisura*>(FindMeasure(name))) {
            m->ReadLayoutAttributes(markup, &layout);
        }
        (void)markup.LeaveElement();
    }
    // The window records follow the layout records of the same layout, as WriteLayouts puts them.
    while (markup.FindElement(Key(kp::kMeasureAttributesWindow)) && markup.EnterElement()) {
        const int index = ReadInt(markup, kp::kWindowIndex, -1);
        std::string name;
        ReadText(markup, name, kp::kMeasureName, "");
        IFinestra* window = layout.FindWindowByIndex(index);
        CMisura* m = static_cast<CMisura*>(FindMeasure(name));
        // Both have to be found; a record for a window or measure that no longer exists is dropped
        // without a report.
        if (window != nullptr && m != nullptr) {
            m->ReadWindowAttributes(markup, window);
        }
        (void)markup.LeaveElement();
        // Runs after every record of a known window, so the limit on own scales holds while the
        // window fills up. With 3 windows and 50 measures that makes 150 calls for one layout.
        if (window != nullptr) {
            BalanceOwnScales(window);
        }
    }
}

void CProfile::ReadBars(IMarkup& markup) {
    while (markup.FindElement(kBarra) && markup.EnterElement()) {
        // A bar without an id is taken as bar 0.
        const int id = ReadInt(markup, kIdBarra, 0);
        Barra b;
        b.m_dimHorzCX = ReadInt(markup, kp::kDimHorzCX, 236);
        b.m_dimHorzCY = ReadInt(markup, kp::kDimHorzCY, 200);
        b.m_dimVertCX = ReadInt(markup, kp::kDimVertCX, 255);
        b.m_dimVertCY = ReadInt(markup, kp::kDimVertCY, 200);
        b.m_dimFloatCX = ReadInt(markup, kp::kDimFloatCX, 200);
        b.m_dimFloatCY = ReadInt(markup, kp::kDimFloatCY, 200);
        // When an id occurs twice, the later element replaces all six sizes of the earlier one.
        m_bars[id] = b;
        (void)markup.LeaveElement();
    }
}

// The options are direct children of the first element, with no container around them. They are
// read in the order in which WriteOptions writes them.
void CProfile::ReadOptions(IMarkup& markup) {
    m_algoritmoMappa = ReadInt(markup, kp::kAlgoritmoMappa, 0);
    ReadText(markup, m_teamLogo, kp::kTeamLogo, "");
    ReadText(markup, m_teamInfo, kp::kTeamInfo, "");
    ReadText(markup, m_teamName, kp::kTeamName, "");
    ReadVehicleAndUnits(markup);
    // Read as flags and so held as 0 or 1. The numbers further down go through ReadInt, because -1
    // and larger values have to survive.
    m_multiView = ReadFlag(markup, kp::kMultiView, 0);
    m_disableNotMarker = ReadFlag(markup, kp::kDisableNotMarker, 0);
    m_enableFilters = ReadFlag(markup, kp::kEnableFilters, 1);
    m_showMainMeasuresListGroupedByTLX = ReadFlag(markup, kp::kShowMainMeasuresListGroupedByTLX, 1);
    m_loadAllNewTlxDoubleClicked = ReadFlag(markup, kp::kLoadAllNewTlxDoubleClicked, 0);
    m_openTlxOnlyWithMeasureView = ReadFlag(markup, kp::kOpenTlxOnlyWithMeasureView, 1);
    m_showSettingModality = ReadInt(markup, kp::kEShowSettingModality, 0);
    m_excelSeparaFrazionari = ReadInt(markup, kp::kExcelSeparaFrazionari, -1);
    m_excelCompatibility = ReadInt(markup, kp::kExcelCompatibility, -1);
    // 20480 is 0x5000 and 16711680 is 0xFF0000, the same colours as the initial values of the
    // members.
    m_coloreLapReplay1 = ReadUnsigned(markup, kp::kColoreLapReplay1, 20480u);
    m_coloreLapReplay2 = ReadUnsigned(markup, kp::kColoreLapReplay2, 16711680u);
    // A missing name becomes the unknown channel, the same fallback as for a measure without a
    // name.
    const char* unknown = Key(kp::kUnknownChannel);
    ReadText(markup, m_cboMis1LapReplay, kp::kCboMis1LapReplay, unknown);
    ReadText(markup, m_cboMis2LapReplay, kp::kCboMis2LapReplay, unknown);
    ReadText(markup, m_cboMis3LapReplay, kp::kCboMis3LapReplay, unknown);
    ReadText(markup, m_cboMis4LapReplay, kp::kCboMis4LapReplay, unknown);
    ReadText(markup, m_folderNetKarFiles, kp::kFolderNetKarFiles, "");
    ReadText(markup, m_folderLastImport, kp::kFolderLastImport, "");
    ReadText(markup, m_folderLastExport, kp::kFolderLastExport, "");
    ReadText(markup, m_folderLastExportProfiles, kp::kFolderLastExportProfiles, "");
    m_radioChannelsOrderApplyView = ReadInt(markup, kp::kRadioChannelsOrderApplyView, 0);
    ReadText(markup, m_stringaFiltri, kp::kStringaFiltri, "");
    m_usaCriteriSelezione = ReadFlag(markup, kp::kUsaCriteriSelezione, 0);
    m_mostraSoloAbilitati = ReadFlag(markup, kp::kMostraSoloAbilitati, 0);
}

void CProfile::ReadVehicleAndUnits(IMarkup& markup) {
    // Every value is read before either object is tested, so the same elements are read whether or
    // not the objects were given.
    const int splash = ReadInt(markup, kp::kShowSplashScreen, 1);
    const int type = ReadInt(markup, kp::kTipoVeicolo, 1);
    constexpr std::string_view kVariants[] = {kp::kKart, kp::kAuto, kp::kBike, kp::kBoat,
                                              kp::kDrag};
    // Belongs to kVariants place by place: the fourth, the boat, falls back to 0 and the others to
    // 1.
    constexpr int kVariantDefaults[] = {1, 1, 1, 0, 1};
    int variants[5];
    for (int i = 0; i < 5; ++i) {
        variants[i] = ReadInt(markup, kVariants[i], kVariantDefaults[i]);
    }
    const int fahrenheit = ReadInt(markup, kp::kUnitaMisuraT, 0);
    const int imperial = ReadInt(markup, kp::kUnitaMisuraV, 0);
    const int psi = ReadInt(markup, kp::kUnitaMisuraP, 0);
    if (m_vehicleType != nullptr) {
        m_vehicleType->SetShowSplash(static_cast<std::uint8_t>(splash));
        m_vehicleType->SetType(type);
        // The index is the vehicle type's number from 0 to 4. WriteOptions has its own copy of the
        // name list in the same order, and swapping names in one alone would exchange the variants
        // at the next load.
        for (int i = 0; i < 5; ++i) {
            (void)m_vehicleType->SetVariantOfType(i, variants[i]);
        }
    }
    if (m_unitPreferences != nullptr) {
        m_unitPreferences->SetFahrenheit(fahrenheit);
        m_unitPreferences->SetImperial(imperial);
        m_unitPreferences->SetPsi(psi);
    }
}

namespace {

// The nine lists' (container, item) names, in file order.
constexpr std::pair<std::string_view, std::string_view> kLists[] = {
    {kp::kElencoCriteriTestType, kp::kCriterioTestType},
    {kp::kElencoCriteriVehicle, kp::kCriterioVehicle},
    {kp::kElencoCriteriDriver, kp::kCriterioDriver},
    {kp::kElencoCriteriChampionship, kp::kCriterioChampionship},
    {kp::kElencoCriteriTrack, kp::kCriterioTrack},
    {kp::kElencoLarghezzaColonneTLX, kp::kLarghezzaColonneTLX},
    {kp::kElencoOrdineColonneTLX, kp::kOrdineColonneTLX},
    {kp::kElencoLarghezzaColonneDB, kp::kLarghezzaColonneDB},
    {kp::kElencoOrdineColonneDB, kp::kOrdineColonneDB},
};

} // namespace

void CProfile::ReadLists(IMarkup& markup) {
    // Goes place by place with kLists: entry i is filled from name pair i. A new list needs an
    // entry at the same place in both arrays and in WriteLists.
    std::vector<std::int32_t>* lists[] = {
        &m_criteriTestType,     &m_criteriVehicle,     &m_criteriDriver,
        &m_criteriChampionship, &m_criteriTrack,       &m_larghezzaColonneTLX,
        &m_ordineColonneTLX,    &m_larghezzaColonneDB, &m_ordineColonneDB};
    for (std::size_t i = 0; i < std::size(kLists); ++i) {
        // Cleared even when the file has no such element, so nothing of an earlier list remains.
        lists[i]->clear();
        // Each value has a container element of its own: a list of three numbers is three
        // containers with one item each.
        while (markup.FindElement(Key(kLists[i].first)) && markup.EnterElement()) {
            const int value = ReadInt(markup, kLists[i].second, -1);
            (void)markup.LeaveElement();
            // The fallback for a missing item is -1, so a stored -1 is dropped as well: 120, -1,
            // 80 comes back as 120, 80.
            if (value != -1) {
                lists[i]->push_back(value);
            }
        }
    }
}

// --- save ------------------------------------------------------------------------------------

bool CProfile::Save(const std::string& path, std::string* message, int* code) {
    // The protection test below uses the resolved target, so leaving the path empty does not get
    // around it.
    const std::string target = path.empty() ? m_filePath : path;
    if (target.empty() || (!m_protectedPath.empty() && target == m_protectedPath)) {
        Report(message, code, "Impossible to write file " + target, FileError::WriteFailed);
        return false;
    }
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    // The entered "Status" element is the one the whole content goes into. Load does not look at
    // this name.
    if (doc == nullptr || !doc->AddElement("Status", nullptr) || !doc->EnterElement()) {
        Report(message, code, "Impossible to create markup for write", FileError::NoWriteDocument);
        return false;
    }
    WriteContent(*doc);
    std::string formatted;
    doc->FormatDocText(formatted);
    platform::WriteFailure failure;
    // The complete text is built before the write begins, so a problem in producing it cannot
    // leave half a file.
    if (!platform::WriteFileAtomic(target, FileBytes(formatted), true, &failure)) {
        Report(message, code, "Impossible to write file " + target + ": " + failure.Reason(),
               FileError::WriteFailed);
        return false;
    }
    return true;
}

// Each writer puts its elements where the reader of the same name looks for them; a new part needs
// its place in both lists.
void CProfile::WriteContent(IMarkup& markup) {
    WriteMeasures(markup);
    WriteLayouts(markup);
    WriteBars(markup);
    WriteOptions(markup);
    WriteLists(markup);
}

void CProfile::WriteMeasures(IMarkup& markup) const {
    // The measures' order and their key order are written as they are in memory. ReadMeasures
    // appends them in the same order, so saving and loading does not reorder them.
    for (const auto& m : m_measures) {
        (void)markup.AddElement(Key(kp::kMeasure), nullptr);
        (void)markup.EnterElement();
        (void)markup.SetChildValue(Key(kp::kMeasureName), m->GetName());
        std::vector<SChiaveBase> keys;
        m->GetKeys(keys);
        for (const SChiaveBase& key : keys) {
            (void)markup.AddElement(Key(kp::kKeys), nullptr);
            (void)markup.EnterElement();
            (void)markup.SetChildValue(Key(kp::kFunction), key.m_function);
            (void)markup.SetChildValue(Key(kp::kPosition), key.m_position);
            (void)markup.LeaveElement();
        }
        m->WriteThresholds(markup);
        (void)markup.LeaveElement();
    }
}

void CProfile::WriteLayouts(IMarkup& markup) {
    for (const auto& layout : m_layouts) {
        (void)markup.AddElement(Key(kp::kLayout), nullptr);
        (void)markup.EnterElement();
        // The mark is a comparison with the current layout, so one layout at most carries it.
        layout->Save(markup, layout.get() == m_currentLayout);
        // Every measure gets a record in every layout, including measures that are not active.
        for (const auto& m : m_measures) {
            (void)markup.AddElement(Key(kp::kMeasureAttributes), nullptr);
            (void)markup.EnterElement();
            (void)markup.SetChildValue(Key(kp::kMeasureName), m->GetName());
            m->WriteLayoutAttributes(markup, layout.get());
            (void)markup.LeaveElement();
        }
        std::vector<IFinestra*> windows;
        layout->GetWindows(windows);
        for (IFinestra* w : windows) {
            // One record for each pair of window and measure: 3 windows and 40 measures give 120
            // elements in one layout.
            for (const auto& m : m_measures) {
                (void)markup.AddElement(Key(kp::kMeasureAttributesWindow), nullptr);
                (void)markup.EnterElement();
                (void)markup.SetChildValue(Key(kp::kWindowIndex), w->GetIndex());
                (void)markup.SetChildValue(Key(kp::kMeasureName), m->GetName());
                m->WriteWindowAttributes(markup, w);
                (void)markup.LeaveElement();
            }
            // Runs after the window's records are written, so they hold the state from before this
            // call. ReadLayoutMeasureElements balances again when they are read.
            BalanceOwnScales(w);
        }
        (void)markup.LeaveElement();
    }
}

void CProfile::WriteBars(IMarkup& markup) const {
    // Includes bars that exist merely because a size getter asked for them.
    for (const auto& [id, b] : m_bars) {
        (void)markup.AddElement(kBarra, nullptr);
        (void)markup.EnterElement();
        (void)markup.SetChildValue(kIdBarra, id);
        (void)markup.SetChildValue(Key(kp::kDimHorzCX), b.m_dimHorzCX);
        (void)markup.SetChildValue(Key(kp::kDimHorzCY), b.m_dimHorzCY);
        (void)markup.SetChildValue(Key(kp::kDimVertCX), b.m_dimVertCX);
        (void)markup.SetChildValue(Key(kp::kDimVertCY), b.m_dimVertCY);
        (void)markup.SetChildValue(Key(kp::kDimFloatCX), b.m_dimFloatCX);
        (void)markup.SetChildValue(Key(kp::kDimFloatCY), b.m_dimFloatCY);
        (void)markup.LeaveElement();
    }
}

void CProfile::WriteOptions(IMarkup& markup) const {
    auto text = [&](std::string_view key, const std::string& value) {
        (void)markup.SetChildValue(Key(key), value);
    };
    // The comparisons passed below arrive as 0 or 1, so flags are saved in the form ReadFlag
    // gives.
    auto number = [&](std::string_view key, int value) {
        (void)markup.SetChildValue(Key(key), value);
    };
    number(kp::kAlgoritmoMappa, m_algoritmoMappa);
    text(kp::kTeamLogo, m_teamLogo);
    text(kp::kTeamInfo, m_teamInfo);
    text(kp::kTeamName, m_teamName);
    // Without a vehicle object the elements are still written, with the values of a newly
    // constructed one, so the file has the same elements in either case.
    const CVehicleTypeSetting fallback;
    const CVehicleTypeSetting& vehicle = m_vehicleType != nullptr ? *m_vehicleType : fallback;
    number(kp::kShowSplashScreen, vehicle.GetShowSplash());
    number(kp::kTipoVeicolo, vehicle.GetType());
    constexpr std::string_view kVariants[] = {kp::kKart, kp::kAuto, kp::kBike, kp::kBoat,
                                              kp::kDrag};
    for (int i = 0; i < 5; ++i) {
        // Writes the variants of all five types, not just the selected one, so switching types
        // later finds each setting again.
        number(kVariants[i], vehicle.GetVariantOfType(i));
    }
    // Without unit preferences the three units are saved as 0, which is also the fallback when
    // they are read.
    number(kp::kUnitaMisuraT, m_unitPreferences != nullptr ? m_unitPreferences->m_fahrenheit : 0);
    number(kp::kUnitaMisuraV, m_unitPreferences != nullptr ? m_unitPreferences->m_imperial : 0);
    number(kp::kUnitaMisuraP, m_unitPreferences != nullptr ? m_unitPreferences->m_psi : 0);
    number(kp::kMultiView, m_multiView != 0);
    number(kp::kDisableNotMarker, m_disableNotMarker != 0);
    number(kp::kEnableFilters, m_enableFilters != 0);
    number(kp::kShowMainMeasuresListGroupedByTLX, m_showMainMeasuresListGroupedByTLX != 0);
    number(kp::kLoadAllNewTlxDoubleClicked, m_loadAllNewTlxDoubleClicked != 0);
    number(kp::kOpenTlxOnlyWithMeasureView, m_openTlxOnlyWithMeasureView != 0);
    // These three are written as they are, since -1 is a value of its own for the Excel settings.
    number(kp::kEShowSettingModality, m_showSettingModality);
    number(kp::kExcelSeparaFrazionari, m_excelSeparaFrazionari);
    number(kp::kExcelCompatibility, m_excelCompatibility);
    (void)markup.SetChildValue(Key(kp::kColoreLapReplay1), MarkupUInt32{m_coloreLapReplay1});
    (void)markup.SetChildValue(Key(kp::kColoreLapReplay2), MarkupUInt32{m_coloreLapReplay2});
    text(kp::kCboMis1LapReplay, m_cboMis1LapReplay);
    text(kp::kCboMis2LapReplay, m_cboMis2LapReplay);
    text(kp::kCboMis3LapReplay, m_cboMis3LapReplay);
    text(kp::kCboMis4LapReplay, m_cboMis4LapReplay);
    text(kp::kFolderNetKarFiles, m_folderNetKarFiles);
    text(kp::kFolderLastImport, m_folderLastImport);
    text(kp::kFolderLastExport, m_folderLastExport);
    text(kp::kFolderLastExportProfiles, m_folderLastExportProfiles);
    number(kp::kRadioChannelsOrderApplyView, m_radioChannelsOrderApplyView);
    text(kp::kStringaFiltri, m_stringaFiltri);
    number(kp::kUsaCriteriSelezione, m_usaCriteriSelezione != 0);
    number(kp::kMostraSoloAbilitati, m_mostraSoloAbilitati != 0);
}

void CProfile::WriteLists(IMarkup& markup) const {
    // The same nine lists in the same order as in ReadLists; a difference would save one list
    // under another's name.
    const std::vector<std::int32_t>* lists[] = {
        &m_criteriTestType,     &m_criteriVehicle,     &m_criteriDriver,
        &m_criteriChampionship, &m_criteriTrack,       &m_larghezzaColonneTLX,
        &m_ordineColonneTLX,    &m_larghezzaColonneDB, &m_ordineColonneDB};
    for (std::size_t i = 0; i < std::size(kLists); ++i) {
        // An empty list writes no element at all, and ReadLists then leaves it empty.
        for (std::int32_t value : *lists[i]) {
            (void)markup.AddElement(Key(kLists[i].first), nullptr);
            (void)markup.EnterElement();
            (void)markup.SetChildValue(Key(kLists[i].second), static_cast<int>(value));
            (void)markup.LeaveElement();
        }
    }
}

// --- import and export -----------------------------------------------------------------------

bool CProfile::Import(const std::string& source, std::string* message, int* code) {
    const std::string stem = Stem(m_filePath);
    // The same name that TakePendingImport looks for. A change in one place alone would leave
    // imports lying there untaken.
    const std::string pending = stem + "ToBeImported";
    platform::WriteFailure failure;
    // The stem is empty when no profile path of more than three characters has been set; the copy
    // is then not tried, because the pending name would have no folder or base name.
    if (stem.empty() || !platform::CopyFileAtomic(source, pending, true, &failure)) {
        Report(
            message, code,
            platform::WithWriteFailure("Impossible to copy " + source + " to " + pending, failure),
            FileError::CopyFailed);
        return false;
    }
    // Success means that the pending file is in place. Its content is not parsed here, so an
    // unreadable file shows itself at the next Load.
    Report(message, code, "success", FileError::None);
    return true;
}

bool CProfile::Export(const std::string& destination, std::string* message, int* code) {
    platform::WriteFailure failure;
    // The source is the profile's own path and not the objects in memory, so this fails when no
    // profile file has been written yet.
    if (!platform::CopyFileAtomic(m_filePath, destination, true, &failure)) {
        Report(message, code,
               platform::WithWriteFailure("Impossible to copy " + m_filePath + " to " + destination,
                                          failure),
               FileError::CopyFailed);
        return false;
    }
    Report(message, code, "success", FileError::None);
    return true;
}
