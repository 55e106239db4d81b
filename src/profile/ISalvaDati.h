#pragma once
// The settings object of one layout window, one class per window type. Owned by its window;
// the measures it refers to belong to the profile and are never owned here.

#include <cstdint>
#include <vector>

class IMarkup;
class IMisura;

// A channel key: sensor function code and mounting position code (-1: any position).
struct SChiaveBase {
    std::int32_t m_function = 0;
    std::int32_t m_position = 0;

    friend bool operator==(const SChiaveBase&, const SChiaveBase&) = default;
};

class ISalvaDati {
public:
    virtual ~ISalvaDati();

    // Reads the object's elements after the markup's current element (inside the window's
    // element, after its "Index").
    virtual void Load(IMarkup& markup) = 0;
    virtual void Save(IMarkup& markup) = 0;
    virtual void SetDefaults() = 0;
    [[nodiscard]] virtual int GetCmdCheckBoxSelection() = 0;
    virtual void SetCmdCheckBoxSelection(int selection) = 0;
    // Valid for the object's life; the caller reads it, never keeps it.
    [[nodiscard]] virtual const std::vector<SChiaveBase>& GetChannelKeys() const = 0;
    virtual void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) = 0;
    // 0 tiled, 1 overlapped, 2 mixed.
    [[nodiscard]] virtual int GetArrangement() = 0;
    // The colouring channel, first kept among the active measures (stored back); may be null.
    [[nodiscard]] virtual IMisura* Get3DChannel() = 0;
    virtual void Set3DChannel(IMisura* measure) = 0;
    [[nodiscard]] virtual bool SupportsColourChannel() = 0;
    [[nodiscard]] virtual bool IsColourChannelUsed() = 0;
};

// Appends a copy of every key of source to target, in order.
void AppendChannelKeys(std::vector<SChiaveBase>& target, const std::vector<SChiaveBase>& source);
// Empties the list, then (5, -1), (19, -1), (20, -1).
void SetDefaultChannelKeys(std::vector<SChiaveBase>& keys);
