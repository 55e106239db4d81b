#pragma once
// Tests for the lap-times view: tests made from lap descriptions (official time and recorded
// split marks, ms from the lap start), and the view over a recording document in a frame of a
// recording main frame.

#include "support/charts/ViewBaseFixture.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/RecordingViewDocument.h"
#include "trackmap/splits/ui/CView_SplitFisici.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IFinestra;

namespace lapstest {

struct SLap {
    std::uint32_t ms = 0;
    std::vector<std::uint32_t> marks; // ms from the lap start
    bool enabled = true;
    std::int16_t run = 1;
};

class LapTimesHarness {
public:
    LapTimesHarness();
    ~LapTimesHarness();

    // A test of the laps saved under DATA and opened (not added to the document); the best lap
    // recorded in it is the fastest enabled lap.
    [[nodiscard]] std::unique_ptr<CTLX> MakeTest(const std::string& name,
                                                 const std::vector<SLap>& laps);
    // MakeTest added to the document, the views told (hint 15).
    CTLX* LoadTest(const std::string& name, const std::vector<SLap>& laps);
    // The lap-times view in a new frame for a new layout window of type 6, initial update done,
    // over the recording document or the one given.
    CView_SplitFisici& OpenView(int width = 1000, int height = 700, CDocument* over = nullptr);

    // The texts of a list row, column by column.
    [[nodiscard]] std::vector<std::string> Row(int row) const;
    [[nodiscard]] std::string Cell(int row, int column) const;

    testsupport::DocumentHarness h;
    std::unique_ptr<testsupport::RecordingViewDocument> doc;
    std::unique_ptr<testsupport::RecordingMainFrame> mainFrame;
    QPointer<testsupport::TestFrame> frame;
    CView_SplitFisici* view = nullptr;
    IFinestra* window = nullptr;

private:
    int m_files = 0;
};

// The four laps of the worked example: marks 25 s and 50 s in 80 s, 24 s and 50.5 s in 81 s, a
// disabled lap, 26 s in 83 s.
[[nodiscard]] std::vector<SLap> FourLaps();

} // namespace lapstest
