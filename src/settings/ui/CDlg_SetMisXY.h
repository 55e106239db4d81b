#pragma once
// "X/Y plot setup" of the X-Y view: the channel of the horizontal axis, the drawing kind with
// the size of each kind, and the cursor tags of the view's settings object (not owned). The
// channels offered are the dialog's own copy of the view's measure list.

#include "settings/ui/CPlotSettingsDialog.h"

#include <vector>

class CSalvaDatiMisXY;
class IMisura;
class QComboBox;
class QListWidget;
class QRadioButton;

class CDlg_SetMisXY : public CPlotSettingsDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 144;
    static constexpr const char* kLanguageTable = "IDD_SET_MISXY";
    static constexpr int kChannelList = 1120;
    static constexpr int kLinesRadio = 1377;
    static constexpr int kDotsRadio = 1378;
    static constexpr int kCirclesRadio = 1379;
    static constexpr int kLineWidthList = 1451;
    static constexpr int kDotSizeList = 1543;
    static constexpr int kCircleSizeList = 1175;
    static constexpr int kCursorTagsList = 1265;
    // Measures with a key of this sensor function are no axis channel.
    static constexpr int kExcludedSensorFunction = 97;
    // The resource size in dialog units.
    static constexpr int kWidthUnits = 402;
    static constexpr int kHeightUnits = 254;

    // Both outlive the dialog; measures (not owned, null entries passed over) is copied. The
    // dialog has no parent window.
    CDlg_SetMisXY(ISettingsDocument& document, CSalvaDatiMisXY& settings,
                  const std::vector<IMisura*>& measures);

    // The channel Apply stores: the stored one until the user picks one.
    [[nodiscard]] IMisura* GetXChannel() const { return m_xChannel; }

protected:
    void LoadValues() override;
    void StoreValues() override;
    // Sizes 2, 3 and 3 for circles, lines and dots, and the stored X channel again; the drawing
    // kind and the cursor tags stay.
    void ResetControls() override;

private:
    enum class DrawKind : int { Lines = 0, Dots = 1, Circles = 2 };

    void BuildControls();
    // The channels offered, the X channel selected or else the first one highlighted.
    void FillChannelList();
    void OnChannelPicked(int row);
    void OnDrawKindClicked();
    // Only the size list of the chosen kind is enabled.
    void EnableSizeList();
    [[nodiscard]] DrawKind ChosenKind() const;

    CSalvaDatiMisXY& m_settings;
    std::vector<IMisura*> m_measures;
    // The measures behind the rows of the channel list, in row order.
    std::vector<IMisura*> m_listed;
    IMisura* m_xChannel = nullptr;
    QListWidget* m_channels = nullptr;
    QRadioButton* m_lines = nullptr;
    QRadioButton* m_dots = nullptr;
    QRadioButton* m_circles = nullptr;
    QComboBox* m_lineWidth = nullptr;
    QComboBox* m_dotSize = nullptr;
    QComboBox* m_circleSize = nullptr;
    QComboBox* m_cursorTags = nullptr;
};
