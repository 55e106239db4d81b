/*
 * Implements the settings of one measure: its keys, its limits per unit, and one record for each
 * layout and each window that shows it. Records are found by comparing pointers, and they have to
 * be created first through AddLayoutRecord, EnsureWindow or one of the copying methods; until then
 * getters give a neutral answer and setters do nothing. Colours, alarm flags and the progress bar
 * go through the current layout of the profile, while per-window values take the window as an
 * argument. The Write and Read methods at the end move the same data through an IMarkup cursor,
 * and each Read expects the element names and nesting that its Write produced.
 */
#include "profile/CMisura.h"

#include "base/IMarkup.h"
#include "profile/CProfile.h"
#include "profile/DefaultColours.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/ISalvaDati.h"
#include "profile/ProfileFloat.h"
#include "profile/ProfileKeys.h"

#include <algorithm>

namespace k = profile::keys::misura;

namespace {

// The statistic elements in their stored order, as CMisura::Statistic numbers them.
constexpr std::string_view kStatisticKeys[] = {
    k::kWantMin,   k::kWantDistMin,    k::kWantTimeMin,
    k::kWantMax,   k::kWantDistMax,    k::kWantTimeMax,
    k::kWantMed,   k::kWantIntegral,   k::kWantModuleIntegral,
    k::kWantRange, k::kWantCambioStato};
// The window methods use one index for both this table and m_want, so a missing name would read
// past the end. The check covers the length only: two swapped names would still compile and store
// each flag under the other's element.
static_assert(std::size(kStatisticKeys) == CMisura::kStatistics);

const char* Key(std::string_view key) {
    return key.data(); // every key is a literal, so it ends in a zero byte
}

} // namespace

// The interface's destructor needs one definition in the program, and it is placed with the
// implementing class.
IMisura::~IMisura() = default;

// Copies the values but not the identity of the record: the 3D channel is copied by content into
// the object this record already owns, so two windows do not share one. If either side has no such
// object, the target's stays as it is.
void CMisura::SFinestra::CopyFrom(const SFinestra& other) {
    if (&other == this) {
        return;
    }
    bMostrato = other.bMostrato;
    bScalaOvlpd = other.bScalaOvlpd;
    bScalaMixed = other.bScalaMixed;
    posMixed = other.posMixed;
    ordine = other.ordine;
    HeaderColumnClicked = other.HeaderColumnClicked;
    m_want = other.m_want;
    m_wantHeader = other.m_wantHeader;
    MostraRif = other.MostraRif;
    if (other.m_canale3D != nullptr && m_canale3D != nullptr) {
        m_canale3D->CopyFrom(*other.m_canale3D);
    }
}

// Starts without keys, limits or records. The profile may be null; the methods that use it check
// for that and fall back to the plain unit text or the default colour. The sequence number selects
// the default colour.
CMisura::CMisura(CProfile* profile, const std::string& name, int sequence)
    : m_sequence(sequence), m_profile(profile), m_name(name) {}

CMisura::~CMisura() = default;

// Appends to the caller's vector without clearing it, so keys of several measures can be collected
// in one list.
void CMisura::GetKeys(std::vector<SChiaveBase>& keys) const {
    keys.insert(keys.end(), m_keys.begin(), m_keys.end());
}

// Position -1 is a wildcard that matches any position. With only function 3 at position 2 held,
// asking for (3, -1) gives true and for (3, 1) gives false.
bool CMisura::HasKey(int function, int position) const {
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const SChiaveBase& key) {
        return key.m_function == function && (position == -1 || key.m_position == position);
    });
}

bool CMisura::HasKeyWithFunction(int function) const {
    return std::any_of(m_keys.begin(), m_keys.end(),
                       [&](const SChiaveBase& key) { return key.m_function == function; });
}

// New keys go to the front, so the latest one comes first, except (0, 0), which goes to the end.
// Adding (0, 0), then (4, 1), then (7, 2) gives the order (7, 2), (4, 1), (0, 0). A key with
// position -1 is dropped as soon as its function has any key, because HasKey treats -1 as a
// wildcard.
void CMisura::AddKey(const SChiaveBase& key) {
    if (HasKey(key.m_function, key.m_position)) {
        return;
    }
    if (key.m_function == 0 && key.m_position == 0) {
        m_keys.push_back(key);
    } else {
        m_keys.insert(m_keys.begin(), key);
    }
}

// Keeps keys in the order they arrive, where AddKey would reverse them. Duplicates are skipped by
// the same test.
void CMisura::AppendKeyAsRead(const SChiaveBase& key) {
    if (!HasKey(key.m_function, key.m_position)) {
        m_keys.push_back(key);
    }
}

// --- thresholds ------------------------------------------------------------------------------

CMisura::SSoglie& CMisura::Thresholds(const std::string& unit) {
    // Limits are filed under the key the profile makes from the unit, so the other lookups must
    // build it the same way or they would miss the entry. Without a profile the unit text itself
    // is the key.
    const std::string key = m_profile != nullptr ? m_profile->MakeUnitKey(unit) : unit;
    for (auto& [k2, record] : m_thresholds) {
        if (k2 == key) {
            return record;
        }
    }
    // An unknown unit gets a record with default values, so even a getter can add an entry that
    // WriteThresholds later stores. It goes to the end because the GetFirst methods depend on
    // which entry is first.
    m_thresholds.emplace_back(key, SSoglie{});
    return m_thresholds.back().second;
}

// The const counterpart of Thresholds: an unknown unit gives the same default values but leaves
// the list unchanged. The number of decimals is not part of the result.
SMisuraThresholds CMisura::PeekThresholds(const std::string& unit) const {
    const std::string key = m_profile != nullptr ? m_profile->MakeUnitKey(unit) : unit;
    SSoglie record;
    for (const auto& [k2, held] : m_thresholds) {
        if (k2 == key) {
            record = held;
            break;
        }
    }
    // Filled by position, so this order has to follow the member order of SMisuraThresholds.
    return {record.MinValue, record.MaxValue, record.MinAlarm, record.MaxAlarm};
}

// The unit getters are not const because Thresholds may add a record for a unit seen for the first
// time.
float CMisura::GetMinValue(const std::string& unit) {
    return Thresholds(unit).MinValue;
}
float CMisura::SetMinValue(const std::string& unit, float value) {
    // Returns the value just stored. It is kept as given, without comparing it with the maximum or
    // the alarm limits.
    return Thresholds(unit).MinValue = value;
}
float CMisura::GetMinAlarm(const std::string& unit) {
    return Thresholds(unit).MinAlarm;
}
float CMisura::SetMinAlarm(const std::string& unit, float value) {
    return Thresholds(unit).MinAlarm = value;
}
float CMisura::GetMaxValue(const std::string& unit) {
    return Thresholds(unit).MaxValue;
}
float CMisura::SetMaxValue(const std::string& unit, float value) {
    return Thresholds(unit).MaxValue = value;
}
float CMisura::GetMaxAlarm(const std::string& unit) {
    return Thresholds(unit).MaxAlarm;
}
float CMisura::SetMaxAlarm(const std::string& unit, float value) {
    return Thresholds(unit).MaxAlarm = value;
}
int CMisura::GetDecimals(const std::string& unit) {
    return Thresholds(unit).nDecValue;
}

// The three GetFirst methods ignore units and read the oldest entry. With no entry they give 2
// decimals and the range 0 to 100, which EnsureWindow uses to build a 3D channel.
int CMisura::GetFirstDecimals() const {
    return m_thresholds.empty() ? 2 : m_thresholds.front().second.nDecValue;
}
float CMisura::GetFirstMaxValue() const {
    return m_thresholds.empty() ? 100.0f : m_thresholds.front().second.MaxValue;
}
float CMisura::GetFirstMinValue() const {
    return m_thresholds.empty() ? 0.0f : m_thresholds.front().second.MinValue;
}

// Supplies starting values only: if the unit already has an entry, it is kept and the values
// passed in are ignored.
void CMisura::EnsureThresholds(const SSoglie& values, const std::string& unit) {
    const std::string key = m_profile != nullptr ? m_profile->MakeUnitKey(unit) : unit;
    for (const auto& entry : m_thresholds) {
        if (entry.first == key) {
            return;
        }
    }
    m_thresholds.emplace_back(key, values);
}

void CMisura::CopyThresholdsFrom(CMisura& other, const std::string& unit) {
    // Either lookup may add a default record, in the other measure as well, which is why that
    // parameter is not const.
    const SSoglie& from = other.Thresholds(unit);
    // The reference above survives this call. A different measure has its own list, and if both
    // are the same measure the entry already exists, so nothing is appended.
    SSoglie& to = Thresholds(unit);
    // Only the four limits are taken over; the target keeps its own number of decimals.
    to.MinValue = from.MinValue;
    to.MaxValue = from.MaxValue;
    to.MinAlarm = from.MinAlarm;
    to.MaxAlarm = from.MaxAlarm;
}

// --- records ---------------------------------------------------------------------------------

CMisura::SFinestra* CMisura::Window(const IFinestra* window) {
    // A linear search by address; the window itself is not dereferenced. The record has its own
    // allocation, so the pointer returned stays valid when others are added and ends with
    // RemoveWindowRecord. Null finds nothing, because EnsureWindow does not accept it as a key.
    for (auto& [w, record] : m_windows) {
        if (w == window) {
            return record.get();
        }
    }
    return nullptr;
}

const CMisura::SFinestra* CMisura::Window(const IFinestra* window) const {
    // The search modifies nothing, so both versions can share one loop, and the return type makes
    // the record const again for the caller.
    return const_cast<CMisura*>(this)->Window(window);
}

CMisura::SLayout* CMisura::Layout(const ILayout* layout) {
    for (auto& [l, record] : m_layouts) {
        if (l == layout) {
            return record.get();
        }
    }
    return nullptr;
}

const CMisura::SLayout* CMisura::Layout(const ILayout* layout) const {
    return const_cast<CMisura*>(this)->Layout(layout);
}

CMisura::SLayout* CMisura::CurrentLayoutRecord() {
    // Null can mean no profile, no current layout, or a current layout this measure has no record
    // for. Callers treat the three cases alike.
    return m_profile != nullptr ? Layout(m_profile->GetCurrentLayout()) : nullptr;
}

const CMisura::SLayout* CMisura::CurrentLayoutRecord() const {
    return const_cast<CMisura*>(this)->CurrentLayoutRecord();
}

bool CMisura::HasWindowRecord(const IFinestra* window) const {
    return Window(window) != nullptr;
}

bool CMisura::HasLayoutRecord(const ILayout* layout) const {
    return Layout(layout) != nullptr;
}

// Can be called repeatedly: an existing record keeps its values and a null window is ignored.
void CMisura::EnsureWindow(const IFinestra* window) {
    if (window == nullptr || Window(window) != nullptr) {
        return;
    }
    auto record = std::make_unique<SFinestra>();
    // The scale is taken from the first threshold entry at this moment, and later changes to the
    // limits do not reach it from here. Thresholds therefore have to be read before the windows if
    // their values are to be used; otherwise the channel is built with 0, 100 and 2.
    record->m_canale3D =
        std::make_unique<CCanale3D>(GetFirstMinValue(), GetFirstMaxValue(), GetFirstDecimals());
    // A measure that no window lists yet comes after the measures the windows list already, so
    // a test loaded later leaves the earlier tests' channels in their order.
    record->ordine = m_windows.empty() ? kOrderAfterListed : m_windows.front().second->ordine;
    // The order above is chosen before this line because it depends on the list still lacking the
    // new entry. A first record gets kOrderAfterListed; if that is later set to 4, the next
    // window's record starts with 4 too.
    m_windows.emplace_back(window, std::move(record));
}

void CMisura::RemoveWindowRecord(const IFinestra* window) {
    // Destroys the record together with its 3D channel, so a pointer obtained earlier from
    // GetCanale3D for this window is no longer valid.
    std::erase_if(m_windows, [&](const auto& entry) { return entry.first == window; });
}

// Creates the record if needed and then changes only the flags that hold a value. An empty
// optional leaves the flag as it was, so a repeated call can update one flag alone.
void CMisura::AddLayoutRecord(ILayout* layout, std::optional<bool> minAlarm,
                              std::optional<bool> maxAlarm, std::optional<bool> progressBar) {
    if (layout == nullptr) {
        return;
    }
    SLayout* record = Layout(layout);
    if (record == nullptr) {
        m_layouts.emplace_back(layout, std::make_unique<SLayout>());
        record = m_layouts.back().second.get();
    }
    if (minAlarm) {
        record->BMinAlarm = *minAlarm;
    }
    if (maxAlarm) {
        record->BMaxAlarm = *maxAlarm;
    }
    if (progressBar) {
        record->BProgressBar = *progressBar;
    }
    std::vector<IFinestra*> windows;
    layout->GetWindows(windows);
    // A layout record goes with a record for each window of that layout. Windows opened later need
    // their own EnsureWindow call, or their setters have no effect.
    for (IFinestra* w : windows) {
        EnsureWindow(w);
    }
}

// Takes over what another measure holds for the same layout, so that this measure can stand in its
// place. Without a record in the other measure nothing changes, not even the windows.
void CMisura::CopyLayoutRecordFrom(ILayout* layout, CMisura& other) {
    const SLayout* from = other.Layout(layout);
    if (layout == nullptr || from == nullptr) {
        return;
    }
    // The source record belongs to the other measure's list, so appending here does not move it.
    SLayout* to = Layout(layout);
    if (to == nullptr) {
        m_layouts.emplace_back(layout, std::make_unique<SLayout>());
        to = m_layouts.back().second.get();
    }
    *to = *from;
    std::vector<IFinestra*> windows;
    layout->GetWindows(windows);
    for (IFinestra* w : windows) {
        EnsureWindow(w);
        // The window's own settings can refer to a channel as well. They are given the old and the
        // new measure, since copying the records alone would not reach them.
        if (ISalvaDati* settings = w->GetSettings()) {
            settings->RemapChannel(&other, this);
        }
        const SFinestra* otherRecord = other.Window(w);
        if (otherRecord != nullptr) {
            // The lookup cannot fail here, because EnsureWindow has just provided the record for
            // this window.
            Window(w)->CopyFrom(*otherRecord);
        }
    }
}

// The windows to forget are taken from the layout, so this has to run while it still has them.
// Their records are dropped even if the layout itself has no record here.
void CMisura::RemoveLayoutRecord(const ILayout* layout) {
    if (layout == nullptr) {
        return;
    }
    std::vector<IFinestra*> windows;
    layout->GetWindows(windows);
    for (IFinestra* w : windows) {
        RemoveWindowRecord(w);
    }
    std::erase_if(m_layouts, [&](const auto& entry) { return entry.first == layout; });
}

// Works within one measure, from one layout to another, where CopyLayoutRecordFrom works between
// two measures on one layout. If the source has no layout record, its window records are still
// copied.
void CMisura::CopyLayoutRecords(ILayout* source, ILayout* target) {
    if (source == nullptr || target == nullptr || source == target) {
        return;
    }
    const SLayout* from = Layout(source);
    if (from != nullptr) {
        // A full copy is taken first, so that nothing is read from the list after the target's
        // record has been appended to it.
        SLayout copy = *from;
        SLayout* to = Layout(target);
        if (to == nullptr) {
            m_layouts.emplace_back(target, std::make_unique<SLayout>());
            to = m_layouts.back().second.get();
        }
        *to = std::move(copy);
    }
    std::vector<IFinestra*> sourceWindows;
    source->GetWindows(sourceWindows);
    std::vector<IFinestra*> targetWindows;
    target->GetWindows(targetWindows);
    for (IFinestra* w : targetWindows) {
        EnsureWindow(w);
        for (IFinestra* s : sourceWindows) {
            // The layouts have different window objects, so they are paired by index. With source
            // windows 0, 1 and 2 and target windows 0, 2 and 5, windows 0 and 2 receive copies and
            // window 5 keeps its own record. The first match ends the search.
            if (s->GetIndex() == w->GetIndex()) {
                if (const SFinestra* record = Window(s)) {
                    Window(w)->CopyFrom(*record);
                }
                break;
            }
        }
    }
}

// --- colours and per-layout flags ----------------------------------------------------------

COLORREF CMisura::DefaultColour() const {
    // Default colours for measures start at offset 25 of the palette, so sequence 3 asks for
    // colour 28.
    return GetDefaultColour(m_sequence + 25);
}

// The layout's shared segment colours come first when they are switched on, then this measure's
// own colour for the segment. The default colour is the answer when there is no layout or no
// record.
COLORREF CMisura::GetColour(int segment) {
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    if (layout == nullptr) {
        return DefaultColour();
    }
    if (layout->GetUseColorPerTratto()) {
        return layout->GetTrattoColour(segment);
    }
    SLayout* record = Layout(layout);
    if (record == nullptr) {
        return DefaultColour();
    }
    // The first request for a segment stores the default colour, and an existing entry is left
    // alone. This is why the method is not const, and why WriteLayoutAttributes also writes
    // segments that were only looked at.
    auto [it, inserted] = record->m_segmentColours.try_emplace(segment, DefaultColour());
    return it->second;
}

void CMisura::SetColour(COLORREF colour, int segment, int lapId) {
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    // Done before the null test on purpose of brevity only: a null layout simply finds no record.
    SLayout* record = Layout(layout);
    // While the layout supplies shared colours, a colour set on one measure is ignored and not
    // kept for later.
    if (layout == nullptr || record == nullptr || layout->GetUseColorPerTratto()) {
        return;
    }
    record->m_segmentColours[segment] = colour;
    // A negative lap number means the colour is for the segment only. SetColour(c, 2, 5) stores c
    // for segment 2 and for lap 5, while lap -1 stores it for segment 2 alone.
    if (lapId >= 0) {
        record->m_lapColours[lapId] = colour;
    }
}

// A colour stored for the lap wins whatever the segment is, even over the layout's shared colours.
// Only without one does the choice fall to GetColour.
COLORREF CMisura::GetColourForLap(int lapId, int segment) {
    const SLayout* record = CurrentLayoutRecord();
    if (record != nullptr) {
        auto it = record->m_lapColours.find(lapId);
        if (it != record->m_lapColours.end()) {
            return it->second;
        }
    }
    return GetColour(segment);
}

// The alarm and progress bar flags belong to the current layout, so the answer can change when the
// profile switches layouts. Without a record they read as false.
bool CMisura::GetMinAlarmEnabled() const {
    const SLayout* r = CurrentLayoutRecord();
    return r != nullptr && r->BMinAlarm;
}
// Without a record the value is dropped; none is created here. AddLayoutRecord has to come first.
void CMisura::SetMinAlarmEnabled(bool flag) {
    if (SLayout* r = CurrentLayoutRecord()) {
        r->BMinAlarm = flag;
    }
}
bool CMisura::GetMaxAlarmEnabled() const {
    const SLayout* r = CurrentLayoutRecord();
    return r != nullptr && r->BMaxAlarm;
}
void CMisura::SetMaxAlarmEnabled(bool flag) {
    if (SLayout* r = CurrentLayoutRecord()) {
        r->BMaxAlarm = flag;
    }
}
bool CMisura::GetProgressBar() const {
    const SLayout* r = CurrentLayoutRecord();
    return r != nullptr && r->BProgressBar;
}
void CMisura::SetProgressBar(bool flag) {
    if (SLayout* r = CurrentLayoutRecord()) {
        r->BProgressBar = flag;
    }
}

// --- per-window values -----------------------------------------------------------------------

bool CMisura::IsShown(const IFinestra* w) const {
    const SFinestra* r = Window(w);
    return r != nullptr && r->bMostrato;
}
void CMisura::SetShown(const IFinestra* w, bool flag) {
    if (SFinestra* r = Window(w)) {
        r->bMostrato = flag;
    }
}
void CMisura::SetOwnScaleOverlapped(const IFinestra* w, bool flag) {
    if (SFinestra* r = Window(w)) {
        r->bScalaOvlpd = flag;
    }
}
void CMisura::SetOwnScaleMixed(const IFinestra* w, bool flag) {
    if (SFinestra* r = Window(w)) {
        r->bScalaMixed = flag;
    }
}
bool CMisura::GetOwnScaleOverlapped(const IFinestra* w) const {
    const SFinestra* r = Window(w);
    return r != nullptr && r->bScalaOvlpd;
}
bool CMisura::GetOwnScaleMixed(const IFinestra* w) const {
    const SFinestra* r = Window(w);
    return r != nullptr && r->bScalaMixed;
}
// Zero is also a valid position, so the result does not show whether a record exists.
int CMisura::GetMixedPosition(const IFinestra* w) const {
    const SFinestra* r = Window(w);
    return r != nullptr ? r->posMixed : 0;
}
// Stores the number unchanged; the limits 0 and 5 are applied only when ReadWindowAttributes reads
// it.
void CMisura::SetMixedPosition(const IFinestra* w, int position) {
    if (SFinestra* r = Window(w)) {
        r->posMixed = position;
    }
}
// Reports a missing record through the return value, because the column itself may be -1. In that
// case the caller's variable is left untouched.
bool CMisura::GetHeaderColumnClicked(const IFinestra* w, int& column) const {
    const SFinestra* r = Window(w);
    if (r == nullptr) {
        return false;
    }
    column = r->HeaderColumnClicked;
    return true;
}
bool CMisura::SetHeaderColumnClicked(const IFinestra* w, int column) {
    SFinestra* r = Window(w);
    if (r == nullptr) {
        return false;
    }
    r->HeaderColumnClicked = column;
    return true;
}
// Uses the same convention as the header column: false means no record, and the order is then not
// written.
bool CMisura::GetOrder(const IFinestra* w, int& order) const {
    const SFinestra* r = Window(w);
    if (r == nullptr) {
        return false;
    }
    order = r->ordine;
    return true;
}
bool CMisura::SetOrder(const IFinestra* w, int order) {
    SFinestra* r = Window(w);
    if (r == nullptr) {
        return false;
    }
    r->ordine = order;
    return true;
}
bool CMisura::GetMostraRif(const IFinestra* w) const {
    const SFinestra* r = Window(w);
    return r != nullptr && r->MostraRif;
}
void CMisura::SetMostraRif(const IFinestra* w, bool flag) {
    if (SFinestra* r = Window(w)) {
        r->MostraRif = flag;
    }
}
// The pointer is borrowed from the window's record and ends with it; null means there is no
// record.
ICanale3D* CMisura::GetCanale3D(const IFinestra* w) {
    SFinestra* r = Window(w);
    return r != nullptr ? r->m_canale3D.get() : nullptr;
}

// All the GetWant methods below end here. The header argument selects between two separate arrays,
// so a statistic can be on in one and off in the other.
bool CMisura::GetStatistic(const IFinestra* w, Statistic s, bool header) const {
    const SFinestra* r = Window(w);
    if (r == nullptr) {
        return false;
    }
    // The enumerator is the index, without a range check, so its numbering has to match the order
    // of kStatisticKeys.
    const auto i = static_cast<std::size_t>(s);
    return header ? r->m_wantHeader[i] : r->m_want[i];
}

void CMisura::SetStatistic(const IFinestra* w, Statistic s, bool header, bool flag) {
    SFinestra* r = Window(w);
    if (r == nullptr) {
        return;
    }
    // The same slot number is valid in both arrays; the conditional picks the array and the
    // assignment writes into it.
    const auto i = static_cast<std::size_t>(s);
    (header ? r->m_wantHeader[i] : r->m_want[i]) = flag;
}

// Each statistic has four wrappers that differ only in the enumerator and the header argument.
// WantMin is slot 0, so this reads m_want[0] and the header version reads m_wantHeader[0].
bool CMisura::GetWantMin(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantMin, false);
}
bool CMisura::GetWantMinHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantMin, true);
}
void CMisura::SetWantMin(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantMin, false, flag);
}
void CMisura::SetWantMinHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantMin, true, flag);
}
// The stored order puts distance before time, the reverse of the order of these methods: distance
// of the minimum is slot 1 and its time is slot 2.
bool CMisura::GetWantTimeMin(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantTimeMin, false);
}
bool CMisura::GetWantTimeMinHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantTimeMin, true);
}
void CMisura::SetWantTimeMin(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantTimeMin, false, flag);
}
void CMisura::SetWantTimeMinHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantTimeMin, true, flag);
}
bool CMisura::GetWantDistMin(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantDistMin, false);
}
bool CMisura::GetWantDistMinHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantDistMin, true);
}
void CMisura::SetWantDistMin(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantDistMin, false, flag);
}
void CMisura::SetWantDistMinHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantDistMin, true, flag);
}
// The maximum group repeats the pattern three slots further on: value 3, distance 4, time 5.
bool CMisura::GetWantMax(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantMax, false);
}
bool CMisura::GetWantMaxHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantMax, true);
}
void CMisura::SetWantMax(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantMax, false, flag);
}
void CMisura::SetWantMaxHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantMax, true, flag);
}
bool CMisura::GetWantTimeMax(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantTimeMax, false);
}
bool CMisura::GetWantTimeMaxHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantTimeMax, true);
}
void CMisura::SetWantTimeMax(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantTimeMax, false, flag);
}
void CMisura::SetWantTimeMaxHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantTimeMax, true, flag);
}
bool CMisura::GetWantDistMax(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantDistMax, false);
}
bool CMisura::GetWantDistMaxHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantDistMax, true);
}
void CMisura::SetWantDistMax(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantDistMax, false, flag);
}
void CMisura::SetWantDistMaxHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantDistMax, true, flag);
}
// From here on a statistic is a single value without a distance or time beside it, and the slots
// run on from 6.
bool CMisura::GetWantMed(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantMed, false);
}
bool CMisura::GetWantMedHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantMed, true);
}
void CMisura::SetWantMed(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantMed, false, flag);
}
void CMisura::SetWantMedHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantMed, true, flag);
}
bool CMisura::GetWantIntegral(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantIntegral, false);
}
bool CMisura::GetWantIntegralHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantIntegral, true);
}
void CMisura::SetWantIntegral(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantIntegral, false, flag);
}
void CMisura::SetWantIntegralHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantIntegral, true, flag);
}
bool CMisura::GetWantModuleIntegral(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantModuleIntegral, false);
}
bool CMisura::GetWantModuleIntegralHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantModuleIntegral, true);
}
void CMisura::SetWantModuleIntegral(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantModuleIntegral, false, flag);
}
void CMisura::SetWantModuleIntegralHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantModuleIntegral, true, flag);
}
bool CMisura::GetWantRange(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantRange, false);
}
bool CMisura::GetWantRangeHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantRange, true);
}
void CMisura::SetWantRange(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantRange, false, flag);
}
void CMisura::SetWantRangeHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantRange, true, flag);
}
// Uses slot 10, the last one. A further statistic needs an enumerator, a key in the table and a
// higher kStatistics together.
bool CMisura::GetWantCambioStato(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantCambioStato, false);
}
bool CMisura::GetWantCambioStatoHeader(const IFinestra* w) const {
    return GetStatistic(w, Statistic::WantCambioStato, true);
}
void CMisura::SetWantCambioStato(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantCambioStato, false, flag);
}
void CMisura::SetWantCambioStatoHeader(const IFinestra* w, bool flag) {
    SetStatistic(w, Statistic::WantCambioStato, true, flag);
}
// --- elements --------------------------------------------------------------------------------

void CMisura::WriteThresholds(IMarkup& markup) const {
    // Entries are written in list order, so the first unit is first again after reading and the
    // GetFirst methods give the same answers. The unit is stored as the finished key, not as the
    // text originally passed in.
    for (const auto& [unitKey, t] : m_thresholds) {
        (void)markup.AddElement(Key(k::kSoglieContainer), nullptr);
        (void)markup.EnterElement();
        (void)markup.SetChildValue(Key(k::kMeasureUnit), unitKey);
        (void)profile::WriteFloat(markup, Key(k::kMinValue), t.MinValue);
        (void)profile::WriteFloat(markup, Key(k::kMaxValue), t.MaxValue);
        (void)markup.SetChildValue(Key(k::kNDecValue), t.nDecValue);
        (void)profile::WriteFloat(markup, Key(k::kMinAlarm), t.MinAlarm);
        (void)profile::WriteFloat(markup, Key(k::kMaxAlarm), t.MaxAlarm);
        (void)markup.LeaveElement();
    }
}

void CMisura::ReadThresholds(IMarkup& markup) {
    // Reading replaces the whole list. If the markup has no entries it stays empty, and the
    // GetFirst methods return to their fixed values.
    m_thresholds.clear();
    while (markup.FindElement(Key(k::kSoglieContainer))) {
        if (!markup.EnterElement()) {
            break;
        }
        std::string unitKey;
        // The key is used as read, without another MakeUnitKey call, because WriteThresholds
        // stored it in its final form.
        markup.GetChildValue(unitKey, Key(k::kMeasureUnit), Key(k::k0000_0000_));
        SSoglie t;
        t.MinValue = profile::ReadFloat(markup, Key(k::kMinValue), 0.0f);
        // The fallback for the maximum is 111 when an entry is read, unlike the 100 that
        // GetFirstMaxValue gives for an empty list.
        t.MaxValue = profile::ReadFloat(markup, Key(k::kMaxValue), 111.0f);
        markup.GetChildValue(t.nDecValue, Key(k::kNDecValue), 2);
        t.MinAlarm = profile::ReadFloat(markup, Key(k::kMinAlarm), 0.0f);
        t.MaxAlarm = profile::ReadFloat(markup, Key(k::kMaxAlarm), 111.0f);
        (void)markup.LeaveElement();
        // The cursor has left the entry by now, so the next search runs among its siblings again.
        // A repeated unit overwrites the earlier values but keeps its place: units A, B, A give A
        // with the third entry's values, followed by B.
        auto it = std::find_if(m_thresholds.begin(), m_thresholds.end(),
                               [&](const auto& entry) { return entry.first == unitKey; });
        if (it != m_thresholds.end()) {
            it->second = t;
        } else {
            m_thresholds.emplace_back(unitKey, t);
        }
    }
}

// A layout without a record produces no output at all, not even an empty colour element.
void CMisura::WriteLayoutAttributes(IMarkup& markup, const ILayout* layout) const {
    const SLayout* r = Layout(layout);
    if (r == nullptr) {
        return;
    }
    (void)markup.AddElement(Key(k::kCOLORS), nullptr);
    // The colour element is added even when there are no colours. The emptiness test comes first
    // so that the cursor enters only if there is something to write, and each successful enter is
    // matched by a leave.
    if (!r->m_segmentColours.empty() && markup.EnterElement()) {
        for (const auto& [segment, colour] : r->m_segmentColours) {
            (void)markup.AddElement(Key(k::kCOLOR), nullptr);
            (void)markup.EnterElement();
            (void)markup.SetChildValue(Key(k::kTratto), segment);
            (void)markup.SetChildValue(Key(k::kRGB), MarkupHex{colour});
            (void)markup.LeaveElement();
        }
        (void)markup.LeaveElement();
    }
    (void)markup.SetChildValue(Key(k::kBMinAlarm), r->BMinAlarm);
    (void)markup.SetChildValue(Key(k::kBMaxAlarm), r->BMaxAlarm);
    (void)markup.SetChildValue(Key(k::kBProgressBar), r->BProgressBar);
}

// Unlike ReadWindowAttributes, this does not create the record. AddLayoutRecord has to run for the
// layout first, or the element is skipped.
void CMisura::ReadLayoutAttributes(IMarkup& markup, const ILayout* layout) {
    SLayout* r = Layout(layout);
    if (r == nullptr) {
        return;
    }
    if (markup.FindElement(Key(k::kCOLORS)) && markup.EnterElement()) {
        while (markup.FindElement(Key(k::kCOLOR))) {
            if (!markup.EnterElement()) {
                break;
            }
            // Both values start at 0, which is also the default passed below, so an entry without
            // a segment number is filed under segment 0.
            int segment = 0;
            std::uint32_t colour = 0;
            markup.GetChildValue(segment, Key(k::kTratto), 0);
            markup.GetChildValue(MarkupHexOut{colour}, Key(k::kRGB), 0);
            // Replaces the colour of this segment only; colours already held for segments that do
            // not occur in the markup remain.
            r->m_segmentColours[segment] = colour;
            (void)markup.LeaveElement();
        }
        (void)markup.LeaveElement();
    }
    // Read after leaving the colour element, because the flags are its siblings. They are read
    // with false as the default and replace what AddLayoutRecord set.
    markup.GetChildValue(r->BMinAlarm, Key(k::kBMinAlarm), false);
    markup.GetChildValue(r->BMaxAlarm, Key(k::kBMaxAlarm), false);
    markup.GetChildValue(r->BProgressBar, Key(k::kBProgressBar), false);
}

void CMisura::WriteWindowAttributes(IMarkup& markup, const IFinestra* window) const {
    const SFinestra* r = Window(window);
    if (r == nullptr) {
        return;
    }
    (void)markup.SetChildValue(Key(k::kBMostrato), r->bMostrato);
    (void)markup.SetChildValue(Key(k::kBScalaOvlpd), r->bScalaOvlpd);
    (void)markup.SetChildValue(Key(k::kBScalaMixed), r->bScalaMixed);
    (void)markup.SetChildValue(Key(k::kPosMixed), r->posMixed);
    (void)markup.SetChildValue(Key(k::kOrdine), r->ordine);
    (void)markup.SetChildValue(Key(k::kHeaderColumnClicked), r->HeaderColumnClicked);
    // The table supplies the element name and m_want the value for the same index, which keeps
    // this loop and the one in ReadWindowAttributes in step.
    for (int i = 0; i < kStatistics; ++i) {
        (void)markup.SetChildValue(Key(kStatisticKeys[i]), r->m_want[static_cast<std::size_t>(i)]);
    }
    (void)markup.SetChildValue(Key(k::kMostraRif), r->MostraRif);
    // Used without a null test, because EnsureWindow gives a 3D channel to the records it creates.
    r->m_canale3D->Save(markup);
}

void CMisura::ReadWindowAttributes(IMarkup& markup, const IFinestra* window) {
    // Creates the record on demand, so windows can be read in any order. The only window left
    // without one afterwards is null, which the test below catches.
    EnsureWindow(window);
    SFinestra* r = Window(window);
    if (r == nullptr) {
        return;
    }
    markup.GetChildValue(r->bMostrato, Key(k::kBMostrato), false);
    markup.GetChildValue(r->bScalaOvlpd, Key(k::kBScalaOvlpd), false);
    markup.GetChildValue(r->bScalaMixed, Key(k::kBScalaMixed), false);
    // The position is read with default 0 and the limits 0 and 5, unlike the other numbers here,
    // which are taken without limits.
    markup.GetChildValueClamped(r->posMixed, Key(k::kPosMixed), 0, 0, 5);
    // Replaces the order chosen by EnsureWindow; its default here is 0, not kOrderAfterListed.
    markup.GetChildValue(r->ordine, Key(k::kOrdine), 0);
    markup.GetChildValue(r->HeaderColumnClicked, Key(k::kHeaderColumnClicked), -1);
    for (int i = 0; i < kStatistics; ++i) {
        // Reset on each pass, so a flag from one statistic cannot carry over to the next.
        bool flag = false;
        markup.GetChildValue(flag, Key(kStatisticKeys[i]), false);
        r->m_want[static_cast<std::size_t>(i)] = flag;
    }
    markup.GetChildValue(r->MostraRif, Key(k::kMostraRif), false);
    // Fills the object that EnsureWindow created with the scale of the first threshold entry, so
    // the channel exists before its own values are read.
    r->m_canale3D->Load(markup);
}
