// The four plot views with laps shown, drawn over the program's document and over the recording
// document of tests/support: the same test, the same shown laps (the recording document is given
// the segments and the axis extent that the program's document made), the same pixels. So the
// views draw from nothing but their own interface of the document.

#include "app/CAnalyzerDoc.h"
#include "charts/ui/CView_Frequency.h"
#include "charts/ui/CView_MisIstogramma.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "charts/ui/CView_MisXY.h"
#include "platform/ui/CCreateContext.h"
#include "support/charts/PlotViewFixture.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisFrequenza.h"
#include "profile/ISalvaDatiMisIstogramma.h"
#include "profile/ISalvaDatiMisXY.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/RecordingViewDocument.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace viewpixelsoverbothdocumentstest {
namespace {

using testsupport::RecordingMainFrame;
using testsupport::RecordingViewDocument;
using testsupport::TestFrame;

constexpr std::uint32_t kLapMs = 20000;
constexpr int kSamplesPerLap = 2000; // 100 Hz
const std::vector<std::string> kChannels{"X", "Y0", "Y1"};

struct SViewKind {
    const char* name;
    const CRuntimeClass* (*runtimeClass)();
    int windowType;
};

// What the program's document made of the shown laps, to give the recording document.
struct SShownSegment {
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    float cursor = 0.0F;
    float zoomStart = 0.0F;
    float zoomEnd = 1.0F;
};
struct SScene {
    std::vector<SShownSegment> segments;
    float commonTimeSpan = 0.0F;
    float commonDistance = 0.0F;
    int loadedRunCount = 0;
    // What the program's document answered the views.
    SCursorInfo cursor;
    std::uint8_t zoomMode = 0;
    bool zoomed = false;
    bool allTestsHaveDistance = false;
    bool deltaCurvesValid = false;
    std::vector<std::vector<float>> deltaCurves;
    float deltaMin = 0.0F;
    float deltaMax = 0.0F;
    std::vector<float> deltaAtCursor;
    std::vector<float> deltaFromReference;
    std::vector<std::string> deltaNames;

    // The answers of the document, read as the views read them.
    void Read(const IAnalysisViewDocument& doc) {
        commonTimeSpan = doc.GetPlotState().CommonTimeSpan;
        commonDistance = doc.GetPlotState().CommonDistance;
        loadedRunCount = doc.GetPlotState().LoadedRunCount;
        doc.GetCursorInfo(cursor);
        zoomMode = *doc.GetZoomModeFlag();
        zoomed = doc.IsZoomed();
        allTestsHaveDistance = doc.AllTestsHaveDistance();
        deltaCurvesValid = doc.AreDeltaCurvesValid();
        deltaCurves = doc.GetDeltaCurves();
        deltaMin = doc.GetDeltaMin();
        deltaMax = doc.GetDeltaMax();
        for (int i = 0; i < doc.GetSegmentCount(); ++i) {
            const float* atCursor = doc.GetDeltaAtCursorPointer(i);
            const float* fromReference = doc.GetDeltaFromReferencePointer(i);
            deltaAtCursor.push_back(atCursor != nullptr ? *atCursor : 0.0F);
            deltaFromReference.push_back(fromReference != nullptr ? *fromReference : 0.0F);
            deltaNames.push_back(doc.GetDeltaCurveName(i));
        }
    }
    // The same answers given to the recording document.
    void GiveTo(RecordingViewDocument& doc) const {
        data::SPlotState& state = doc.EditPlotState();
        state.CommonTimeSpan = commonTimeSpan;
        state.CommonDistance = commonDistance;
        state.LoadedRunCount = loadedRunCount;
        doc.cursor = cursor;
        doc.zoomMode = zoomMode;
        doc.zoomed = zoomed;
        doc.allTestsHaveDistance = allTestsHaveDistance;
        doc.deltaCurvesValid = deltaCurvesValid;
        doc.deltaCurves = deltaCurves;
        doc.deltaMin = deltaMin;
        doc.deltaMax = deltaMax;
        doc.deltaAtCursor = deltaAtCursor;
        doc.deltaFromReference = deltaFromReference;
        doc.deltaNames = deltaNames;
    }
};

class ViewPixelsOverBothDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(1200, 900);
        mainFrame->show();
        WriteTestFile();
        for (const std::string& name : kChannels) {
            h.app.GetProfile()->AddMeasure(name, {0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F,
                                           "", false);
        }
    }
    void TearDown() override {
        delete frame;
        mainFrame.reset();
        recording.reset();
        h.DestroyDocument();
    }

    // Two 20 s laps at 100 Hz: "X" rising from 0 to 100 over each lap, "Y0" and "Y1" waves.
    void WriteTestFile() {
        testsupport::TlxFixture f;
        f.header.version = 600;
        f.header.fileName = "waves.tlx";
        f.info.testName = "Waves";
        for (std::int16_t lap = 1; lap <= 2; ++lap) {
            testsupport::FixtureLap l;
            l.run = 1;
            l.number = lap;
            l.duration = kLapMs;
            f.laps.push_back(l);
        }
        for (const std::string& name : kChannels) {
            testsupport::FixtureChannel channel;
            channel.name = name;
            channel.sensorCode = 1;
            channel.category = 3;
            channel.rateCode = 5;
            channel.raw.assign(2 * kSamplesPerLap + 1, 36);
            f.channels.push_back(std::move(channel));
        }
        f.runs.resize(1);
        testsupport::FillDerivedFields(f);
        std::filesystem::create_directories(h.folder.Path() + "/DATA");
        path = h.folder.Path() + "/DATA/waves.tlx";
        testsupport::SaveTlx(testsupport::WriteTlx(f), path);
    }

    // The test opened afresh, with its distance table and its samples set by code.
    std::unique_ptr<CTLX> OpenTest(int id) {
        std::unique_ptr<CTLX> test = testsupport::OpenTestFile(h, path, id);
        testsupport::SetEvenDistances(*test, 2 * kLapMs);
        for (const std::string& name : kChannels) {
            const std::span<float> samples = test->GetChannelSamples(test->FindChannelByName(name));
            for (std::size_t k = 0; k < samples.size(); ++k) {
                const int inLap = static_cast<int>(k) % kSamplesPerLap;
                samples[k] =
                    name == "X"
                        ? static_cast<float>(inLap) / 20.0F
                        : 50.0F + 40.0F * std::sin(0.003F * static_cast<float>(
                                                                (name == "Y0" ? 1 : 3) * inLap));
            }
        }
        return test;
    }

    // The measures shown in the kind's layout window, and the X-Y view's X measure.
    IFinestra* Window(const SViewKind& kind) {
        IFinestra* window = h.app.GetProfile()->OpenWindow(kind.windowType);
        for (const std::string& name : kChannels) {
            h.app.GetProfile()->FindMeasure(name)->SetShown(window, name != "X");
        }
        if (ISalvaDatiMisXY* xy = window->GetSettingsMisXY()) {
            xy->SetXMeasure(h.app.GetProfile()->FindMeasure("X"));
        }
        // The histogram in per cent, the spectrum overlapped.
        if (ISalvaDatiMisIstogramma* histogram = window->GetSettingsMisIstogramma()) {
            histogram->SetTipoBase(1);
        }
        if (ISalvaDatiMisFrequenza* frequency = window->GetSettingsMisFrequenza()) {
            frequency->SetTipoGrafico(1);
        }
        return window;
    }

    // The view of the kind over the document, drawn as the screen shows it.
    QImage Draw(const SViewKind& kind, CDocument* document, IFinestra* window) {
        delete frame;
        TestFrame* opened = nullptr;
        CViewBase* view = &testsupport::OpenViewInFrame(*mainFrame, opened, window, document,
                                                        kind.runtimeClass(), 800, 500);
        frame = opened;
        QApplication::processEvents();
        // Below the tab strip, whose labels are the document's own texts.
        const QImage whole = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return whole.copy(0, view->GetTabHeight(), whole.width(),
                          whole.height() - view->GetTabHeight());
    }

    // Laps 0 and 1 shown through the program's document; what it made of them.
    QImage DrawOverTheProgramsDocument(const SViewKind& kind, SScene& scene) {
        IFinestra* window = Window(kind);
        CAnalyzerDoc& doc = h.MakeDocument();
        CTLX* test = doc.AppendLoadedTest(OpenTest(doc.GetFreeTestId()));
        for (int lap = 0; lap < 2; ++lap) {
            const CTLXTratto* segment = doc.ShowLap(test, lap, Notify::No);
            if (segment == nullptr) {
                throw std::runtime_error("the lap did not show");
            }
            scene.segments.push_back({segment->GetStart(), segment->GetDuration(),
                                      segment->GetCursor(), segment->GetZoomStart(),
                                      segment->GetZoomEnd()});
        }
        QImage image = Draw(kind, &doc, window);
        // As the view found them once open (the delta curves follow the shown laps).
        scene.Read(doc);
        delete frame;
        h.DestroyDocument();
        return image;
    }

    // The same laps given to the recording document as segments of the test.
    QImage DrawOverTheRecordingDocument(const SViewKind& kind, const SScene& scene,
                                        bool withLaps = true) {
        IFinestra* window = Window(kind);
        recording = std::make_unique<RecordingViewDocument>(h.app.GetProfile());
        std::unique_ptr<CTLX> test = OpenTest(0);
        for (const SShownSegment& s : withLaps ? scene.segments : std::vector<SShownSegment>{}) {
            (void)test->GetSegmentList()->Add(s.start, s.duration, s.cursor, s.zoomStart, s.zoomEnd,
                                              true);
        }
        (void)recording->AddTest(std::move(test));
        scene.GiveTo(*recording);
        recording->units = h.app.GetUnitPreferences();
        QImage image = Draw(kind, recording.get(), window);
        delete frame;
        recording.reset();
        return image;
    }

    testsupport::DocumentHarness h;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    std::unique_ptr<RecordingViewDocument> recording;
    QPointer<TestFrame> frame;
    std::string path;
};

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST_F(ViewPixelsOverBothDocuments, ShownLapsDrawTheSamePixelsOverEitherDocument) {
    const SViewKind kinds[] = {
        {"time/distance", &CView_MisTimeDist::RuntimeClass, 1},
        {"X-Y", &CView_MisXY::RuntimeClass, 3},
        {"histogram", &CView_MisIstogramma::RuntimeClass, 4},
        {"frequency", &CView_Frequency::RuntimeClass, 2},
    };
    for (const SViewKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        SScene scene;
        const QImage program = DrawOverTheProgramsDocument(kind, scene);
        ASSERT_EQ(scene.segments.size(), 2U);
        const QImage recorded = DrawOverTheRecordingDocument(kind, scene);
        // The laps draw something: the same view without them looks otherwise.
        const QImage empty = DrawOverTheRecordingDocument(kind, scene, false);
        EXPECT_GT(DifferingPixels(program, empty), 200);
        EXPECT_EQ(DifferingPixels(program, recorded), 0);
        if (const char* folder = std::getenv("VIEW_PIXELS_OUT")) {
            const std::string base = std::string(folder) + "/" + std::to_string(kind.windowType);
            program.save(QString::fromStdString(base + "-program.png"));
            recorded.save(QString::fromStdString(base + "-recorded.png"));
        }
    }
}

} // namespace viewpixelsoverbothdocumentstest
