#pragma once
// The channels of a test as channel objects, one per channel record in channel order, owned by
// the list. Built when the test is opened and again whenever its channel tables change.

#include <memory>
#include <string_view>
#include <vector>

class CTLX;
class CTLXMisura;

class CTLXMisuraList {
public:
    // One channel object per channel of the test, with owner id 0.
    explicit CTLXMisuraList(CTLX& test);
    ~CTLXMisuraList();
    CTLXMisuraList(const CTLXMisuraList&) = delete;
    CTLXMisuraList& operator=(const CTLXMisuraList&) = delete;

    int GetCount() const { return static_cast<int>(m_channels.size()); }
    // Null (and a soft assert) for an index outside the list.
    CTLXMisura* GetAt(int n) const;
    // Walks the list in order and stops at the first channel named exactly so; returns the last
    // channel visited, which is the last channel when no name matches (null for an empty list).
    // Callers that need an exact match compare the name.
    CTLXMisura* FindByName(std::string_view name);
    CTLXMisura* GetLastVisited() const { return m_lastVisited; }
    CTLX& GetTest() const { return *m_test; }

private:
    CTLX* m_test;
    std::vector<std::unique_ptr<CTLXMisura>> m_channels;
    CTLXMisura* m_lastVisited = nullptr;
};
