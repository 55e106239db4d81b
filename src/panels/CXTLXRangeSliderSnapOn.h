#pragma once
// The range slider with laps and segments snapped to whole laps: its axis leaves the disabled
// laps out, every shown segment is a band over its whole lap, a band is dragged from lap to lap,
// and each lap's cell carries a check box that shows or hides the lap. There are no close boxes.
// Everything else is the plain slider's.
//
// Thread: the user-interface thread.

#include "panels/CXTLXRangeSlider.h"

class CXTLXRangeSliderSnapOn : public CXTLXRangeSlider {
    Q_OBJECT
public:
    explicit CXTLXRangeSliderSnapOn(IProfile* profile) : CXTLXRangeSlider(profile) {}

protected:
    [[nodiscard]] panels::RangeAxis Axis() const override;
    // The enabled laps' total time (length).
    [[nodiscard]] double AxisMaximum() const override;
    // The whole lap of the segment on the enabled axis.
    void SpanBand(SSegmentBand& band) const override;
    // At each cell's left edge, cleared when it does not fit the cell.
    void PlaceCheckButtons() override;
    bool ClickCheckButton(CPoint point) override;
    [[nodiscard]] bool HasCloseBoxes() const override { return false; }
    // Onto the lap under the pointer; the band itself stays until the document's hint.
    void DragBand(int x) override;
    [[nodiscard]] bool OpenHandAt(CPoint point) const override;
};
