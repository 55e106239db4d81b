#pragma once
// The modal dialog that re-splits the laps of one loaded test by a GPS lap line (dialog 494):
// the line comes from a track of the GPS track database, the map's cursor, typed coordinates or
// the lap start of another test; the test's track shows in an embedded map. Continue confirms
// the detected lap times, backs the test up once, has the document re-split it and queues it for
// reopening. The document and the test are not owned; the map and the controls are.

#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/ui/CView_GPS_AsDialog.h"
#include "platform/UserMessage.h"
#include "platform/ui/CDialog.h"

#include <QPointer>

#include <array>
#include <memory>
#include <string>

class CGPSLapSplitter;
class CGPSManagerDoc;
class CTLX;
class CXEditCoord;
class ITestsBrowserDocument;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// Where the lap line comes from; the numbers are the radios' order.
enum class GpsBeaconSource : int {
    None = -1,
    TrackDatabase = 0,
    Cursor = 1,
    Manual = 2,
    Test = 3,
};

class CDlgGPSManagerSplitLapsTrack : public CDialog, public IGpsSplitDialogLink {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 494;
    static constexpr int kMapTemplateId = 491;
    static constexpr int kProgramIcon = 128;
    // Control ids (object names of the controls).
    static constexpr int kRadioTrackDatabase = 2276;
    static constexpr int kRadioCursor = 2279;
    static constexpr int kRadioManual = 2281;
    static constexpr int kRadioTest = 2283;
    static constexpr int kTrackSelection = 2230;
    static constexpr int kTrackName = 2286;
    static constexpr int kLatitudeLabel = 1007;
    static constexpr int kLongitudeLabel = 1024;
    static constexpr int kLatitudeEdit = 1006;
    static constexpr int kLongitudeEdit = 1022;
    static constexpr int kLatitudeUnit = 1121;
    static constexpr int kLongitudeUnit = 1039;
    static constexpr int kTestSelection = 2231;
    static constexpr int kTestName = 2287;
    static constexpr int kRestore = 2232;
    static constexpr int kContinue = 1;
    static constexpr int kExit = 2;
    static constexpr int kGroupTrackDatabase = 2277;
    static constexpr int kGroupCursor = 2280;
    static constexpr int kGroupManual = 2282;
    static constexpr int kGroupTest = 2284;
    // The map's distance from the dialog's edges and from the group boxes.
    static constexpr int kMapMargin = 4;
    // A database or test point belongs to the track within this horizontal distance of a sample.
    static constexpr double kTrackPointRadiusM = 20.0;

    // hostFactory makes the map's drawing surface (empty: the on-screen one); the track and
    // test choices' previews use it too.
    CDlgGPSManagerSplitLapsTrack(ITestsBrowserDocument& document, CTLX& test, QWidget* parent,
                                 GpsMapHostFactory hostFactory = {});
    ~CDlgGPSManagerSplitLapsTrack() override;

    // The GPS manager's notification: flag 4 reloads the map and gives it the focus; other
    // flags are ignored.
    void RefreshFromGpsManager(int flags) override;

    // A radio chosen (as its click does).
    void ChooseSource(GpsBeaconSource source);
    // Buttons 2230, 2231 and 2232.
    void OnTrackSelection();
    void OnTestSelection();
    void OnRestore();

    [[nodiscard]] GpsBeaconSource GetSource() const { return m_source; }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    [[nodiscard]] CView_GPS_AsDialog* GetMap() const { return m_map.data(); }
    // The test's backup, made before its first re-split.
    [[nodiscard]] std::string GetBackupPath() const;

protected:
    bool OnInitDialog() override;
    // Continue: the six steps of a re-split.
    void OnOK() override;
    // Exit: asks first while something was modified.
    void OnCancel() override;
    void done(int result) override;

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // The restore button centred above Continue and Exit, below the group boxes.
    void BuildButtons(QVBoxLayout* column);
    void CreateMap();
    void LayOut();
    void ApplyTexts();
    void ConnectControls();

    // Line 0 from three texts; on success the modified and pending-redisplay flags, then the
    // redisplay.
    void TakeTextsAsLine0(const GpsPointTexts& texts);
    // The map reloaded through the GPS manager when a redisplay is pending.
    void Redisplay();
    // The stored texts of the database or test point taken again while its name edit holds a
    // name.
    void RetakePoint(const QLineEdit* nameEdit, const GpsPointTexts& texts);
    void OnCoordinateEdited(int which);
    // The texts of a point (ECEF metres) in the GPS manager's coordinate mode; false when the
    // point does not belong to the test's track (after its message).
    [[nodiscard]] bool TextsOfPointOnTrack(const SXYZ& ecefM, GpsPointTexts& texts);
    // Whether the point lies within 20 m of a sample of the GPS manager's track, after the
    // message that tells it does not.
    [[nodiscard]] bool BelongsToTrack(double latDeg, double lonDeg, double heightM);
    [[nodiscard]] bool Line0BelongsToTrack();
    // Source 1 at Continue: line 0 from the map's cursor point.
    void TakeCursorAsLine0();
    // Steps 3 to 5 of Continue; true when the test was re-split and is gone.
    [[nodiscard]] bool Resplit(platform::UserMessage& kept);
    void SetControlsEnabled(bool enabled);
    void UpdateOk();
    void ShowRestoreIfBackedUp();
    void SetEditText(CXEditCoord* edit, const std::string& text);
    [[nodiscard]] CGPSLapSplitter* Splitter() const;
    [[nodiscard]] CGPSManagerDoc* ManagerDoc() const;
    void Unregister();
    platform::MessageAnswer Tell(const char* key, const char* defaultText,
                                 platform::MessageIcon icon = platform::MessageIcon::Warning,
                                 platform::MessageButtons buttons = platform::MessageButtons::Ok,
                                 const char* table = nullptr);
    void TellText(const std::string& text, platform::MessageIcon icon);

    ITestsBrowserDocument& m_document;
    CTLX* m_test; // none once the test was unloaded
    GpsMapHostFactory m_hostFactory;
    GpsBeaconSource m_source = GpsBeaconSource::None;
    std::string m_typedLatitude;
    std::string m_typedLongitude;
    GpsPointTexts m_databaseTexts;
    GpsPointTexts m_testTexts;
    bool m_modified = false;
    bool m_pendingRedisplay = false;
    bool m_settingText = false; // the dialog itself writes an edit
    bool m_busy = false;
    bool m_registered = false;

    QPointer<CView_GPS_AsDialog> m_map;
    QPointer<QWidget> m_left;
    QPointer<QButtonGroup> m_radios;
    QPointer<QGroupBox> m_groups[4];
    QPointer<QPushButton> m_trackSelection;
    QPointer<QLineEdit> m_trackName;
    QPointer<QLabel> m_latitudeLabel;
    QPointer<QLabel> m_longitudeLabel;
    QPointer<CXEditCoord> m_latitude;
    QPointer<CXEditCoord> m_longitude;
    QPointer<QLabel> m_latitudeUnit;
    QPointer<QLabel> m_longitudeUnit;
    QPointer<QPushButton> m_testSelection;
    QPointer<QLineEdit> m_testName;
    QPointer<QPushButton> m_restore;
    QPointer<QPushButton> m_continue;
    QPointer<QPushButton> m_exit;
};
