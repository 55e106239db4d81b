#pragma once
// The laps of a test as lap objects, one per lap record in lap order, owned by the list. Built
// when the test is opened and again whenever its lap table changes.

#include <memory>
#include <vector>

class CTLX;
class CTLXGiro;

class CTLXGiroList {
public:
    // One lap object per lap record; each builds its texts and map splits.
    explicit CTLXGiroList(CTLX& test);
    ~CTLXGiroList();
    CTLXGiroList(const CTLXGiroList&) = delete;
    CTLXGiroList& operator=(const CTLXGiroList&) = delete;

    int GetCount() const { return static_cast<int>(m_laps.size()); }
    // Null for an index outside the list.
    CTLXGiro* GetAt(int i) const;
    // The lap at i modulo the lap count (negative i counted from the end); null when empty.
    CTLXGiro* GetAtWrapped(int i) const;
    void RebuildTexts();
    void RebuildMapSplits();
    // Called after the channel tables change; the laps keep nothing of the channels.
    void NotifyChannelsChanged(int context);
    // Laps of the test whose enabled word is not 0.
    int CountEnabledLaps() const;
    CTLX& GetTest() const { return *m_test; }

private:
    CTLX* m_test;
    std::vector<std::unique_ptr<CTLXGiro>> m_laps;
};
