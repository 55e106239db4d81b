#pragma once
// "Linkage Ratio Settings": one curve of 13 points edited as two columns of numbers beside its
// graph, each cell shown with two decimals once left. The caller sets title, headings, cells and
// range texts before DoModal and reads the cells after OK; the dialog knows nothing of what the
// curve means.

#include "platform/Rect.h"
#include "platform/ui/CDialog.h"

#include <array>
#include <string>

class CDC;
class CXEdit;
class QCheckBox;
class QLabel;

class CDlg_LinkRatioSettings : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 384;
    static constexpr const char* kTable = "IDD_DIALOG_LINKAGE_RATIO";
    static constexpr int kPoints = 13;
    static constexpr int kGraphArea = 1797;
    static constexpr int kFirstHeading = 1798;
    static constexpr int kSecondHeading = 1799;
    static constexpr int kXMinimumEdit = 1800;
    static constexpr int kXMaximumEdit = 1801;
    static constexpr int kYMinimumEdit = 1802;
    static constexpr int kYMaximumEdit = 1803;
    static constexpr int kSetMinMaxCheck = 1804;
    static constexpr int kComputeButton = 1805;
    static constexpr int kMaximumLength = 10;
    // The cells' edits from the top row down.
    static constexpr std::array<int, kPoints> kFirstIds = {1225, 1226, 1228, 1227, 1230, 1229, 1231,
                                                           1232, 1233, 1234, 1235, 1236, 1237};
    static constexpr std::array<int, kPoints> kSecondIds = {
        1238, 1239, 1241, 1240, 1243, 1242, 1244, 1245, 1246, 1247, 1248, 1249, 1250};

    explicit CDlg_LinkRatioSettings(QWidget* parent);

    // The graph's rectangle in the dialog's client pixels (after the first show).
    [[nodiscard]] CRect GraphRect() const;

    // Empty title and headings keep the dialog's own texts.
    std::string m_title;
    std::string m_firstHeading;
    std::string m_secondHeading;
    std::array<std::string, kPoints> m_first;  // x of points 0 .. 12
    std::array<std::string, kPoints> m_second; // y of points 0 .. 12
    std::string m_xMinimum;
    std::string m_xMaximum;
    std::string m_yMaximum;
    std::string m_yMinimum;
    int m_setMinMax = 0;

protected:
    bool OnInitDialog() override;
    // The cells and range edits as they stand, each read as a number or given its last text.
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // The 30 edits with their members, in one order: 13 first cells, 13 second, then x minimum,
    // x maximum, y maximum, y minimum.
    [[nodiscard]] std::string& Member(std::size_t edit);
    void PullControls();
    void PushControls();
    // The edit's member as "%.2f" of its text when that reads as a number, else as remembered.
    void Validate(std::size_t edit, const std::string& remembered);
    // Validates one edit against its current member, pushed back; the value read.
    [[nodiscard]] float Revalidate(std::size_t edit);
    void OnKillfocusCell(std::size_t edit);
    void EnableRangeEdits();
    void OnSetMinMax();
    void OnCompute();
    void RedrawGraph();
    void DrawCurve(CDC& dc);

    std::array<CXEdit*, 30> m_edits{};
    QCheckBox* m_check = nullptr;
    QWidget* m_graph = nullptr;
    QLabel* m_firstLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
    // While the graph is painted, handlers ask for a repaint later instead of at once.
    bool m_painting = false;
};
