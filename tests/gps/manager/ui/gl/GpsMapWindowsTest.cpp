// The track map and the track preview drawn into an offscreen GL target: what the map shows
// after initialisation, a click and a hover on the track, the keys, drags and labels, the
// first-paint timer, the rendered picture, and which track the preview loads by its record.

#include "gps/manager/ui/CView_GPS_AsDialog.h"
#include "gps/manager/ui/CView_GPS_AsDialog_Preview.h"
#include "gps/manager/ui/CDlgFilter.h"
#include "gps/manager/ui/CDlg_SelectGpsDbSourceForBeacon.h"

#include "data/CTLX.h"
#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CGPSTrackRange.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPSShowDataMng.h"
#include "gps/manager/GpsLapDetection.h"
#include "gps/manager/CGPS_LapSplitLinesData.h"
#include "gps/manager/CGPS_MpkData.h"
#include "gps/manager/CGestione_MpkData_Base.h"
#include "platform/IniFile.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLLapLine.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/CGLView.h"
#include "view3d/GLGUIButton.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The host, the widget and the image share this one size, so a widget position is also an image
// pixel: the centre click of the tests is (200, 150), and rows and columns of a read image need no
// scaling.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Builds the bytes of a cache file from the known path: the ECEF origin once, then one sample per
// fix with its position as east, north and up offsets from that origin. EcefOfSample turns such
// offsets back into ECEF.
std::string MapGpkOf(const testsupport::GpsTrajectory& gps) {
    testsupport::GpkFile file;
    file.originX = gps.originEcef[0];
    file.originY = gps.originEcef[1];
    file.originZ = gps.originEcef[2];
    for (const testsupport::GpsTruth& t : gps.truth) {
        testsupport::GpkSample s;
        // Rounded, not truncated, because a time in seconds can lie just under a whole
        // millisecond: 0.29999999 s gives 300 ms here, where a plain cast would give 299.
        s.timeMs = static_cast<std::uint32_t>(std::lround(t.timeS * 1000.0));
        s.gpsFix = 3;
        s.posEast = t.east;
        s.posNorth = t.north;
        s.posUp = t.up;
        s.speed = t.speed;
        s.distance = t.distance;
        file.samples.push_back(s);
    }
    return testsupport::WriteGpk(file);
}

// A circle of radius 100 m at 45.6 N, 9.3 E, 60 s at 20 m/s, 10 fixes a second.
testsupport::GpsTrajectory MapCircle(double latDeg = 45.6) {
    // At 20 m/s and 10 fixes a second the samples lie 2 m apart. One turn is about 628 m or 314
    // samples, so the 60 s run makes nearly two turns and sample 464 falls almost on sample 150.
    // Keep that in mind when choosing sample indices.
    testsupport::GpsPathOptions path;
    path.kind = testsupport::GpsPathKind::CircleRight;
    path.originLat = latDeg;
    path.originLon = 9.3;
    path.radius = 100.0;
    path.speed = 20.0;
    path.durationS = 60.0;
    return testsupport::SynthesiseGps(path);
}

// Makes a line of the given number of vertices around 9.3 E, longitude before latitude as KML
// wants it. The last vertex does not repeat the first, so 40 points stay 40 samples. The unequal
// radii make the shape nearly round: at 45.6 N, 0.003 degrees of longitude are about 234 m and
// 0.002 of latitude about 222 m.
std::string MapKmlOf(int points, double latDeg) {
    std::string coordinates;
    for (int i = 0; i < points; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / points;
        coordinates += std::to_string(9.3 + 0.003 * std::cos(a)) + "," +
                       std::to_string(latDeg + 0.002 * std::sin(a)) + ",0 ";
    }
    return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") +
           "<kml xmlns=\"http://earth.google.com/kml/2.1\"><Placemark><name>n</name>"
           "<LookAt><longitude>0</longitude></LookAt><visibility>1</visibility>"
           "<open>1</open><Style/><LineString><extrude>0</extrude><coordinates>" +
           coordinates + "</coordinates></LineString></Placemark></kml>";
}

// ECEF of a sample of the track, through GeographicLib's frame at the track's origin.
SXYZ EcefOfSample(const CGPSTrackData& track, const SGpsSample& s) {
    // The origin is stored as ECEF, but the local frame is built from latitude, longitude and
    // height, so it is converted first. The sample then goes from local offsets to geodetic and
    // from there to ECEF, which gives the tests an expected value worked out apart from the code
    // under test.
    double lat0 = 0;
    double lon0 = 0;
    double h0 = 0;
    GeographicLib::Geocentric::WGS84().Reverse(track.origin.x, track.origin.y, track.origin.z, lat0,
                                               lon0, h0);
    double lat = 0;
    double lon = 0;
    double h = 0;
    GeographicLib::LocalCartesian(lat0, lon0, h0)
        .Reverse(s.posEast, s.posNorth, s.posUp, lat, lon, h);
    SXYZ p;
    GeographicLib::Geocentric::WGS84().Forward(lat, lon, h, p.x, p.y, p.z);
    return p;
}

// Holds what a map needs: a fresh GPS manager, a document, a test and a factory for offscreen
// hosts. SetUp makes no map; a test calls WriteTest first if it wants a track, then MakeMap, and
// may use Track, ShownRange and WindowPointOf once a track is loaded.
class GpsMapWindows : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The probe lives in its own block so that its small context is gone before a test
            // makes its own host. Where no GL is available the skip returns from SetUp at once,
            // before any global state is touched; TearDown still runs and copes with the empty
            // pointers.
            CGLOffscreenHost probe(8, 8);
            if (!probe.IsAvailable()) {
                GTEST_SKIP() << probe.Reason();
            }
        }
        // The manager is process-wide, so one left by an earlier test is dropped and the cached
        // ini values are flushed before the new context is set. GetGPSManagerGlobal is called
        // after that, so the splitter goes into the manager that belongs to this context.
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_dir.Path();
        context.iniFileName = "QZ2Analysis.ini";
        SetGPSManagerContext(std::move(context));
        GetGPSManagerGlobal()->SetLapSplitter(
            std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Degrees, "", "Mugello", "", ""));
        m_doc = std::make_unique<CGPSManagerDoc>(platform::WindowHandle{7});
        // Ownership of the host goes to the caller, while m_host keeps a plain pointer to the last
        // one made, for Frame and the frame counts. That pointer is valid only as long as the
        // window owning the host lives.
        m_factory = [this](QWidget*) -> std::unique_ptr<IGLSurfaceHost> {
            auto host = std::make_unique<CGLOffscreenHost>(kWidth, kHeight);
            m_host = host.get();
            return host;
        };
    }
    void TearDown() override {
        // Windows go first because the map was given plain pointers to the document and the test;
        // then the document, then the manager both work with. The empty context is set last, so
        // that nothing of this test's folder is left for the next one.
        m_map.reset();
        m_doc.reset();
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
    }

    // A generated test with the circle's cache beside it.
    void WriteTest() {
        testsupport::SessionOptions options;
        options.vehicle = testsupport::SessionVehicle::Kart;
        // The session is written without GPS channels of its own, so the track shown has to come
        // from run.gpk, which shares its base name with run.tlx.
        options.gpsChannels = false;
        const testsupport::Session session = testsupport::GenerateSession(options, 600);
        const std::string path = m_dir.File("run.tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(session.fixture), path);
        m_circle = MapCircle();
        testsupport::WriteBytes(m_dir.File("run.gpk"), MapGpkOf(m_circle));
        int error = 0;
        // Open returns nonzero on success. A failing ASSERT here leaves only this helper, not the
        // test that called it, so the test body still goes on.
        ASSERT_NE(m_test.Open(path, 1, 0, 0, error), 0) << error;
    }
    void MakeMap(GpsMapHostFactory factory = {}) {
        // An empty factory selects the offscreen one. On a repeated call the new map is
        // constructed while the old one still exists, and the old one is destroyed by the
        // assignment, before Create runs on the new one. The widget has its size and is shown by
        // then.
        m_map = std::make_unique<CView_GPS_AsDialog>(m_doc.get(), &m_test, nullptr,
                                                     factory ? factory : m_factory);
        m_map->resize(kWidth, kHeight);
        m_map->show();
        (void)m_map->Create();
    }
    // The loaded track has key 1 in the document. The result is dereferenced unchecked, so this
    // may be called only after a map has loaded a track; the reference belongs to the document and
    // does not survive a reload.
    const CGPSTrackData& Track() const { return *m_doc->GetTrackManager().FindTrack(1); }
    // Reads the first shown entry without a check, so the list must not be empty. Its cursorIndex
    // is the sample that clicks and hovers move.
    const CGPSTrackRange& ShownRange() const {
        return *m_doc->GetShowDataMng().GetShownEntries().front().range;
    }
    // The window point of a sample (y from the top).
    QPoint WindowPointOf(const SGpsSample& s) const {
        // The projection counts y from the bottom while Qt counts from the top, so a y of 0
        // becomes 299. The result holds for the current pan and zoom only and must be taken again
        // after either changes.
        int x = 0;
        int y = 0;
        m_map->GetView()->ProjectPoint({s.posEast, s.posNorth, s.posUp}, x, y);
        return {x, kHeight - 1 - y};
    }
    QImage Frame() {
        // The order matters: the redraw is asked for, the host then works off its pending frames,
        // and the image is read last. Reading earlier could return the picture from before the
        // change.
        m_map->GetView()->Redraw();
        m_host->ProcessPendingFrames();
        return m_host->ReadImage();
    }

    // Members are destroyed in reverse order, so the folder, declared first, goes last, after the
    // test and the document that may use files in it.
    testsupport::TempDir m_dir;
    std::unique_ptr<CGPSManagerDoc> m_doc;
    CTLX m_test{nullptr, nullptr, nullptr, nullptr, 0};
    testsupport::GpsTrajectory m_circle;
    GpsMapHostFactory m_factory;
    CGLOffscreenHost* m_host = nullptr;
    std::unique_ptr<CView_GPS_AsDialog> m_map;
};

TEST_F(GpsMapWindows, InitialisationShowsTheTestsTrackWithOneMarkerPerLine) {
    WriteTest();
    MakeMap();
    ASSERT_NE(m_map->GetView(), nullptr);
    const CGPSLapSplitter& splitter = *GetGPSManagerGlobal()->GetLapSplitter();
    EXPECT_EQ(splitter.GetLineCount(), 1);
    EXPECT_GT(m_test.GetLongestChannelDuration(), 0U);
    // The splitter's end of track has to be the end of the session's longest channel, not the last
    // GPS fix. The cast is there because the two times have different integer types.
    EXPECT_EQ(static_cast<std::uint64_t>(splitter.GetLastSampleTime()),
              m_test.GetLongestChannelDuration());
    ASSERT_EQ(m_doc->GetShowDataMng().GetShownEntries().size(), 1U);
    EXPECT_EQ(Track().samples.size(), m_circle.truth.size());
    int trajectories = 0;
    int markers = 0;
    // Trajectories and lap lines share one list of base-class objects, so they are told apart by
    // dynamic_cast. One marker is expected because the splitter has one line.
    for (CListIteratorOfListOfCGLObject it(m_doc->GetDisplayContext().GetLapList());
         it.HasCurrent(); it.Advance()) {
        trajectories += dynamic_cast<CGLTrajectory*>(it.Current()) != nullptr ? 1 : 0;
        markers += dynamic_cast<CGLLapLine*>(it.Current()) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(trajectories, 1);
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(m_map->GetView()->GetRenderMode(), 4);
}

TEST_F(GpsMapWindows, AClickPutsTheCursorPointOnThePickedSample) {
    WriteTest();
    MakeMap();
    const SGpsSample& target = Track().samples[150];
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, WindowPointOf(target));
    const std::uint32_t picked = ShownRange().cursorIndex;
    // The click is rounded to whole pixels, so the pick may be off by up to three samples, about 6
    // m. The second turn passes the same place near index 464, so this also requires the pick to
    // fall on the first turn.
    EXPECT_NEAR(static_cast<double>(picked), 150.0, 3.0);
    std::string error;
    double x = 0;
    double y = 0;
    double z = 0;
    ASSERT_TRUE(GetGPSManagerGlobal()->GetLinePointEcef(0, error, x, y, z)) << error;
    // Compared with the sample actually picked, not with number 150, so the pick's tolerance does
    // not enter here. The manager gives the point in hundredths of a metre, hence the division by
    // 100 before the 1 m check.
    const SXYZ expected = EcefOfSample(Track(), Track().samples[picked]);
    EXPECT_NEAR(x / 100.0, expected.x, 1.0);
    EXPECT_NEAR(y / 100.0, expected.y, 1.0);
    EXPECT_NEAR(z / 100.0, expected.z, 1.0);
    EXPECT_FALSE(m_map->IsPanDragging());
}

TEST_F(GpsMapWindows, OnlyAPlainLeftClickMovesTheCursorPointAndHoverMovesOnlyTheTrackCursor) {
    WriteTest();
    MakeMap();
    const QPoint on = WindowPointOf(Track().samples[150]);
    const GpsPointValues before = GetGPSManagerGlobal()->GetCursorPointAs(kGpsPointLocal);
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        bool rightHeld;
    };
    const Case cases[] = {{"Shift", Qt::ShiftModifier, false},
                          {"Ctrl", Qt::ControlModifier, false},
                          {"right button held", Qt::NoModifier, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The right button goes down before the left one, so that the left press arrives while it
        // is already held.
        if (c.rightHeld) {
            QTest::mousePress(m_map.get(), Qt::RightButton, Qt::NoModifier, on);
        }
        // Built by hand because the event has to carry the full button state: left and right
        // together in the third case, with left as the button that caused it.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(on), QPointF(on), Qt::LeftButton,
                          c.rightHeld ? (Qt::LeftButton | Qt::RightButton) : Qt::LeftButton,
                          c.modifiers);
        QApplication::sendEvent(m_map.get(), &press);
        QTest::mouseRelease(m_map.get(), Qt::LeftButton, c.modifiers, on);
        if (c.rightHeld) {
            QTest::mouseRelease(m_map.get(), Qt::RightButton, Qt::NoModifier, on);
        }
        EXPECT_EQ(GetGPSManagerGlobal()->GetCursorPointAs(kGpsPointLocal), before);
        EXPECT_FALSE(m_map->IsPanDragging());
    }
    // Hover: the range's cursor follows, the GPS manager's cursor point stays.
    const std::uint32_t cursorBefore = ShownRange().cursorIndex;
    QTest::mouseMove(m_map.get(), WindowPointOf(Track().samples[300]));
    QMouseEvent move(QEvent::MouseMove, QPointF(WindowPointOf(Track().samples[300])),
                     QPointF(WindowPointOf(Track().samples[300])), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A second move event is sent straight to the widget, with no button held, so the hover does
    // not depend on the platform turning a moved mouse pointer into an event.
    QApplication::sendEvent(m_map.get(), &move);
    EXPECT_NE(ShownRange().cursorIndex, cursorBefore);
    EXPECT_NEAR(static_cast<double>(ShownRange().cursorIndex), 300.0, 3.0);
    EXPECT_EQ(GetGPSManagerGlobal()->GetCursorPointAs(kGpsPointLocal), before);
}

TEST_F(GpsMapWindows, ADragOnTheBackgroundPansAndUpZoomsIn) {
    WriteTest();
    MakeMap();
    const SGpsSample& s = Track().samples[0];
    const QPoint before = WindowPointOf(s);
    const QPoint down(kWidth / 2, kHeight / 2); // the circle's centre: no track there
    // A press away from the track starts a pan instead of moving the cursor. The centre is 100 m
    // from every sample, which keeps it clear of the pick.
    QTest::mousePress(m_map.get(), Qt::LeftButton, Qt::NoModifier, down);
    ASSERT_TRUE(m_map->IsPanDragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(down + QPoint(30, 20)),
                     QPointF(down + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_map.get(), &move);
    QTest::mouseRelease(m_map.get(), Qt::LeftButton, Qt::NoModifier, down + QPoint(30, 20));
    EXPECT_FALSE(m_map->IsPanDragging());
    const QPoint after = WindowPointOf(s);
    // The same sample is projected before and after the drag, so its shift must equal the mouse's:
    // 30 to the right and 20 down. One pixel is allowed because both points are rounded.
    EXPECT_NEAR(after.x() - before.x(), 30, 1);
    EXPECT_NEAR(after.y() - before.y(), 20, 1);

    const double zoom = m_map->GetView()->GetZoom();
    QTest::keyClick(m_map.get(), Qt::Key_Up);
    // A smaller zoom value means a closer view: Up divides it by 1.2 and Down multiplies it back.
    // The last check scales its tolerance by the zoom, since only the relative error is bounded.
    EXPECT_NEAR(zoom / m_map->GetView()->GetZoom(), 1.2, 1e-9);
    QTest::keyClick(m_map.get(), Qt::Key_Down);
    EXPECT_NEAR(m_map->GetView()->GetZoom(), zoom, 1e-9 * zoom);
}

TEST_F(GpsMapWindows, LabelsFollowTheCoordinateModeAndTheTimerDrawsOnce) {
    struct Case {
        GpsCoordinateMode mode;
        std::array<std::string, 3> labels;
    };
    const Case cases[] = {
        {GpsCoordinateMode::Ecef, {"ECEF X", "ECEF Y", "ECEF Z"}},
        {GpsCoordinateMode::Degrees, {"Latitude", "Longitude", "Elevation"}},
        {GpsCoordinateMode::Dms, {"Latitude", "Longitude", "Elevation"}},
        {GpsCoordinateMode::LocalOffsets, {"LATITUDE", "LONGITUDE", "ELEVATION"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The mode is set before the map is made. No test file is opened here, so the labels and
        // the timer are checked on a map without a track.
        GetGPSManagerGlobal()->SetMeasureSystem(c.mode, false);
        MakeMap();
        EXPECT_EQ(m_map->GetAxisLabels(), c.labels);
    }
    // The map of the last mode is still alive and m_host is its host, so the counts belong to the
    // same window. Firing the timer must render exactly one frame and also clear the timer, or the
    // first paint would repeat.
    ASSERT_TRUE(platform::IsTimerSet(m_map.get(), CView_GPS_AsDialog::kFirstPaintTimerId));
    const int frames = m_host->FramesRendered();
    EXPECT_TRUE(platform::FireTimerForTests(m_map.get(), CView_GPS_AsDialog::kFirstPaintTimerId));
    EXPECT_EQ(m_host->FramesRendered(), frames + 1);
    EXPECT_FALSE(platform::IsTimerSet(m_map.get(), CView_GPS_AsDialog::kFirstPaintTimerId));
}

TEST_F(GpsMapWindows, ThePictureShowsTheTrackTheLapLineAndTheCursorReadouts) {
    WriteTest();
    MakeMap();
    // Line 0 on the track at sample 200, as the split-laps dialog sets it; then the refresh.
    const SXYZ line = EcefOfSample(Track(), Track().samples[200]);
    SGpsLine l;
    l.SetPoint(0, line.x, line.y, line.z);
    GetGPSManagerGlobal()->GetLapSplitter()->SetLine(0, l);
    m_map->OnRefresh(CView_GPS_AsDialog::kRefreshReload);
    // Taken after the refresh, which may change the view. Sample 450 lies about 1.3 rad along the
    // circle from sample 200, roughly 120 m away, so the green cross and the red marker cannot be
    // mistaken for each other.
    const QPoint click = WindowPointOf(Track().samples[450]);
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, click);
    const QImage image = Frame();
    ASSERT_FALSE(image.isNull());
    // Searches the 7 by 7 pixels around a point, since lines may land a pixel or so beside the
    // rounded projection. Pixels outside the image are skipped, so a point near the edge is
    // allowed.
    const auto near = [&image](const QPoint& p, auto test) {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (image.rect().contains(q) && test(image.pixelColor(q))) {
                    return true;
                }
            }
        }
        return false;
    };
    // The trajectory in its samples' colour (white, as the cache gives none), the cursor cross
    // in the scene's green.
    const auto white = [](const QColor& c) {
        return c.red() > 150 && c.green() > 150 && c.blue() > 150;
    };
    const auto green = [](const QColor& c) {
        return c.green() > 90 && c.red() < 60 && c.blue() < 60;
    };
    const auto red = [](const QColor& c) {
        return c.red() > 150 && c.green() < 80 && c.blue() < 80;
    };
    int lit = 0;
    // Indices 20, 60 and so on to 580 make 15 probes over both turns. Twelve must be lit, which
    // leaves room for three that the cursor, the marker or blending cover.
    for (int i = 20; i < 600; i += 40) {
        lit += near(WindowPointOf(Track().samples[static_cast<std::size_t>(i)]), white) ? 1 : 0;
    }
    EXPECT_GE(lit, 12) << "the track in its colour";
    EXPECT_TRUE(near(click, green)) << "the cursor at the clicked sample";
    EXPECT_TRUE(near(WindowPointOf(Track().samples[200]), red)) << "the lap-line marker";
    // The readouts show the cursor point in the current mode, drawn at the top right.
    GpsPointTexts texts;
    GetGPSManagerGlobal()->GetCursorPointText(texts, true);
    const std::string shown = m_map->GetView()->GetCoordinateButton(0).GetText() +
                              m_map->GetView()->GetCoordinateButton(1).GetText();
    // The buttons' texts are searched rather than compared, so a readout may hold more than the
    // bare value.
    EXPECT_NE(shown.find(texts[0]), std::string::npos) << shown;
    EXPECT_NE(shown.find(texts[1]), std::string::npos) << shown;
    // Right of the circle, where only the readouts' texts and frames are drawn.
    int bright = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 340; x < kWidth; ++x) {
            bright += white(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 40);
}

TEST_F(GpsMapWindows, TheTrackFolderLoadsNothingAndTheSplitterOutlivesTheMap) {
    WriteTest();
    MakeMap();
    ASSERT_EQ(m_doc->GetShowDataMng().GetShownEntries().size(), 1U);
    // A test whose path is the TRACK folder itself: the shown track goes, none is loaded (a
    // cache that the folder's path would name lies there).
    const std::string trackFolder = GetGPSManagerGlobal()->GetTrackFolder();
    // The folder name ends in a separator, so this creates a file called just .gpk inside the
    // folder. It is the name that would result from treating the folder's path as a test file.
    testsupport::WriteBytes(trackFolder + ".gpk", MapGpkOf(m_circle));
    CTLX folder(nullptr, nullptr, nullptr, nullptr, 0);
    folder.SetFilePath(trackFolder);
    // A second window on the same document: its load works on the shared track list, so the track
    // shown by m_map disappears as well. It is destroyed before m_map reloads from m_test.
    auto onFolder = std::make_unique<CView_GPS_AsDialog>(m_doc.get(), &folder, nullptr, m_factory);
    onFolder->resize(kWidth, kHeight);
    (void)onFolder->Create();
    EXPECT_TRUE(m_doc->GetShowDataMng().GetShownEntries().empty());
    EXPECT_EQ(m_doc->GetTrackManager().FindTrack(1), nullptr);
    onFolder.reset();

    // The map gone, the splitter still holds the run starts and detects over the track.
    m_map->OnRefresh(CView_GPS_AsDialog::kRefreshReload);
    std::vector<std::uint32_t> starts;
    m_test.GetRunStartTimes(starts);
    m_map.reset();
    CGPSLapSplitter& splitter = *GetGPSManagerGlobal()->GetLapSplitter();
    // The splitter belongs to the manager, not to the map, so its run starts must still match
    // those of the test. The track is read from the document below, which also outlives the map.
    EXPECT_EQ(splitter.GetRunStartTimes(), starts);
    const SXYZ line = EcefOfSample(Track(), Track().samples[100]);
    SGpsLine l;
    l.SetPoint(0, line.x, line.y, line.z);
    l.shownValues = {0.0, 0.0, 0.0};
    splitter.SetLine(0, l);
    GetGPSManagerGlobal()->SetMeasureSystem(GpsCoordinateMode::Ecef, false);
    EXPECT_GT(m_doc->GetShowDataMng().ComputeLapsOfTrack(1, &splitter.GetRecords()), 0);
}

TEST_F(GpsMapWindows, WithoutAViewOrTrackEveryHandlerIsSafe) {
    // No GL context: nothing is made and every handler does nothing.
    MakeMap([](QWidget*) { return std::unique_ptr<IGLSurfaceHost>(); });
    EXPECT_EQ(m_map->GetView(), nullptr);
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClick(m_map.get(), Qt::Key_Up);
    // A zero size reaches the resize handling while there is no view to adjust; the refresh and
    // the repaint that follow meet the same missing view.
    m_map->resize(0, 0);
    m_map->OnRefresh(CView_GPS_AsDialog::kRefreshReload);
    m_map->repaint();
    // A test without GPS files: the map stays empty, clicks and wheel steps past the limits
    // change nothing.
    int error = 0;
    testsupport::SessionOptions options;
    options.vehicle = testsupport::SessionVehicle::Kart;
    const testsupport::Session session = testsupport::GenerateSession(options, 600);
    testsupport::SaveTlx(testsupport::WriteTlx(session.fixture), m_dir.File("bare.tlx"));
    ASSERT_NE(m_test.Open(m_dir.File("bare.tlx"), 1, 0, 0, error), 0) << error;
    MakeMap();
    ASSERT_NE(m_map->GetView(), nullptr);
    EXPECT_TRUE(m_doc->GetShowDataMng().GetShownEntries().empty());
    QTest::mouseClick(m_map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    // Down multiplies the zoom by 1.2, so 200 unlimited steps would scale it by about 7e15. The
    // map must still deliver a frame after this and after a resize to zero and back.
    for (int i = 0; i < 200; ++i) {
        m_map->OnKeyDown(Qt::Key_Down, false);
    }
    m_map->resize(0, 0);
    m_map->resize(kWidth, kHeight);
    EXPECT_FALSE(Frame().isNull());
}

// The preview by its record: a table of where the track comes from.
class GpsPreviewWindow : public GpsMapWindows {
protected:
    // Shows the window before Create loads anything, so a preview found hidden afterwards was
    // hidden by Create. The record is a plain pointer and may be null; callers keep it alive
    // longer than the preview.
    std::unique_ptr<CView_GPS_AsDialog_Preview> MakePreview(CGPS_MpkData* record) {
        auto preview =
            std::make_unique<CView_GPS_AsDialog_Preview>(m_doc.get(), record, nullptr, m_factory);
        preview->resize(kWidth, kHeight);
        preview->show();
        (void)preview->Create();
        return preview;
    }
};

TEST_F(GpsPreviewWindow, LoadsTheShapeOrElseTheTrackFileAndShowsTheRecordsLines) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    // Two folders with nearly the same name: shape files go to the tracks folder, recorded track
    // files to the track folder. Mixing them up would turn the expected results of the table
    // around.
    const std::string tracks = global->GetTracksFolder();
    const std::string trackFolder = global->GetTrackFolder();
    testsupport::WriteBytes(tracks + "Only Kml.kml", MapKmlOf(40, 45.6));
    testsupport::WriteBytes(tracks + "Broken.kmb", std::string(300, 'x'));
    const testsupport::GpsTrajectory stored = MapCircle(45.7);
    testsupport::WriteBytes(trackFolder + "stored.gpk", MapGpkOf(stored));
    // The track file itself is empty; the samples are in stored.gpk beside it, which is why the
    // expected count is that of the stored circle.
    testsupport::WriteBytes(trackFolder + "stored.tlx", "");
    fs::create_directories(fs::path(trackFolder).parent_path().parent_path());
    // The first parent_path strips the trailing separator and the second goes one level up, so
    // this cache lies where the last case's ../x.tlx points, and still nothing may be loaded.
    testsupport::WriteBytes(fs::path(trackFolder).parent_path().parent_path().string() + "/x.gpk",
                            MapGpkOf(MapCircle(45.8)));
    struct Case {
        const char* what;
        const char* name;
        const char* shape;
        const char* trackFile;
        GpsPreviewStatus status;
        std::size_t samples; // of the shown track
    };
    const Case cases[] = {
        {"shape only as .kml", "Only Kml", "Only Kml.kml", "", GpsPreviewStatus::Shown, 40},
        {"shape loads, track file missing", "Only Kml", "Only Kml.kml", "missing.tlx",
         GpsPreviewStatus::Shown, 40},
        {"broken shape, stored track file", "Broken", "Broken.kmb", "stored.tlx",
         GpsPreviewStatus::Shown, stored.truth.size()},
        {"neither", "Nothing", "Nothing.kmb", "missing.tlx", GpsPreviewStatus::NothingLoaded, 0},
        {"track file leaving the folder", "Nothing", "", "../x.tlx",
         GpsPreviewStatus::NothingLoaded, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NS_Db060203::CStructRecGPS_MPKTab row;
        row.name = c.name;
        row.kmlFileName = c.shape;
        row.trackFile = c.trackFile;
        CGPS_MpkData record(row);
        // Two lines with the record; the splitter's own line lies elsewhere.
        for (int key = 1; key <= 2; ++key) {
            NS_Db060203::CStructRecGPS_LapSplitLinesTab line;
            line.key = key;
            // Positions are hundredths of a metre. For key 2 they are 448000200, 72999900 and
            // 453000014, which the second line point below must show as 4480002.0, 729999.0 and
            // 4530000.14 m.
            line.posX = 448000000 + key * 100;
            line.posY = 73000000 - key * 50;
            line.posZ = 453000000 + key * 7;
            record.AddLine(std::make_unique<CGPS_LapSplitLinesData>(line));
        }
        // The splitter is left with one line, so the two points found below can only be those of
        // the record.
        global->GetLapSplitter()->SetLineCount(1);
        const auto preview = MakePreview(&record);
        EXPECT_EQ(preview->GetLoadStatus(), c.status);
        EXPECT_EQ(preview->isVisible(), c.status == GpsPreviewStatus::Shown);
        const std::vector<SXYZ>& points = m_doc->GetShowDataMng().GetLinePoints();
        ASSERT_EQ(points.size(), 2U);
        EXPECT_EQ(points[1].x, 4480002.0);
        EXPECT_EQ(points[1].y, 729999.0);
        EXPECT_DOUBLE_EQ(points[1].z, 4530000.14);
        const CGPSTrackData* track = m_doc->GetTrackManager().FindTrack(1);
        // A missing track counts as 0 samples, so cases that load nothing use the same check and a
        // track left from the previous case would fail it.
        EXPECT_EQ(track != nullptr ? track->samples.size() : 0U, c.samples);
        preview->repaint();
        EXPECT_EQ(preview->isVisible(), c.status == GpsPreviewStatus::Shown);
    }
    const auto none = MakePreview(nullptr);
    EXPECT_EQ(none->GetLoadStatus(), GpsPreviewStatus::NoRecord);
    EXPECT_FALSE(none->isVisible());
}

TEST_F(GpsPreviewWindow, TheBeaconChoiceByTrackPreviewsTheChosenTrackAndGrowsOnce) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    const std::string tracks = global->GetTracksFolder();
    testsupport::WriteBytes(tracks + "Only Kml.kml", MapKmlOf(40, 45.6));
    testsupport::WriteBytes(tracks + "Broken.kmb", std::string(300, 'x'));
    // The record cache is shared by the whole process: it is dropped, made anew and emptied, so
    // the grid holds just the three records added here. It is dropped again at the end for the
    // tests that follow.
    CGestione_MpkData_Base::DeleteMpkDataCache();
    CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
    ASSERT_NE(cache, nullptr);
    cache->DeleteAllRecords();
    const char* shapes[][2] = {
        {"Only Kml", "Only Kml.kml"}, {"Broken", "Broken.kmb"}, {"Nothing", ""}};
    for (int key = 1; key <= 3; ++key) {
        NS_Db060203::CStructRecGPS_MPKTab row;
        row.key = key;
        row.name = shapes[key - 1][0];
        row.kmlFileName = shapes[key - 1][1];
        cache->AddRecord(std::make_unique<CGPS_MpkData>(row));
    }
    global->SetFilterOn(true);
    QWidget owner;
    owner.resize(1000, 1000);
    owner.show();
    // Declared after its owner so that it is destroyed first. The other way round, the owner would
    // delete a child that lives on the stack.
    CDlg_SelectGpsDbSourceForBeacon dialog(&owner, m_factory);
    ASSERT_TRUE(
        dialog.CreateChild(CDlg_SelectGpsDbSourceForBeacon::kTemplateId, &owner, nullptr, 1));
    dialog.show();
    const int closedHeight = dialog.height();
    // The dialog's controls carry their number as object name, so they are looked up by it; the
    // filter dialog's controls below are found the same way.
    auto* message = dialog.findChild<QLabel*>(
        QString::number(CDlg_SelectGpsDbSourceForBeacon::kPreviewMessage));
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->isVisible());
    struct Case {
        int row;
        GpsPreviewStatus status;
        const char* message; // empty: hidden
    };
    // Row 1 comes twice, so the change from no preview back to a shown one is covered too. The
    // expected height is the same for each row: the area opens with the first choice and must not
    // grow again.
    const Case cases[] = {
        {1, GpsPreviewStatus::Shown, ""},
        {2, GpsPreviewStatus::NothingLoaded,
         "No track file found\nImpossible to show the track preview"},
        {3, GpsPreviewStatus::NothingLoaded,
         "No track file found\nImpossible to show the track preview"},
        {1, GpsPreviewStatus::Shown, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        dialog.SelectRow(c.row);
        ASSERT_NE(dialog.GetPreview(), nullptr);
        EXPECT_EQ(dialog.GetPreview()->GetLoadStatus(), c.status);
        EXPECT_EQ(message->isVisible(), c.message[0] != 0);
        if (c.message[0] != 0) {
            EXPECT_EQ(message->text(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(dialog.height(), closedHeight + CDlg_SelectGpsDbSourceForBeacon::kPreviewGrowth);
        // Multiplied before dividing, as integer division would otherwise lose the fraction: a
        // height of 600 gives 350, while 7 / 12 alone is 0.
        EXPECT_EQ(dialog.GetGrid()->height(), dialog.height() * 7 / 12);
    }
    // A header click keeps the chosen track and its preview, without growing again.
    dialog.SortByColumn(1);
    ASSERT_NE(dialog.GetPreview(), nullptr);
    EXPECT_EQ(dialog.height(), closedHeight + CDlg_SelectGpsDbSourceForBeacon::kPreviewGrowth);
    // A refill after the criteria closes the area.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto* filter = dialog.findChild<CDlgFilter*>();
        ASSERT_NE(filter, nullptr);
        filter->findChild<QCheckBox*>(QString::number(CDlgFilter::kShowAll))->click();
        filter->findChild<QPushButton*>(QString::number(CDlgFilter::kOk))->click();
    });
    dialog.OnSelectCriteria();
    EXPECT_EQ(dialog.GetPreview(), nullptr);
    EXPECT_EQ(dialog.height(), closedHeight);
    EXPECT_FALSE(global->GetFilterOn());
    // The one remaining row is the header, which is also why the records above were selected as
    // rows 1 to 3.
    EXPECT_EQ(dialog.GetGrid()->GetRowCount(), 1) << "none of the tracks has a selected nation";
    CGestione_MpkData_Base::DeleteMpkDataCache();
}

} // namespace
