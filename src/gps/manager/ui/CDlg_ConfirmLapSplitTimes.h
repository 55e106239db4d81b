#pragma once
// "Confirm Lap Times" (dialog 493): the new laps of a GPS re-split listed with their times, for
// the user to confirm before the test's laps are replaced. Modal; IDOK on "Confirm".

#include "gps/manager/SLapRebuildParam.h"
#include "platform/ui/CDialog.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class CVEKGridCtrl;

class CDlg_ConfirmLapSplitTimes : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 493;
    static constexpr const char* kTable = "IDD_DLG_CONFIRM_LAP_SPLIT_TIMES";
    static constexpr int kGrid = 1038;
    // Each column's background of a normal, marked, focused, focused and marked, fifth row.
    static constexpr std::array<std::uint32_t, 5> kStateColours = {5949695, 16777215, 65535,
                                                                   16764879, 13158600};
    static constexpr int kLapColumnWeight = 50;
    // The time column is the client width less this.
    static constexpr int kTimeColumnMargin = 70;

    // items are copied; the dialog opens centred on parent.
    CDlg_ConfirmLapSplitTimes(const CArray_ParamToRebuildAllTlxp& items, QWidget* parent);
    ~CDlg_ConfirmLapSplitTimes() override;

    // A lap time as minutes, seconds and milliseconds, "%d.%.2d.%.3d": 62345 gives "1.02.345".
    [[nodiscard]] static std::string FormatLapTime(std::uint32_t durationMs);

    [[nodiscard]] CVEKGridCtrl* GetGrid() const { return m_grid.data(); }

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void FillGrid();
    void SizeColumns();

    CArray_ParamToRebuildAllTlxp m_items;
    QPointer<CVEKGridCtrl> m_grid;
};
