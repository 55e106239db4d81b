#include "profile/CSalvaDatiAssettoAuto.h"

#include "base/IMarkup.h"
#include "profile/CProfile.h"
#include "profile/ProfileFloat.h"
#include "profile/ProfileKeys.h"

#include <string>

namespace k = profile::keys::salva_dati_assetto_auto;

using Corner = CSalvaDatiAssettoAuto::Corner;

namespace {

// The children of a "dati_tipo_veicolo" group after its type and subtype, in file order: an
// integer or float member of the record, a multiplier or a corner channel.
enum class ChildKind { Int, Float, Multiplier, Channel };

struct SChild {
    std::string_view m_key;
    ChildKind m_kind;
    std::int32_t CSalvaDatiAssettoAuto::Assetto::*m_int = nullptr;
    float CSalvaDatiAssettoAuto::Assetto::*m_float = nullptr;
    Corner m_corner = Corner::FrontLeft;
};

using A = CSalvaDatiAssettoAuto::Assetto;

constexpr SChild IntChild(std::string_view key, std::int32_t A::*member) {
    return {key, ChildKind::Int, member, nullptr};
}
constexpr SChild FloatChild(std::string_view key, float A::*member) {
    return {key, ChildKind::Float, nullptr, member};
}
constexpr SChild CornerChild(std::string_view key, ChildKind kind, Corner corner) {
    return {key, kind, nullptr, nullptr, corner};
}

constexpr SChild kChildren[] = {
    FloatChild(k::kWheelbase, &A::m_wheelbase),
    IntChild(k::kFrontNsusp, &A::m_frontNsusp),
    FloatChild(k::kFrontTrackWidth, &A::m_frontTrackWidth),
    FloatChild(k::kFrontStaticHeight, &A::m_frontStaticHeight),
    CornerChild(k::kMulFrontLeft, ChildKind::Multiplier, Corner::FrontLeft),
    CornerChild(k::kMulFrontRight, ChildKind::Multiplier, Corner::FrontRight),
    CornerChild(k::kMulFrontRoll, ChildKind::Multiplier, Corner::FrontRoll),
    CornerChild(k::kFrontLeftChannel, ChildKind::Channel, Corner::FrontLeft),
    CornerChild(k::kFrontRightChannel, ChildKind::Channel, Corner::FrontRight),
    CornerChild(k::kFrontRollChannel, ChildKind::Channel, Corner::FrontRoll),
    IntChild(k::kRearNsusp, &A::m_rearNsusp),
    FloatChild(k::kRearTrackWidth, &A::m_rearTrackWidth),
    FloatChild(k::kRearStaticHeight, &A::m_rearStaticHeight),
    CornerChild(k::kMulRearLeft, ChildKind::Multiplier, Corner::RearLeft),
    CornerChild(k::kMulRearRight, ChildKind::Multiplier, Corner::RearRight),
    CornerChild(k::kMulRearRoll, ChildKind::Multiplier, Corner::RearRoll),
    CornerChild(k::kRearLeftChannel, ChildKind::Channel, Corner::RearLeft),
    CornerChild(k::kRearRightChannel, ChildKind::Channel, Corner::RearRight),
    CornerChild(k::kRearRollChannel, ChildKind::Channel, Corner::RearRoll),
};

// The suspension sensor (function 17) at each corner, then at an unspecified position.
constexpr int kSuspension = 17;
constexpr int kCornerPositions[CSalvaDatiAssettoAuto::kCorners] = {4, 3, 1, 6, 5, 2};
constexpr int kUnspecifiedPosition = 0;

} // namespace

CSalvaDatiAssettoAuto::Assetto CSalvaDatiAssettoAuto::NewRecord(int type, int subtype) {
    Assetto r;
    r.m_type = type;
    r.m_subtype = subtype;
    // Types above 4 and the car variants other than 0 and 1 take the smaller rear values.
    if (type > 4 || (type == 1 && subtype != 0 && subtype != 1)) {
        r.m_rearNsusp = 0;
        r.m_rearTrackWidth = 1650.0f;
        r.m_rearStaticHeight = 20.0f;
    }
    return r;
}

CSalvaDatiAssettoAuto::CSalvaDatiAssettoAuto(CProfile* profile, const IFinestra* window)
    : CSalvaDatiBase(profile, {}, -1, -1), m_window(window) {
    std::vector<SChiaveBase>& all = ChannelKeys();
    all.clear();
    for (std::size_t c = 0; c < kCorners; ++c) {
        m_cornerKeys[c] = {{kSuspension, kCornerPositions[c]}, {kSuspension, kUnspecifiedPosition}};
        AppendChannelKeys(all, m_cornerKeys[c]);
    }
}

CSalvaDatiAssettoAuto::Assetto& CSalvaDatiAssettoAuto::Record(int type, int subtype) {
    const int key = CProfile::PackKey(type, subtype);
    auto it = m_records.find(key);
    if (it == m_records.end()) {
        // Made even when the window shows no measure: every operation has a record to work on.
        it = m_records.emplace(key, NewRecord(type, subtype)).first;
        if (Profile() != nullptr && m_window != nullptr) {
            Profile()->GetWindowMeasures(m_window, m_windowMeasures, false);
        }
    }
    Assetto& r = it->second;
    if (Profile() != nullptr) {
        for (std::size_t c = 0; c < kCorners; ++c) {
            Profile()->ValidateMeasure(r.m_channels[c], m_cornerKeys[c]);
        }
    }
    return r;
}

void CSalvaDatiAssettoAuto::Load(IMarkup& markup) {
    while (markup.FindElement(k::kDati_tipo_veicolo.data())) {
        if (markup.EnterElement()) {
            LoadRecord(markup);
            (void)markup.LeaveElement();
        }
    }
}

void CSalvaDatiAssettoAuto::LoadRecord(IMarkup& markup) {
    int type = 0;
    int subtype = 0;
    markup.GetChildValue(type, k::kTipo_veicolo.data(), 0);
    markup.GetChildValue(subtype, k::kSubtipo_veicolo.data(), 0);
    // A missing child keeps the value of a fresh record of that type.
    Assetto r = NewRecord(type, subtype);
    for (const SChild& c : kChildren) {
        const std::string key(c.m_key);
        switch (c.m_kind) {
        case ChildKind::Int: {
            std::int32_t& v = r.*c.m_int;
            markup.GetChildValue(v, key.c_str(), v);
            break;
        }
        case ChildKind::Float:
            r.*c.m_float = profile::ReadFloat(markup, key.c_str(), r.*c.m_float);
            break;
        case ChildKind::Multiplier: {
            float& v = r.m_multipliers[Index(c.m_corner)];
            v = profile::ReadFloat(markup, key.c_str(), v);
            break;
        }
        case ChildKind::Channel:
            r.m_channels[Index(c.m_corner)] =
                Profile() != nullptr ? Profile()->ReadMeasureRef(markup, key) : nullptr;
            break;
        }
    }
    m_records[CProfile::PackKey(type, subtype)] = r;
}

void CSalvaDatiAssettoAuto::Save(IMarkup& markup) {
    for (const auto& [key, record] : m_records) {
        if (markup.AddElement(k::kDati_tipo_veicolo.data(), nullptr) && markup.EnterElement()) {
            SaveRecord(markup, record);
            (void)markup.LeaveElement();
        }
    }
}

void CSalvaDatiAssettoAuto::SaveRecord(IMarkup& markup, const Assetto& r) const {
    (void)markup.SetChildValue(k::kTipo_veicolo.data(), static_cast<int>(r.m_type));
    (void)markup.SetChildValue(k::kSubtipo_veicolo.data(), static_cast<int>(r.m_subtype));
    for (const SChild& c : kChildren) {
        const std::string key(c.m_key);
        switch (c.m_kind) {
        case ChildKind::Int:
            (void)markup.SetChildValue(key.c_str(), static_cast<int>(r.*c.m_int));
            break;
        case ChildKind::Float:
            (void)profile::WriteFloat(markup, key.c_str(), r.*c.m_float);
            break;
        case ChildKind::Multiplier:
            (void)profile::WriteFloat(markup, key.c_str(), r.m_multipliers[Index(c.m_corner)]);
            break;
        case ChildKind::Channel:
            if (Profile() != nullptr) {
                Profile()->WriteMeasureRef(r.m_channels[Index(c.m_corner)], markup, key);
            }
            break;
        }
    }
}

void CSalvaDatiAssettoAuto::SetDefaults() {
    for (auto& [key, r] : m_records) {
        r.m_wheelbase = 0.0f;
        r.m_frontNsusp = 2;
        r.m_frontTrackWidth = 0.0f;
        r.m_frontStaticHeight = 0.0f;
        r.m_rearNsusp = 2;
        r.m_rearTrackWidth = 0.0f;
        r.m_rearStaticHeight = 0.0f;
        r.m_multipliers.fill(0.0f);
    }
}

void CSalvaDatiAssettoAuto::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    for (auto& [key, r] : m_records) {
        for (IMisura*& channel : r.m_channels) {
            if (channel == oldMeasure) {
                channel = newMeasure;
            }
        }
    }
}

void CSalvaDatiAssettoAuto::CopyOwnFrom(const CSalvaDatiBase& other) {
    const auto& source = static_cast<const CSalvaDatiAssettoAuto&>(other);
    m_records.clear();
    for (const auto& [key, r] : source.m_records) {
        m_records.emplace(key, NewRecord(r.m_type, r.m_subtype));
    }
}

// clang-format off
float CSalvaDatiAssettoAuto::GetWheelbase(int type, int subtype) { return Record(type, subtype).m_wheelbase; }
float CSalvaDatiAssettoAuto::SetWheelbase(int type, int subtype, float v) { return Record(type, subtype).m_wheelbase = v; }
int CSalvaDatiAssettoAuto::GetFrontNsusp(int type, int subtype) { return Record(type, subtype).m_frontNsusp; }
int CSalvaDatiAssettoAuto::SetFrontNsusp(int type, int subtype, int v) { return Record(type, subtype).m_frontNsusp = v; }
IMisura* CSalvaDatiAssettoAuto::GetFrontLeftChannel(int type, int subtype) { return Record(type, subtype).m_channels[Index(Corner::FrontLeft)]; }
IMisura* CSalvaDatiAssettoAuto::SetFrontLeftChannel(int type, int subtype, IMisura* v) { return Record(type, subtype).m_channels[Index(Corner::FrontLeft)] = v; }
float CSalvaDatiAssettoAuto::GetMulFrontLeft(int type, int subtype) { return Record(type, subtype).m_multipliers[Index(Corner::FrontLeft)]; }
float CSalvaDatiAssettoAuto::SetMulFrontLeft(int type, int subtype, float v) { return Record(type, subtype).m_multipliers[Index(Corner::FrontLeft)] = v; }
IMisura* CSalvaDatiAssettoAuto::GetFrontRightChannel(int type, int subtype) { return Record(type, subtype).m_channels[Index(Corner::FrontRight)]; }
IMisura* CSalvaDatiAssettoAuto::SetFrontRightChannel(int type, int subtype, IMisura* v) { return Record(type, subtype).m_channels[Index(Corner::FrontRight)] = v; }
float CSalvaDatiAssettoAuto::GetMulFrontRight(int type, int subtype) { return Record(type, subtype).m_multipliers[Index(Corner::FrontRight)]; }
float CSalvaDatiAssettoAuto::SetMulFrontRight(int type, int subtype, float v) { return Record(type, subtype).m_multipliers[Index(Corner::FrontRight)] = v; }
IMisura* CSalvaDatiAssettoAuto::GetFrontRollChannel(int type, int subtype) { return Record(type, subtype).m_channels[Index(Corner::FrontRoll)]; }
IMisura* CSalvaDatiAssettoAuto::SetFrontRollChannel(int type, int subtype, IMisura* v) { return Record(type, subtype).m_channels[Index(Corner::FrontRoll)] = v; }
float CSalvaDatiAssettoAuto::GetMulFrontRoll(int type, int subtype) { return Record(type, subtype).m_multipliers[Index(Corner::FrontRoll)]; }
float CSalvaDatiAssettoAuto::SetMulFrontRoll(int type, int subtype, float v) { return Record(type, subtype).m_multipliers[Index(Corner::FrontRoll)] = v; }
float CSalvaDatiAssettoAuto::GetFrontTrackWidth(int type, int subtype) { return Record(type, subtype).m_frontTrackWidth; }
float CSalvaDatiAssettoAuto::SetFrontTrackWidth(int type, int subtype, float v) { return Record(type, subtype).m_frontTrackWidth = v; }
float CSalvaDatiAssettoAuto::GetFrontStaticHeight(int type, int subtype) { return Record(type, subtype).m_frontStaticHeight; }
float CSalvaDatiAssettoAuto::SetFrontStaticHeight(int type, int subtype, float v) { return Record(type, subtype).m_frontStaticHeight = v; }
int CSalvaDatiAssettoAuto::GetRearNsusp(int type, int subtype) { return Record(type, subtype).m_rearNsusp; }
int CSalvaDatiAssettoAuto::SetRearNsusp(int type, int subtype, int v) { return Record(type, subtype).m_rearNsusp = v; }
IMisura* CSalvaDatiAssettoAuto::GetRearLeftChannel(int type, int subtype) { return Record(type, subtype).m_channels[Index(Corner::RearLeft)]; }
IMisura* CSalvaDatiAssettoAuto::SetRearLeftChannel(int type, int subtype, IMisura* v) { return Record(type, subtype).m_channels[Index(Corner::RearLeft)] = v; }
float CSalvaDatiAssettoAuto::GetMulRearLeft(int type, int subtype) { return Record(type, subtype).m_multipliers[Index(Corner::RearLeft)]; }
float CSalvaDatiAssettoAuto::SetMulRearLeft(int type, int subtype, float v) { return Record(type, subtype).m_multipliers[Index(Corner::RearLeft)] = v; }
IMisura* CSalvaDatiAssettoAuto::GetRearRightChannel(int type, int subtype) { return Record(type, subtype).m_channels[Index(Corner::RearRight)]; }
IMisura* CSalvaDatiAssettoAuto::SetRearRightChannel(int type, int subtype, IMisura* v) { return Record(type, subtype).m_channels[Index(Corner::RearRight)] = v; }
float CSalvaDatiAssettoAuto::GetMulRearRight(int type, int subtype) { return Record(type, subtype).m_multipliers[Index(Corner::RearRight)]; }
float CSalvaDatiAssettoAuto::SetMulRearRight(int type, int subtype, float v) { return Record(type, subtype).m_multipliers[Index(Corner::RearRight)] = v; }
IMisura* CSalvaDatiAssettoAuto::GetRearRollChannel(int type, int subtype) { return Record(type, subtype).m_channels[Index(Corner::RearRoll)]; }
IMisura* CSalvaDatiAssettoAuto::SetRearRollChannel(int type, int subtype, IMisura* v) { return Record(type, subtype).m_channels[Index(Corner::RearRoll)] = v; }
float CSalvaDatiAssettoAuto::GetMulRearRoll(int type, int subtype) { return Record(type, subtype).m_multipliers[Index(Corner::RearRoll)]; }
float CSalvaDatiAssettoAuto::SetMulRearRoll(int type, int subtype, float v) { return Record(type, subtype).m_multipliers[Index(Corner::RearRoll)] = v; }
float CSalvaDatiAssettoAuto::GetRearTrackWidth(int type, int subtype) { return Record(type, subtype).m_rearTrackWidth; }
float CSalvaDatiAssettoAuto::SetRearTrackWidth(int type, int subtype, float v) { return Record(type, subtype).m_rearTrackWidth = v; }
float CSalvaDatiAssettoAuto::GetRearStaticHeight(int type, int subtype) { return Record(type, subtype).m_rearStaticHeight; }
float CSalvaDatiAssettoAuto::SetRearStaticHeight(int type, int subtype, float v) { return Record(type, subtype).m_rearStaticHeight = v; }
// clang-format on
