/*
 * Keeps suspension analysis settings in two layers: one set of values shared by the whole
 * analysis, and one record for each type, subtype and channel in use. Each layer is described by a
 * table whose rows are indexed by an enum. Per-record accessors go through Record, which picks the
 * map of the channel and finds or creates the entry under a key packed from type and subtype.
 * Loading and saving mirror this as nested markup: a group for each record and, inside it, a group
 * for each point list. The records sit outside the base class's table, so defaults and channel
 * remapping have to handle them here as well.
 */
#include "profile/CSalvaDatiSospensioni.h"

#include "base/IMarkup.h"
#include "profile/CProfile.h"
#include "profile/ProfileFloat.h"
#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_sospensioni;

namespace {

// Indexes into kTable, so the two must keep the same order. These names also exist in the key
// namespace: plain kBarchart is the row number 9, while k::kBarchart is the key that row is stored
// under.
enum Field {
    kSpessoreLinea,
    kMetodoAnalisi,
    kMetodoAnalisiBasic,
    kSovrapposizione,
    kSovrapposizioneBasic,
    kDisplacement,
    kNegpos_together,
    kSmooth_histo,
    kShow_normal,
    kBarchart,
    kShow_average,
    kCheck_colorize,
    kCheck_Show_Histo_Group_Percentage,
    kCol_low,
    kCol_normal,
    kCol_high,
    kUnit_susp_forces,
    kShow_forces_D,
    kShow_forces_S,
    kShow_forces_T,
    kSelectSetModeInAll,
    kShowCommonLayoutDisplay,
    kShowAllGraphsOneXLine,
    kShowCommonLayoutDisplayBasic,
    kShowAllGraphsOneXLinebasic,
    // The only group row in this table, which is why LoadGroup and SaveGroup can ignore the field
    // number they are given.
    kChannel_Data,
    // This index is also handed to the base constructor, so it must go on naming the D3_Channel
    // row if rows are moved.
    kD3_Channel,
    kFieldCount
};

// COLORREF order is 0x00BBGGRR, so blue sits in the high colour byte and red in the low one.
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kGreen = 0x0000FF00;
constexpr COLORREF kRed = 0x000000FF;

// Row n belongs to enumerator n of Field. The second argument is the default value, repeated for
// the histogram rows in GetDefaultHistogramValues, so change both together.
constexpr SSettingField kTable[] = {
    profile::IntField(k::kSpessoreLinea, 1),
    profile::IntField(k::kMetodoAnalisi, 0),
    profile::IntField(k::kMetodoAnalisiBasic, 0),
    profile::IntField(k::kSovrapposizione, 0),
    profile::IntField(k::kSovrapposizioneBasic, 0),
    profile::IntField(k::kDisplacement, 0),
    profile::BoolField(k::kNegpos_together, false),
    profile::BoolField(k::kSmooth_histo, false),
    profile::BoolField(k::kShow_normal, false),
    profile::BoolField(k::kBarchart, true),
    profile::BoolField(k::kShow_average, false),
    profile::BoolField(k::kCheck_colorize, true),
    profile::BoolField(k::kCheck_Show_Histo_Group_Percentage, true),
    profile::ColourField(k::kCol_low, kBlue),
    profile::ColourField(k::kCol_normal, kGreen),
    profile::ColourField(k::kCol_high, kRed),
    profile::IntField(k::kUnit_susp_forces, 0),
    profile::BoolField(k::kShow_forces_D, false),
    profile::BoolField(k::kShow_forces_S, false),
    profile::BoolField(k::kShow_forces_T, false),
    profile::IntField(k::kSelectSetModeInAll, 0),
    profile::BoolField(k::kShowCommonLayoutDisplay, true),
    profile::BoolField(k::kShowAllGraphsOneXLine, false),
    profile::BoolField(k::kShowCommonLayoutDisplayBasic, true),
    profile::BoolField(k::kShowAllGraphsOneXLinebasic, false),
    profile::GroupField(k::kChannel_Data),
    profile::KeptMeasureField(k::kD3_Channel),
};
// Catches a row added to only one of the two lists. It compares counts alone: two swapped rows
// still compile and would make accessors read each other's values.
static_assert(std::size(kTable) == kFieldCount);

// The children of a "Channel_Data" group; each value's load default is its new value.
enum RecordField {
    // Type, subtype and channel number identify a record. In memory the record's place in the maps
    // is what counts; these three fields are read once on load to find that place and written
    // again on save.
    kTipo_veicolo,
    kSubtipo_veicolo,
    kNumero_canale,
    kPositiveIs,
    kPos_vel_hilo,
    kNeg_vel_hilo,
    kHipos1,
    kHipos0,
    kLopos1,
    kLopos0,
    kHineg1,
    kHineg0,
    kLoneg1,
    kLoneg0,
    kPosition_bottom,
    kPosition_top,
    kVelocity_eos,
    kDforce_bottom,
    kDforce_top,
    kSforce_bottom,
    kSforce_top,
    kVelocity_eos_Basic,
    kPos_vel_hiloBasic,
    kNeg_vel_hiloBasic,
    kM_Channel,
    // This row and the next two are point lists, not single values. Their data lives in the
    // vectors that FSosp::Points returns, and they are loaded and saved through callbacks.
    kLinkRatioW,
    kLinkRatioS,
    kSpringRatio,
    kRecordFieldCount
};

// Row n belongs to enumerator n of RecordField. Several defaults are repeated as literals in
// GetDefaultCalculatorValues, so a change here, say to the 305.5 of Hipos0, has to be made there
// too.
constexpr SSettingField kRecordTable[] = {
    profile::IntField(k::kTipo_veicolo, 0),
    profile::IntField(k::kSubtipo_veicolo, 0),
    profile::IntField(k::kNumero_canale, 0),
    profile::IntField(k::kPositiveIs, 0),
    profile::FloatField(k::kPos_vel_hilo, 25.0f),
    profile::FloatField(k::kNeg_vel_hilo, -25.0f),
    profile::FloatField(k::kHipos1, 2.6f),
    profile::FloatField(k::kHipos0, 305.5f),
    profile::FloatField(k::kLopos1, 11.3f),
    profile::FloatField(k::kLopos0, 42.2f),
    profile::FloatField(k::kHineg1, -3.9f),
    profile::FloatField(k::kHineg0, -71.4f),
    profile::FloatField(k::kLoneg1, -15.3f),
    profile::FloatField(k::kLoneg0, 42.2f),
    profile::FloatField(k::kPosition_bottom, 0.0f),
    profile::FloatField(k::kPosition_top, 100.0f),
    profile::FloatField(k::kVelocity_eos, 100.0f),
    profile::FloatField(k::kDforce_bottom, -1000.0f),
    profile::FloatField(k::kDforce_top, 1000.0f),
    profile::FloatField(k::kSforce_bottom, -1000.0f),
    profile::FloatField(k::kSforce_top, 1000.0f),
    profile::FloatField(k::kVelocity_eos_Basic, 100.0f),
    profile::FloatField(k::kPos_vel_hiloBasic, 25.0f),
    profile::FloatField(k::kNeg_vel_hiloBasic, -25.0f),
    profile::KeptMeasureField(k::kM_Channel),
    profile::GroupField(k::kLinkRatioW),
    profile::GroupField(k::kLinkRatioS),
    profile::GroupField(k::kSpringRatio),
};
// Checks the number of rows only; their order still has to be kept by hand.
static_assert(std::size(kRecordTable) == kRecordFieldCount);

// Accepts 0 up to kChannelNumbers - 1. It must pass before a channel is cast to size_t, because a
// negative number such as -1 would become a huge index.
bool IsChannelNumber(int channel) {
    return channel >= 0 && channel < CSalvaDatiSospensioni::kChannelNumbers;
}

} // namespace

// Every record starts from the table's defaults, whether it comes from LoadGroup or is created on
// demand. The maps' try_emplace calls pass only a key, so this constructor without arguments is
// required.
CSalvaDatiSospensioni::FSosp::FSosp() : m_values(kRecordTable) {}

// Maps a group row to its vector and returns a reference, so loading and SetPoints write straight
// into the record. LinkRatioW is served by the default branch; a new list row needs its own case,
// or it would share that vector.
std::vector<ISalvaDatiSospensioni::LinkRatioPoint>&
CSalvaDatiSospensioni::FSosp::Points(int field) {
    switch (field) {
    case kLinkRatioS:
        return m_linkRatioS;
    case kSpringRatio:
        return m_springRatio;
    default:
        return m_linkRatioW;
    }
}

// Replaces the base's channel key list with the keys of all the channels named in the loop, joined
// into one list. GetM_Channel does not use this joined list but the keys of its own channel.
CSalvaDatiSospensioni::CSalvaDatiSospensioni(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, -1, kD3_Channel) {
    std::vector<SChiaveBase>& keys = ChannelKeys();
    keys.clear();
    // The sequence is deliberate data, not a count: keys of channels 2 to 5 are appended before
    // those of 0 and 1. Sorting it would change the order of the combined list.
    for (const int channel : {2, 3, 4, 5, 0, 1}) {
        AppendChannelKeys(keys, m_channelKeys[static_cast<std::size_t>(channel)]);
    }
}

// Drops the records instead of resetting them one by one. The next access through Record builds a
// fresh one with table defaults, so the visible effect is the same. Pointers obtained from Record
// are invalid afterwards.
void CSalvaDatiSospensioni::SetDefaults() {
    CSalvaDatiBase::SetDefaults();
    for (auto& records : m_records) {
        records.clear();
    }
}

// The base call deals with the shared values; the loop then replaces the measure inside each
// record, which the base does not reach. Without it, records would go on referring to oldMeasure.
void CSalvaDatiSospensioni::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    CSalvaDatiBase::RemapChannel(oldMeasure, newMeasure);
    for (auto& records : m_records) {
        for (auto& [key, record] : records) {
            record.m_values.Remap(oldMeasure, newMeasure);
        }
    }
}

// Reads consecutive record groups at the current markup level. It does not clear the maps: a
// loaded record replaces one with the same channel and key, and others already held remain.
void CSalvaDatiSospensioni::LoadGroup(IMarkup& markup, int) {
    const std::string name(k::kChannel_Data);
    // Each FindElement moves on to the next group of this name. This works only if every
    // successful EnterElement is paired with a LeaveElement, so that the search resumes at the
    // same level.
    while (markup.FindElement(name.c_str())) {
        if (!markup.EnterElement()) {
            continue;
        }
        // Built as a local because its channel, type and subtype are known only after its values
        // have been read.
        FSosp record;
        // The callback receives the group rows of kRecordTable and sends each to the matching
        // vector of this record. The capture by reference holds because the lambda is used only
        // during this call.
        record.m_values.Load(markup, Profile(), [&](IMarkup& m, int field) {
            LoadPoints(m, field, record.Points(field));
        });
        (void)markup.LeaveElement();
        // A group of another channel number has no map to go to: it is skipped whole.
        const int channel = record.m_values.Value(kNumero_canale);
        if (!IsChannelNumber(channel)) {
            continue;
        }
        // The channel is not part of the key, since it already selects the map. Type 1, subtype 2
        // therefore has the same key in each channel's map.
        const int key = CProfile::PackKey(record.m_values.Value(kTipo_veicolo),
                                          record.m_values.Value(kSubtipo_veicolo));
        // With two groups for the same channel, type and subtype, the later one wins. The record
        // is moved from here and must not be used after this line.
        m_records[static_cast<std::size_t>(channel)].insert_or_assign(key, std::move(record));
    }
}

// A list is stored as an outer element holding one child per point, and the children bear the same
// name as the outer element. Hence one find and enter for the list, then a second search by that
// name inside it.
void CSalvaDatiSospensioni::LoadPoints(IMarkup& markup, int field,
                                       std::vector<LinkRatioPoint>& points) {
    // Clearing comes before the search, so a missing or unenterable group leaves an empty list and
    // not earlier points.
    points.clear();
    const std::string name(kRecordTable[field].m_key);
    if (!markup.FindElement(name.c_str()) || !markup.EnterElement()) {
        return;
    }
    const std::string keyI(k::kLinkRatioPoint_I);
    const std::string keyJ(k::kLinkRatioPoint_J);
    while (markup.FindElement(name.c_str())) {
        if (!markup.EnterElement()) {
            continue;
        }
        LinkRatioPoint point;
        point.m_i = profile::ReadFloat(markup, keyI.c_str(), 0.0f);
        point.m_j = profile::ReadFloat(markup, keyJ.c_str(), 0.0f);
        (void)markup.LeaveElement();
        // A point is added for each child that could be entered, whatever the two reads gave, so
        // list positions follow the order of the children.
        points.push_back(point);
    }
    (void)markup.LeaveElement();
}

// Writes one group for each record, channel by channel from 0 up. Records that a getter created
// merely by being asked are included, with their default values.
void CSalvaDatiSospensioni::SaveGroup(IMarkup& markup, int) {
    const std::string name(k::kChannel_Data);
    for (int channel = 0; channel < kChannelNumbers; ++channel) {
        for (auto& entry : m_records[static_cast<std::size_t>(channel)]) {
            // A named reference, not a structured binding: the lambda below captures it.
            FSosp& record = entry.second;
            if (!markup.AddElement(name.c_str(), nullptr) || !markup.EnterElement()) {
                continue;
            }
            // The identity is taken from the record's place in the maps, because Record does not
            // fill these fields in. A record created for type 1, subtype 2, channel 3 still holds
            // 0, 0, 0 here; saved that way, it would load as another record.
            int type = 0;
            int subtype = 0;
            CProfile::UnpackKey(entry.first, type, subtype);
            record.m_values.SetValue(kTipo_veicolo, type);
            record.m_values.SetValue(kSubtipo_veicolo, subtype);
            record.m_values.SetValue(kNumero_canale, channel);
            record.m_values.Save(markup, Profile(), [&](IMarkup& m, int field) {
                SavePoints(m, field, record.Points(field));
            });
            (void)markup.LeaveElement();
        }
    }
}

// Writes the nesting that LoadPoints expects: an outer element and equally named children. An
// empty list still produces its outer element, which loads back as an empty list.
void CSalvaDatiSospensioni::SavePoints(IMarkup& markup, int field,
                                       const std::vector<LinkRatioPoint>& points) {
    const std::string name(kRecordTable[field].m_key);
    if (!markup.AddElement(name.c_str(), nullptr) || !markup.EnterElement()) {
        return;
    }
    const std::string keyI(k::kLinkRatioPoint_I);
    const std::string keyJ(k::kLinkRatioPoint_J);
    for (const LinkRatioPoint& point : points) {
        // A point whose element cannot be added or entered is left out and the rest are still
        // written. LeaveElement runs only after a successful enter, which keeps the nesting
        // balanced.
        if (markup.AddElement(name.c_str(), nullptr) && markup.EnterElement()) {
            (void)profile::WriteFloat(markup, keyI.c_str(), point.m_i);
            (void)profile::WriteFloat(markup, keyJ.c_str(), point.m_j);
            (void)markup.LeaveElement();
        }
    }
    (void)markup.LeaveElement();
}

void CSalvaDatiSospensioni::CopyOwnFrom(const CSalvaDatiBase& other) {
    // The cast is unchecked: the caller must pass an object that really is a
    // CSalvaDatiSospensioni, otherwise the behaviour is undefined.
    const auto& source = static_cast<const CSalvaDatiSospensioni&>(other);
    for (std::size_t channel = 0; channel < m_records.size(); ++channel) {
        m_records[channel].clear();
        for (const auto& [key, record] : source.m_records[channel]) {
            m_records[channel].try_emplace(key);
        }
    }
}

// Finds the record or creates it with defaults, so even a getter may add an entry to the map. Null
// is returned only for a channel out of range. Use the pointer at once, as clearing the maps
// invalidates it.
CSalvaDatiSospensioni::FSosp* CSalvaDatiSospensioni::Record(int type, int subtype, int channel) {
    if (!IsChannelNumber(channel)) {
        return nullptr;
    }
    return &m_records[static_cast<std::size_t>(channel)]
                .try_emplace(CProfile::PackKey(type, subtype))
                .first->second;
}

// For a channel out of range the table's default is returned, the same value a new record would
// give. Meant for integer rows; float rows keep their default in m_float and go through
// RecordFloat.
int CSalvaDatiSospensioni::RecordValue(int type, int subtype, int channel, int field) {
    const FSosp* record = Record(type, subtype, channel);
    return record != nullptr ? record->m_values.Value(field) : kRecordTable[field].m_new;
}

// Creates the record if needed; a channel out of range is ignored silently, and the caller gets no
// sign of it.
void CSalvaDatiSospensioni::SetRecordValue(int type, int subtype, int channel, int field,
                                           int value) {
    if (FSosp* record = Record(type, subtype, channel)) {
        record->m_values.SetValue(field, value);
    }
}

// The float twin of RecordValue. Asking for Pos_vel_hilo on channel -1 gives 25.0 from the table
// and creates no record.
float CSalvaDatiSospensioni::RecordFloat(int type, int subtype, int channel, int field) {
    const FSosp* record = Record(type, subtype, channel);
    return record != nullptr ? record->m_values.FloatValue(field) : kRecordTable[field].m_float;
}

void CSalvaDatiSospensioni::SetRecordFloat(int type, int subtype, int channel, int field,
                                           float value) {
    if (FSosp* record = Record(type, subtype, channel)) {
        record->m_values.SetFloatValue(field, value);
    }
}

// Hands out a copy, so edits by the caller reach the record only through SetPoints. A positive
// count is a minimum, not a limit: with 3 stored points, 5 yields 5 and 2 still yields 3. The
// padding goes into the copy alone.
void CSalvaDatiSospensioni::GetPoints(int type, int subtype, int channel, int field,
                                      std::vector<LinkRatioPoint>& points, int count) {
    points.clear();
    if (FSosp* record = Record(type, subtype, channel)) {
        points = record->Points(field);
    }
    if (count > 0 && points.size() < static_cast<std::size_t>(count)) {
        points.resize(static_cast<std::size_t>(count));
    }
}

// Replaces the whole list and does not merge; passing an empty vector empties the stored list.
void CSalvaDatiSospensioni::SetPoints(int type, int subtype, int channel, int field,
                                      const std::vector<LinkRatioPoint>& points) {
    if (FSosp* record = Record(type, subtype, channel)) {
        record->Points(field) = points;
    }
}

// Checks the stored measure against the keys of this one channel. The null test must come first: a
// non-null record proves that the channel is in range, which the index into m_channelKeys relies
// on.
IMisura* CSalvaDatiSospensioni::GetM_Channel(int type, int subtype, int channel) {
    FSosp* record = Record(type, subtype, channel);
    if (record == nullptr) {
        return nullptr;
    }
    return record->m_values.ValidatedMeasure(kM_Channel, Profile(),
                                             m_channelKeys[static_cast<std::size_t>(channel)]);
}

void CSalvaDatiSospensioni::SetM_Channel(int type, int subtype, int channel, IMisura* measure) {
    if (FSosp* record = Record(type, subtype, channel)) {
        record->m_values.SetMeasure(kM_Channel, measure);
    }
}

// Fills all three tables with the identity curve, point i being (i, i), so index 3 holds (3.0,
// 3.0). Stored records are neither read nor changed.
void CSalvaDatiSospensioni::GetDefaultCurves(LinkRatioTable& linkRatioW, LinkRatioTable& linkRatioS,
                                             LinkRatioTable& springRatio) {
    // The list holds pointers so that the callers' tables are filled; a list of tables would hold
    // copies.
    for (LinkRatioTable* table : {&linkRatioW, &linkRatioS, &springRatio}) {
        for (std::size_t i = 0; i < table->size(); ++i) {
            (*table)[i] = {static_cast<float>(i), static_cast<float>(i)};
        }
    }
}

// Gives fixed defaults without looking at any record. The position, D and S force, Hipos to Loneg
// and PositiveIs numbers match kRecordTable and must be kept equal by hand; the T force limits and
// the smoothing have no row there.
void CSalvaDatiSospensioni::GetDefaultCalculatorValues(SDefaultCalculatorValues& values) {
    values.m_positionBottom = 0.0f;
    values.m_positionTop = 100.0f;
    values.m_dforceBottom = -1000.0f;
    values.m_dforceTop = 1000.0f;
    values.m_sforceBottom = -1000.0f;
    values.m_sforceTop = 1000.0f;
    values.m_tforceBottom = -2000.0f;
    values.m_tforceTop = 2000.0f;
    values.m_hipos1 = 2.6f;
    values.m_hipos0 = 305.5f;
    values.m_lopos1 = 11.3f;
    values.m_lopos0 = 42.2f;
    values.m_hineg1 = -3.9f;
    values.m_hineg0 = -71.4f;
    values.m_loneg1 = -15.3f;
    values.m_loneg0 = 42.2f;
    values.m_positiveIs = 0;
    values.m_smoothing = 0;
    GetDefaultMethodValues(values.m_methods);
}

void CSalvaDatiSospensioni::GetDefaultMethodValues(SDefaultMethodValues& values) {
    values = {false, false, false};
}

// The same ten defaults as the rows from Negpos_together to Col_high in kTable, not the current
// settings. Designated initializers must follow the declaration order of the struct, so reordering
// its members breaks the build.
void CSalvaDatiSospensioni::GetDefaultHistogramValues(SDefaultHistogramValues& values) {
    values = {.m_negposTogether = false,
              .m_smoothHisto = false,
              .m_showNormal = false,
              .m_barchart = true,
              .m_showAverage = false,
              .m_checkColorize = true,
              .m_checkShowHistoGroupPercentage = true,
              .m_colLow = kBlue,
              .m_colNormal = kGreen,
              .m_colHigh = kRed};
}

// clang-format off
int CSalvaDatiSospensioni::GetSpessoreLinea() { return Value(kSpessoreLinea); }
// The accessors without type, subtype and channel work on the shared table. Each must use the
// helper that fits its row: Value for integers, Flag for booleans, ColourValue for colours.
void CSalvaDatiSospensioni::SetSpessoreLinea(int v) { SetValue(kSpessoreLinea, v); }
int CSalvaDatiSospensioni::GetMetodoAnalisi() { return Value(kMetodoAnalisi); }
void CSalvaDatiSospensioni::SetMetodoAnalisi(int v) { SetValue(kMetodoAnalisi, v); }
int CSalvaDatiSospensioni::GetSovrapposizione() { return Value(kSovrapposizione); }
void CSalvaDatiSospensioni::SetSovrapposizione(int v) { SetValue(kSovrapposizione, v); }
bool CSalvaDatiSospensioni::GetShowCommonLayoutDisplay() { return Flag(kShowCommonLayoutDisplay); }
void CSalvaDatiSospensioni::SetShowCommonLayoutDisplay(bool v) { SetFlag(kShowCommonLayoutDisplay, v); }
bool CSalvaDatiSospensioni::GetShowAllGraphsOneXLine() { return Flag(kShowAllGraphsOneXLine); }
void CSalvaDatiSospensioni::SetShowAllGraphsOneXLine(bool v) { SetFlag(kShowAllGraphsOneXLine, v); }
int CSalvaDatiSospensioni::GetDisplacement() { return Value(kDisplacement); }
void CSalvaDatiSospensioni::SetDisplacement(int v) { SetValue(kDisplacement, v); }
bool CSalvaDatiSospensioni::GetNegpos_together() { return Flag(kNegpos_together); }
void CSalvaDatiSospensioni::SetNegpos_together(bool v) { SetFlag(kNegpos_together, v); }
bool CSalvaDatiSospensioni::GetSmooth_histo() { return Flag(kSmooth_histo); }
void CSalvaDatiSospensioni::SetSmooth_histo(bool v) { SetFlag(kSmooth_histo, v); }
bool CSalvaDatiSospensioni::GetShow_normal() { return Flag(kShow_normal); }
void CSalvaDatiSospensioni::SetShow_normal(bool v) { SetFlag(kShow_normal, v); }
bool CSalvaDatiSospensioni::GetBarchart() { return Flag(kBarchart); }
void CSalvaDatiSospensioni::SetBarchart(bool v) { SetFlag(kBarchart, v); }
bool CSalvaDatiSospensioni::GetShow_average() { return Flag(kShow_average); }
void CSalvaDatiSospensioni::SetShow_average(bool v) { SetFlag(kShow_average, v); }
bool CSalvaDatiSospensioni::GetCheck_colorize() { return Flag(kCheck_colorize); }
void CSalvaDatiSospensioni::SetCheck_colorize(bool v) { SetFlag(kCheck_colorize, v); }
bool CSalvaDatiSospensioni::GetCheck_Show_Histo_Group_Percentage() { return Flag(kCheck_Show_Histo_Group_Percentage); }
void CSalvaDatiSospensioni::SetCheck_Show_Histo_Group_Percentage(bool v) { SetFlag(kCheck_Show_Histo_Group_Percentage, v); }
COLORREF CSalvaDatiSospensioni::GetCol_low() { return ColourValue(kCol_low); }
void CSalvaDatiSospensioni::SetCol_low(COLORREF v) { SetColourValue(kCol_low, v); }
COLORREF CSalvaDatiSospensioni::GetCol_normal() { return ColourValue(kCol_normal); }
void CSalvaDatiSospensioni::SetCol_normal(COLORREF v) { SetColourValue(kCol_normal, v); }
COLORREF CSalvaDatiSospensioni::GetCol_high() { return ColourValue(kCol_high); }
void CSalvaDatiSospensioni::SetCol_high(COLORREF v) { SetColourValue(kCol_high, v); }
int CSalvaDatiSospensioni::GetUnit_susp_forces() { return Value(kUnit_susp_forces); }
void CSalvaDatiSospensioni::SetUnit_susp_forces(int v) { SetValue(kUnit_susp_forces, v); }
bool CSalvaDatiSospensioni::GetShow_forces_D() { return Flag(kShow_forces_D); }
void CSalvaDatiSospensioni::SetShow_forces_D(bool v) { SetFlag(kShow_forces_D, v); }
bool CSalvaDatiSospensioni::GetShow_forces_S() { return Flag(kShow_forces_S); }
void CSalvaDatiSospensioni::SetShow_forces_S(bool v) { SetFlag(kShow_forces_S, v); }
bool CSalvaDatiSospensioni::GetShow_forces_T() { return Flag(kShow_forces_T); }
void CSalvaDatiSospensioni::SetShow_forces_T(bool v) { SetFlag(kShow_forces_T, v); }
// Answers false for every option number.
bool CSalvaDatiSospensioni::SupportsOption(int) { return false; }
// From here t, s and c stand for type, subtype and channel and select a record. Reading creates
// that record if it is absent, and a channel out of range reads as the default.
int CSalvaDatiSospensioni::GetPositiveIs(int t, int s, int c) { return RecordValue(t, s, c, kPositiveIs); }
void CSalvaDatiSospensioni::SetPositiveIs(int t, int s, int c, int v) { SetRecordValue(t, s, c, kPositiveIs, v); }
float CSalvaDatiSospensioni::GetPos_vel_hilo(int t, int s, int c) { return RecordFloat(t, s, c, kPos_vel_hilo); }
void CSalvaDatiSospensioni::SetPos_vel_hilo(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kPos_vel_hilo, v); }
// The negative limit is stored apart from the positive one, with defaults of -25 and 25. Changing
// one does not mirror the other.
float CSalvaDatiSospensioni::GetNeg_vel_hilo(int t, int s, int c) { return RecordFloat(t, s, c, kNeg_vel_hilo); }
void CSalvaDatiSospensioni::SetNeg_vel_hilo(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kNeg_vel_hilo, v); }
float CSalvaDatiSospensioni::GetHipos1(int t, int s, int c) { return RecordFloat(t, s, c, kHipos1); }
void CSalvaDatiSospensioni::SetHipos1(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kHipos1, v); }
float CSalvaDatiSospensioni::GetHipos0(int t, int s, int c) { return RecordFloat(t, s, c, kHipos0); }
void CSalvaDatiSospensioni::SetHipos0(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kHipos0, v); }
float CSalvaDatiSospensioni::GetLopos1(int t, int s, int c) { return RecordFloat(t, s, c, kLopos1); }
void CSalvaDatiSospensioni::SetLopos1(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kLopos1, v); }
float CSalvaDatiSospensioni::GetLopos0(int t, int s, int c) { return RecordFloat(t, s, c, kLopos0); }
void CSalvaDatiSospensioni::SetLopos0(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kLopos0, v); }
float CSalvaDatiSospensioni::GetHineg1(int t, int s, int c) { return RecordFloat(t, s, c, kHineg1); }
void CSalvaDatiSospensioni::SetHineg1(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kHineg1, v); }
float CSalvaDatiSospensioni::GetHineg0(int t, int s, int c) { return RecordFloat(t, s, c, kHineg0); }
void CSalvaDatiSospensioni::SetHineg0(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kHineg0, v); }
float CSalvaDatiSospensioni::GetLoneg1(int t, int s, int c) { return RecordFloat(t, s, c, kLoneg1); }
void CSalvaDatiSospensioni::SetLoneg1(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kLoneg1, v); }
float CSalvaDatiSospensioni::GetLoneg0(int t, int s, int c) { return RecordFloat(t, s, c, kLoneg0); }
void CSalvaDatiSospensioni::SetLoneg0(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kLoneg0, v); }
// A shared setting although it stands among the per-record accessors: it takes no type, subtype or
// channel.
int CSalvaDatiSospensioni::GetSelectSetModeInAll() { return Value(kSelectSetModeInAll); }
void CSalvaDatiSospensioni::SetSelectSetModeInAll(int v) { SetValue(kSelectSetModeInAll, v); }
// The last argument is the least number of points wanted; zero or a negative value returns the
// stored list at its own length.
void CSalvaDatiSospensioni::GetLinkRatioW(int t, int s, int c, std::vector<LinkRatioPoint>& p, int n) { GetPoints(t, s, c, kLinkRatioW, p, n); }
void CSalvaDatiSospensioni::SetLinkRatioW(int t, int s, int c, const std::vector<LinkRatioPoint>& p) { SetPoints(t, s, c, kLinkRatioW, p); }
void CSalvaDatiSospensioni::GetLinkRatioS(int t, int s, int c, std::vector<LinkRatioPoint>& p, int n) { GetPoints(t, s, c, kLinkRatioS, p, n); }
void CSalvaDatiSospensioni::SetLinkRatioS(int t, int s, int c, const std::vector<LinkRatioPoint>& p) { SetPoints(t, s, c, kLinkRatioS, p); }
void CSalvaDatiSospensioni::GetSpringRatio(int t, int s, int c, std::vector<LinkRatioPoint>& p, int n) { GetPoints(t, s, c, kSpringRatio, p, n); }
void CSalvaDatiSospensioni::SetSpringRatio(int t, int s, int c, const std::vector<LinkRatioPoint>& p) { SetPoints(t, s, c, kSpringRatio, p); }
// Bottom and top are separate values and nothing here compares them, so a caller changing a range
// sets both and keeps them in order.
float CSalvaDatiSospensioni::GetPosition_bottom(int t, int s, int c) { return RecordFloat(t, s, c, kPosition_bottom); }
void CSalvaDatiSospensioni::SetPosition_bottom(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kPosition_bottom, v); }
float CSalvaDatiSospensioni::GetPosition_top(int t, int s, int c) { return RecordFloat(t, s, c, kPosition_top); }
void CSalvaDatiSospensioni::SetPosition_top(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kPosition_top, v); }
float CSalvaDatiSospensioni::GetVelocity_eos(int t, int s, int c) { return RecordFloat(t, s, c, kVelocity_eos); }
void CSalvaDatiSospensioni::SetVelocity_eos(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kVelocity_eos, v); }
float CSalvaDatiSospensioni::GetDforce_bottom(int t, int s, int c) { return RecordFloat(t, s, c, kDforce_bottom); }
void CSalvaDatiSospensioni::SetDforce_bottom(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kDforce_bottom, v); }
float CSalvaDatiSospensioni::GetDforce_top(int t, int s, int c) { return RecordFloat(t, s, c, kDforce_top); }
void CSalvaDatiSospensioni::SetDforce_top(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kDforce_top, v); }
float CSalvaDatiSospensioni::GetSforce_bottom(int t, int s, int c) { return RecordFloat(t, s, c, kSforce_bottom); }
void CSalvaDatiSospensioni::SetSforce_bottom(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kSforce_bottom, v); }
float CSalvaDatiSospensioni::GetSforce_top(int t, int s, int c) { return RecordFloat(t, s, c, kSforce_top); }
void CSalvaDatiSospensioni::SetSforce_top(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kSforce_top, v); }
// The Basic settings have rows of their own, so setting one leaves its counterpart without the
// suffix as it was.
bool CSalvaDatiSospensioni::GetShowAllGraphsOneXLinebasic() { return Flag(kShowAllGraphsOneXLinebasic); }
void CSalvaDatiSospensioni::SetShowAllGraphsOneXLinebasic(bool v) { SetFlag(kShowAllGraphsOneXLinebasic, v); }
bool CSalvaDatiSospensioni::GetShowCommonLayoutDisplayBasic() { return Flag(kShowCommonLayoutDisplayBasic); }
void CSalvaDatiSospensioni::SetShowCommonLayoutDisplayBasic(bool v) { SetFlag(kShowCommonLayoutDisplayBasic, v); }
int CSalvaDatiSospensioni::GetMetodoAnalisiBasic() { return Value(kMetodoAnalisiBasic); }
void CSalvaDatiSospensioni::SetMetodoAnalisiBasic(int v) { SetValue(kMetodoAnalisiBasic, v); }
int CSalvaDatiSospensioni::GetSovrapposizioneBasic() { return Value(kSovrapposizioneBasic); }
void CSalvaDatiSospensioni::SetSovrapposizioneBasic(int v) { SetValue(kSovrapposizioneBasic, v); }
// The Basic velocity values are held per record like their counterparts and start from the same
// defaults: 100, 25 and -25.
float CSalvaDatiSospensioni::GetVelocity_eos_Basic(int t, int s, int c) { return RecordFloat(t, s, c, kVelocity_eos_Basic); }
void CSalvaDatiSospensioni::SetVelocity_eos_Basic(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kVelocity_eos_Basic, v); }
float CSalvaDatiSospensioni::GetPos_vel_hiloBasic(int t, int s, int c) { return RecordFloat(t, s, c, kPos_vel_hiloBasic); }
void CSalvaDatiSospensioni::SetPos_vel_hiloBasic(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kPos_vel_hiloBasic, v); }
float CSalvaDatiSospensioni::GetNeg_vel_hiloBasic(int t, int s, int c) { return RecordFloat(t, s, c, kNeg_vel_hiloBasic); }
void CSalvaDatiSospensioni::SetNeg_vel_hiloBasic(int t, int s, int c, float v) { SetRecordFloat(t, s, c, kNeg_vel_hiloBasic, v); }
// clang-format on
