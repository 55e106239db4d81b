#pragma once
// What the 3D scene asks of the document it shows: the GPS data it draws, the loaded tests by
// id, the values and texts of the 3D channel, the layout's per-lap colour flag and the plain
// update of all views. The document implements it by forwarding, tests fake it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CGPSTrackDataMng;
class CTLX;
class IMisura;

class IScene3DDocument {
public:
    virtual ~IScene3DDocument() = default;
    // True when the GPS track of that test id holds samples; ids without a track answer false.
    [[nodiscard]] virtual bool HasGpsSamples(int testId) const = 0;
    // The document's GPS data (owned by the document), or null while there is none.
    [[nodiscard]] virtual CGPSTrackDataMng* GetGpsManager() const = 0;
    // The loaded test of that id (owned by the document), or null.
    [[nodiscard]] virtual CTLX* FindTestById(int id) const = 0;
    // The value of the layout's 3D channel for the test at the time (0 when the test lacks the
    // channel); answers the channel, or null (value 0) when the layout names none.
    virtual IMisura* Get3DChannelValue(double& value, int testId, std::uint32_t timeMs) const = 0;
    // The value's text, a blank and the unit; empty when the value is not available.
    virtual void Format3DChannelValue(std::string& text, int testId,
                                      std::uint32_t timeMs) const = 0;
    // The values at every time at once, the channel found once (the same values as
    // Get3DChannelValue). False, values empty, when the layout or the test lacks the channel.
    virtual bool Get3DChannelValues(int testId, std::span<const std::uint32_t> timesMs,
                                    std::vector<float>& values) const = 0;
    // The current layout's "colour per lap" flag.
    [[nodiscard]] virtual bool IsColorPerLap() const = 0;
    // The framework's plain update of every view (no hint).
    virtual void UpdateAllViewsPlain() = 0;
};
