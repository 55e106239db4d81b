#pragma once
// "Damper forces settings": the damper's force law in four speed bands, each F = a V + b, edited
// as eight numbers beside the two force curves they give over the speed range (positive speeds
// and the magnitudes of negative ones), redrawn as each number is left. The owner writes the
// texts and transitions before DoModal and reads the texts after OK.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/ui/CDialog.h"

#include <array>
#include <string>

class CDC;
class QLineEdit;

class CDlg_DamperForces : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 383;
    static constexpr const char* kTable = "IDD_DIALOG_DAMPER_FORCES";
    static constexpr int kHighPositiveLabel = 1792;
    static constexpr int kLowPositiveLabel = 1793;
    static constexpr int kLowNegativeLabel = 1794;
    static constexpr int kHighNegativeLabel = 1795;
    static constexpr int kDrawingArea = 1796;
    static constexpr int kMaximumLength = 10;

    // The eight coefficients; each has its edit (kEditIds) and default text.
    enum class Coefficient : int {
        HighPositiveSlope = 0,
        HighPositiveConstant = 1,
        LowPositiveSlope = 2,
        LowPositiveConstant = 3,
        HighNegativeSlope = 4,
        HighNegativeConstant = 5,
        LowNegativeSlope = 6,
        LowNegativeConstant = 7,
    };
    static constexpr std::array<int, 8> kEditIds = {1225, 1229, 1226, 1230, 1228, 1232, 1227, 1231};

    // The colours of frame and labels, of the positive curve above its transition, of both
    // curves below their transitions and of the negative curve above its transition.
    CDlg_DamperForces(COLORREF axis, COLORREF highPositive, COLORREF lowSpeed,
                      COLORREF highNegative, QWidget* owner);

    [[nodiscard]] std::string& Text(Coefficient c) { return m_texts[static_cast<int>(c)]; }
    [[nodiscard]] const std::string& Text(Coefficient c) const {
        return m_texts[static_cast<int>(c)];
    }

    // The plot inside the drawing area, in the dialog's client pixels (after the first show).
    [[nodiscard]] CRect PlotRect() const;

    // Speeds in the units of the law; the negative transition is used by its magnitude.
    float m_positiveTransition = 20.0F;
    float m_negativeTransition = 20.0F;
    float m_speedEnd = 100.0F;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The two curves' forces at one column's speed.
    struct SForces {
        float positive = 0.0F;
        float negative = 0.0F;
    };

    void BuildControls();
    void OnKillFocusCoefficient(int index);
    // Every edit that reads as a number into its text, every other one given its text back.
    void TakeEdits();
    [[nodiscard]] SForces ForcesAt(float speed) const;
    void DrawCurves(CDC& dc);
    void DrawAxes(CDC& dc, const CRect& area, const CRect& plot, float fMin, float fMax);
    [[nodiscard]] QLineEdit* Edit(int index) const;

    std::array<std::string, 8> m_texts;
    COLORREF m_axisColour;
    COLORREF m_highPositiveColour;
    COLORREF m_lowSpeedColour;
    COLORREF m_highNegativeColour;
    std::array<QLineEdit*, 8> m_edits{};
    QWidget* m_area = nullptr;
};
