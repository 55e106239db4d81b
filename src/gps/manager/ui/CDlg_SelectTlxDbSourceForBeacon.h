#pragma once
// The modal choice of a beacon source among the tests of the tests database (dialog 495): a
// grid of the given rows (number, test name, driver, track, file date) sorted by a header click
// in the order the GPS manager remembers, OK enabled once a row is chosen. After OK,
// GetBeaconFromTest loads the chosen test privately and gives the GPS position where its lap
// after the first sample starts.

#include "controls/CMyChildCtrlDialog.h"
#include "controls/CVEKGridCtrl.h"
#include "gps/SXYZ.h"
#include "testdb/TestDbRows.h"

#include <QPointer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

class CDlg_SelectTlxDbSourceForBeacon : public CMyChildCtrlDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 495;
    // Control ids (object names of the controls).
    static constexpr int kGrid = 1038;
    static constexpr int kOk = 1;
    static constexpr int kExit = 2;
    static constexpr int kSelectCriteria = 1032;
    static constexpr int kPreviewMessage = 2288;
    static constexpr int kPreviewGroup = 2289;
    static constexpr int kProgramIcon = 128;

    using NameMap = std::map<std::int32_t, std::string>;

    // The rows by test code; the driver and track names by their codes.
    CDlg_SelectTlxDbSourceForBeacon(QWidget* owner, const std::map<std::int32_t, STestRow>& rows,
                                    NameMap driverNames, NameMap trackNames, QWidget* parent);
    ~CDlg_SelectTlxDbSourceForBeacon() override;

    bool RefreshContents() override;
    void OnOK() override;

    // The header click on column col: the same column flips the direction, another sorts
    // ascending; the chosen row stays chosen. The order is the GPS manager's to keep.
    void SortByColumn(int col);
    // Chooses the grid row (1 and on); other rows are ignored.
    void SelectRow(int row);

    // After OK: the chosen test's beacon in ECEF metres, and its name; false (with its message
    // shown) when there is none.
    bool GetBeaconFromTest(std::string& testName, SXYZ& pointM);

    [[nodiscard]] CVEKGridCtrl* GetGrid() const { return m_grid.data(); }
    [[nodiscard]] int GetSelectedRow() const { return m_selectedRow; }
    // The test code of the chosen row, -1 for none.
    [[nodiscard]] std::int32_t GetSelectedCode() const;
    [[nodiscard]] const std::vector<std::int32_t>& GetDisplayOrder() const { return m_order; }

protected:
    void BuildControls() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void LayOut();
    void KeepColumnShares();
    // The display order: the source order sorted by the column (0 keeps it), then reversed
    // when descending.
    void SortKeys(int col, bool descending);
    // The test name (1), driver name (2) or track name (3) of a row; empty for none.
    [[nodiscard]] const std::string& Name(std::int32_t code, int col) const;
    [[nodiscard]] std::string Text(std::int32_t code, int col, int languageId) const;

    std::map<std::int32_t, STestRow> m_rows;
    NameMap m_driverNames;
    NameMap m_trackNames;
    std::vector<std::int32_t> m_order;
    std::vector<double> m_shares;
    bool m_widthsShared = false; // the columns have their kept shares of the width
    int m_selectedRow = -1;
    std::int32_t m_chosenCode = -1; // kept at OK: a modal run destroys the grid as it ends
    QPointer<CVEKGridCtrl> m_grid;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_exit;
    QPointer<QPushButton> m_selectCriteria;
    QPointer<QLabel> m_previewMessage;
    QPointer<QGroupBox> m_previewGroup;
};
