#pragma once
// What the range sliders' tests share: a slider of 440 x 100 pixels on a recording parent, in
// the time base, over tests of laps of 60, 70 and 80 s (the second one disabled when asked)
// with a constant "Speed" channel shown in the current window, the program's hand cursors, and
// a slider kind that keeps each background cache it draws as a recording device.

#include "MeasuresFixture.h"
#include "data/CTLXMisura.h"
#include "data/PlotState.h"
#include "panels/CXTLXRangeSlider.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowStyles.h"

#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace paneltest {

class HandCursors : public platform::IWindowEnvironment {
public:
    int GetDisplayDpi() const override { return 96; }
    bool IsCtrlKeyDown() const override { return false; }
    std::optional<QCursor> LoadCursor(unsigned id) const override {
        if (id == CXTLXRangeSlider::kOpenHandCursor) {
            return QCursor(Qt::OpenHandCursor);
        }
        if (id == CXTLXRangeSlider::kClosedHandCursor) {
            return QCursor(Qt::ClosedHandCursor);
        }
        return std::nullopt;
    }
};

// The slider kind with every background cache it makes kept as a recording device.
template <typename Slider> class CacheRecording : public Slider {
public:
    using Slider::Slider;
    std::vector<CRecordingDC*> caches; // owned by the slider while it keeps them

protected:
    std::unique_ptr<CDC> MakeCacheDC(CDC& /*reference*/) override {
        auto dc = std::make_unique<CRecordingDC>(CSize(this->width(), this->height()));
        caches.push_back(dc.get());
        return dc;
    }
};

template <typename Slider> class RangeSliderFixture : public MeasuresFixture {
protected:
    void SetUp() override {
        data::PlotState().PlotBase = data::PlotBase::Time;
        speed = Measure("Speed");
        parent.resize(460, 120);
        slider = new CacheRecording<Slider>(&Profile());
        ASSERT_TRUE(slider->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 440, 100),
                                   &parent, 2039));
        ShowWindow(parent);
    }

    static testsupport::SPanelTestSpec ThreeLaps(bool secondDisabled = false,
                                                 const std::string& name = "Laps") {
        testsupport::SPanelTestSpec spec;
        spec.testName = name;
        spec.lapsMs = {60000, 70000, 80000};
        if (secondDisabled) {
            spec.disabledLaps = {1};
        }
        return spec;
    }

    // A test showing the laps, attached with the record (reset unless the test chose a window).
    CTLX* Attach(const testsupport::SPanelTestSpec& spec, const std::vector<int>& shownLaps) {
        CTLX* test = AddTest(spec);
        doc.carryOut = true;
        for (const int lap : shownLaps) {
            EXPECT_NE(doc.ShowLap(test, lap, Notify::No), nullptr);
        }
        doc.carryOut = false;
        doc.calls.clear();
        slider->SetTest(&doc, test, &range);
        Settle();
        return test;
    }
    // The range 0 .. 240000 with the window 60000 .. 120000, as the hand-worked cases use it.
    void ChooseWindow(double left = 60000.0, double right = 120000.0) {
        range.minimum = 0.0;
        range.maximum = 240000.0;
        range.left = left;
        range.right = right;
        range.Normalise();
    }
    static int SegmentIdOfLap(const CTLX& test, int lap) {
        const CTLXTrattoList& list = *test.GetSegmentList();
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetAt(i)->GetFirstLap() == lap) {
                return list.GetAt(i)->GetId();
            }
        }
        return -1;
    }

    QPoint InWindow(CPoint p) const { return slider->mapTo(&parent, QPoint(p.x, p.y)); }
    void Press(CPoint p) {
        QTest::mousePress(parent.windowHandle(), Qt::LeftButton, {}, InWindow(p));
        Settle();
    }
    void Move(CPoint p) {
        QTest::mouseMove(parent.windowHandle(), InWindow(p));
        Settle();
    }
    void Release(CPoint p) {
        QTest::mouseRelease(parent.windowHandle(), Qt::LeftButton, {}, InWindow(p));
        Settle();
    }
    void Click(CPoint p) {
        Press(p);
        Release(p);
    }
    void DoubleClick(CPoint p) {
        QTest::mouseDClick(parent.windowHandle(), Qt::LeftButton, {}, InWindow(p));
        Settle();
    }
    void RightClick(CPoint p) {
        QTest::mouseClick(parent.windowHandle(), Qt::RightButton, {}, InWindow(p));
        Settle();
    }
    void Wheel(QPoint angle, int x = 220) {
        const QPoint at(x, 50);
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
        Settle();
    }
    // The constant value of the test's "Speed" channel.
    static float SpeedValue(const CTLX& test) {
        return test.GetChannelValueAtTime(test.FindChannelByName("Speed"), 1000);
    }
    static std::string SpeedUnit(const CTLX& test) {
        const CTLXTratto* segment = test.GetSegmentList()->GetAt(0);
        return segment->GetMisura(test.FindChannelByName("Speed"))->GetUnitText();
    }

    HandCursors cursors;
    platform::ScopedWindowEnvironment environment{cursors};
    testsupport::RecordingParentWindow parent{
        {gdi::kMsgRangeRightClick}, [](const testsupport::MessageLog::SEntry&) { return 1; }};
    CacheRecording<Slider>* slider = nullptr;
    SRangeSelection range;
    IMisura* speed = nullptr;
};

} // namespace paneltest
