#pragma once
// The modal choice of a beacon source among the tests of the tests database (dialog 495): a
// grid of the given rows (number, test name, driver, track, file date) sorted by a header click
// in the order the GPS manager remembers, OK enabled once a row is chosen. After OK,
// GetBeaconFromTest loads the chosen test privately and gives the GPS position where its lap
// after the first sample starts.

#include "gps/SXYZ.h"
#include "gps/manager/ui/CBeaconSourceDialog.h"
#include "testdb/TestDbRows.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class IDBFileTLX;

class CDlg_SelectTlxDbSourceForBeacon : public CBeaconSourceDialog {
    Q_OBJECT
public:
    using NameMap = std::map<std::int32_t, std::string>;

    // The rows by test code. The driver and track names are read from database (not owned;
    // null or a failed read: no names).
    CDlg_SelectTlxDbSourceForBeacon(QWidget* owner, IDBFileTLX* database,
                                    const std::map<std::int32_t, STestRow>& rows, QWidget* parent);
    ~CDlg_SelectTlxDbSourceForBeacon() override;

    bool RefreshContents() override;

    // After OK: the chosen test's beacon in ECEF metres, and its name; false (with its message
    // shown) when there is none.
    bool GetBeaconFromTest(std::string& testName, SXYZ& pointM);

    // The test code of the chosen row, -1 for none.
    [[nodiscard]] std::int32_t GetSelectedCode() const { return GetSelectedKey(); }
    [[nodiscard]] const std::vector<std::int32_t>& GetDisplayOrder() const { return m_order; }

protected:
    int& SortColumn() override;
    bool& SortDescending() override;
    void SortKeys(int col, bool descending) override;
    void Fill() override;
    void GetRowTexts(std::int32_t key, int languageId, RowTexts& texts) const override;

private:
    // The test name (1), driver name (2) or track name (3) of a row; empty for none.
    [[nodiscard]] const std::string& Name(const STestRow& test, int col) const;
    // The test of a code; null for none.
    [[nodiscard]] const STestRow* Find(std::int32_t code) const;

    std::vector<std::int32_t> m_codes; // ascending
    std::vector<STestRow> m_tests;     // m_tests[i] is m_codes[i]'s
    NameMap m_driverNames;
    NameMap m_trackNames;
    std::vector<std::int32_t> m_order;
};
