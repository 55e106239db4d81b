#pragma once
// "Modify track map": a track map computed from one lap of a loaded test (new mode), or read
// from its file (modify mode), tuned, cut into parts and saved as a .mp file of the TRACKS
// folder. The dialog is itself the map computer that holds the map being edited.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/ui/CDialog.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/STrackMapData.h"
#include "trackmap/draw/CDisegnaGraficoMFC.h"
#include "trackmap/draw/CDisegnaMappaMFC.h"

#include <array>
#include <cstdint>
#include <string>

class CDC;
class CTLX;
class CUnitPreferences;
class IProfile;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QVBoxLayout;

class CDlg_CreazioneMappa : public CDialog,
                            public CVEKGestioneMappa,
                            public CDisegnaMappaMFC,
                            public CDisegnaGraficoMFC {
    Q_OBJECT
public:
    static constexpr int kDialogId = 135;
    static constexpr const char* kTable = "IDD_DIALOG_CREAZIONEMAPPA";
    static constexpr int kMapArea = 1072;
    static constexpr int kPreviewStrip = 1073;
    static constexpr int kShapeSlider = 1133;
    static constexpr int kShapeLabel = 1409;
    static constexpr int kThresholdSlider = 1408;
    static constexpr int kThresholdLabel = 1008;
    static constexpr int kCornerSlider = 1135;
    static constexpr int kCornerLabel = 1410;
    static constexpr int kRotationSlider = 1731;
    static constexpr int kRotationGroup = 1103;
    static constexpr int kShapeDown = 1847;
    static constexpr int kShapeUp = 1848;
    static constexpr int kThresholdDown = 1849;
    static constexpr int kThresholdUp = 1850;
    static constexpr int kCornerDown = 1851;
    static constexpr int kCornerUp = 1852;
    static constexpr int kRotationDown = 1846;
    static constexpr int kRotationUp = 1845;
    static constexpr int kMirror = 1074;
    static constexpr int kClosed = 1730;
    static constexpr int kFigureEight = 1067;
    static constexpr int kOpenShaped = 1068;
    static constexpr int kTwoWheels = 1085;
    static constexpr int kFourWheels = 1086;
    static constexpr int kLapList = 1411;
    static constexpr int kUnitEdit = 1023;
    static constexpr int kDistanceGroup = 1105;
    static constexpr int kCornersGroup = 1106;
    static constexpr int kDistanceEdit = 1225;
    static constexpr int kMoveTo = 1253;
    static constexpr int kDivide = 1102;
    static constexpr int kRemove = 1079;
    static constexpr int kRemoveAll = 1252;
    static constexpr int kKindButton = 1119;
    static constexpr int kNameEdit = 1807;
    static constexpr int kNameGroup = 1390;
    static constexpr int kDefaults = 1251;
    static constexpr UINT kTimer = 1;
    static constexpr UINT kTimerMs = 200;
    static constexpr int kMaxParts = 89;
    static constexpr COLORREF kCrossColour = 0xC0C0C0;
    static constexpr COLORREF kSpeedColour = 0xC80000;
    static constexpr COLORREF kTurnColour = 0xC800;

    // A test: new mode on that test and lap; none: modify mode on the map file mapName of the
    // TRACKS folder. The profile takes the map algorithm on OK; the unit preferences give the
    // distance unit (metres without them).
    CDlg_CreazioneMappa(CTLX* test, int lapIndex, bool newMode, const std::string& mapName,
                        const std::array<COLORREF, 5>& colours, QWidget* parent,
                        IProfile* profile = nullptr, CUnitPreferences* units = nullptr);
    ~CDlg_CreazioneMappa() override;

    // The new-mode computation run by every tuning control.
    void RecomputeMap();

    // --- What the user sees, for the dialog's callers and tests ---------------------------------
    [[nodiscard]] bool IsNewMode() const { return m_newMode; }
    [[nodiscard]] bool IsMapPresent() const { return m_mapPresent != 0; }
    [[nodiscard]] int GetCursor() const { return m_cursor; }
    [[nodiscard]] float GetCurrentAngle() const { return m_angle; }
    [[nodiscard]] int GetRecomputeCount() const { return m_recomputes; }
    [[nodiscard]] const QRect& GetMapRect() const { return m_mapRect; }
    [[nodiscard]] const QRect& GetStripRect() const { return m_stripRect; }
    // Draws the map area as the screen shows it into dc (the map and the cursor cross).
    void PaintMapArea(CDC& dc);
    // The XOR cross on the cursor's point.
    void DrawCursorCross(CDC& dc);

    // The parts' commands, the cursor moves and the name filter, as the controls run them.
    void OnDivide();
    void OnRemove();
    void OnRemoveAll();
    void OnChangeKind();
    void OnMirror();
    void OnMoveTo();
    void OnDefaultValues();
    void MoveCursorTo(int index);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Area;

    void BuildControls();
    QGridLayout* BuildMapAndSliders();
    QVBoxLayout* BuildSideControls();
    void ConnectControls();
    void ChooseChannels();
    void FillLapList();
    void OnLapChosen();
    void OnSliderMoved(int id);
    void OnArrow(int id);
    void OnRotationChanged();
    void OnNameChanged();
    void OnTimer();
    void ReloadMap(bool atOpening);
    void ShowDistance();
    void UpdateKindCaption();
    void Redraw();
    void PaintStrip(CDC& dc);
    void OnAreaMouse(bool strip, QPoint at);
    // The first part with start <= cursor < end; -1 when none.
    [[nodiscard]] int PartAtCursor() const;
    void StoreSegments(const std::vector<SMapSegment>& segments);
    void ShowMessageKey(const char* text, const char* table, const char* key,
                        const std::string& argument, int icon);
    [[nodiscard]] float MetresPerUnit() const;

    CTLX* m_testPtr = nullptr;
    std::int16_t m_lap = -1;
    bool m_newMode = true;
    int m_speed = -1;
    int m_lateral = -1;
    int m_yaw = -1;
    int m_mapPresent = 0;
    bool m_recomputing = false;
    float m_angle = 0.0F;
    int m_cursor = 0;
    int m_recomputes = 0;
    std::array<COLORREF, 5> m_colours{};
    STrackMapData m_fitted;
    CUnitPreferences* m_units = nullptr;
    std::uint8_t m_charSet = 0;
    bool m_writingName = false;
    QRect m_mapRect;
    QRect m_stripRect;

    Area* m_mapArea = nullptr;
    Area* m_strip = nullptr;
    QSlider* m_shape = nullptr;
    QSlider* m_threshold = nullptr;
    QSlider* m_corner = nullptr;
    QSlider* m_rotation = nullptr;
    QRadioButton* m_closed = nullptr;
    QRadioButton* m_figureEight = nullptr;
    QRadioButton* m_openShaped = nullptr;
    QRadioButton* m_twoWheels = nullptr;
    QRadioButton* m_fourWheels = nullptr;
    QListWidget* m_laps = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_distance = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_kind = nullptr;
    QPushButton* m_ok = nullptr;
    QWidget* m_cornersGroup = nullptr;
};
