#pragma once
// The segments of a test (or of a run), owned by the list, in insertion order. Every test and
// every run has one; the document shows segments of them.

#include <cstdint>
#include <memory>
#include <vector>

class CTLX;
class CTLXTratto;
class CVehicleTypeSetting;

class CTLXTrattoList {
public:
    // Empty, except for vehicle type 4 (drag racing): one segment at once, Add(0, 0, 0, 0, 1, 1).
    CTLXTrattoList(CTLX& test, CVehicleTypeSetting* vehicleType);
    ~CTLXTrattoList();
    CTLXTrattoList(const CTLXTrattoList&) = delete;
    CTLXTrattoList& operator=(const CTLXTrattoList&) = delete;

    // A new segment by time (ms) or by distance, appended; the list owns it.
    CTLXTratto* Add(std::uint32_t start, std::uint32_t duration, float cursor, float zoomStart,
                    float zoomEnd, bool rebuild);
    CTLXTratto* AddByDistance(float startDistance, float length, float cursor, float zoomStart,
                              float zoomEnd, bool rebuild);
    int GetCount() const { return static_cast<int>(m_segments.size()); }
    // Null (and a soft assert) for an index outside the list.
    CTLXTratto* GetAt(int i) const;
    // The segment at i modulo the count; null when empty, and (with a soft assert) for an i whose
    // remainder is negative.
    CTLXTratto* GetAtWrapped(int i) const;
    // Destroys the first segment with that id; refused (false) while the list holds one segment
    // or none, false when no segment has it.
    [[nodiscard]] bool RemoveById(int id);
    // New channel copies in every segment (after the test's channel set changed).
    void RebuildAllChannels();
    void DeleteAll();
    CTLX& GetTest() const { return *m_test; }

private:
    CTLX* m_test;
    std::vector<std::unique_ptr<CTLXTratto>> m_segments;
};
