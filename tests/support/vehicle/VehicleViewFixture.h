#pragma once
// Tests of the vehicle views: tests made from channel descriptions (100 Hz samples written after
// opening, so every value is exact), their laps shown as segments, and a view over a recording
// document in a frame of a recording main frame.

#include "support/charts/ViewBaseFixture.h"
#include "platform/ui/CCreateContext.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/RecordingViewDocument.h"

#include <QApplication>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CTLX;
class CTLXTratto;
class IFinestra;
class IMisura;
struct CRuntimeClass;

namespace vehicleuitest {

struct SChannelSpec {
    std::string name;
    float low = 0.0F;
    float high = 100.0F;
    // The value at a time in seconds from the test's start.
    std::function<float(double seconds)> value;
};

class VehicleViewHarness {
public:
    VehicleViewHarness();
    ~VehicleViewHarness();

    // A test of laps laps of lapMs each holding the channels at 100 Hz, the first shown laps as
    // segments, added to the document and announced (hint 15). The profile gets a measure of
    // each channel with its scale for the channel's unit.
    CTLX* LoadTest(const std::string& name, const std::vector<SChannelSpec>& channels, int laps,
                   std::uint32_t lapMs, int shownLaps);
    // The test alone: written, opened with the harness application's parts, its samples set.
    [[nodiscard]] std::unique_ptr<CTLX> MakeTest(const std::string& name,
                                                 const std::vector<SChannelSpec>& channels,
                                                 int laps, std::uint32_t lapMs);
    // A measure of each channel with its scale for the channel's unit in the segment.
    void AddMeasures(const std::vector<SChannelSpec>& channels, const CTLXTratto& segment);
    [[nodiscard]] IMisura* Measure(const std::string& name) const;

    // The view of the class in a new frame for a new layout window of the type, of the client
    // size, initial update done.
    template <typename View>
    View& OpenView(int windowType, int width = 900, int height = 600, CDocument* over = nullptr) {
        CViewBase& made = OpenViewOf(View::RuntimeClass(), windowType, width, height, over);
        auto* view = dynamic_cast<View*>(&made);
        if (view == nullptr) {
            throw std::runtime_error("not the view asked for");
        }
        return *view;
    }
    // over: the document of the view, the recording one when none.
    CViewBase& OpenViewOf(const CRuntimeClass* runtimeClass, int windowType, int width, int height,
                          CDocument* over = nullptr);

    testsupport::DocumentHarness h;
    std::unique_ptr<testsupport::RecordingViewDocument> doc;
    std::unique_ptr<testsupport::RecordingMainFrame> mainFrame;
    QPointer<testsupport::TestFrame> frame;
    IFinestra* window = nullptr;

private:
    int m_files = 0;
};

// The pixel colour of an image at (x, y) as COLORREF.
[[nodiscard]] COLORREF PixelAt(const QImage& image, int x, int y);

} // namespace vehicleuitest
