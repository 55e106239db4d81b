#pragma once
// The plain records of the test-laps panel's range sliders: the range and window chosen on one
// test's axis (owned by the panel, one per test and slider kind), one lap's cell on the axis and
// one shown segment's band. Times are milliseconds from the start of the test, distances are in
// the test's distance unit; no window is involved.

#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <string>

class CTLXGiro;
class CTLXTratto;

struct SRangeSelection {
    COLORREF backgroundColour = 0; // the layout's ColoreSfondoV, set on attach
    COLORREF gridColour = 0;       // the layout's ColoreGrigliaV, set on attach
    int totalTimeMs = 0;           // start + duration of the last lap
    float totalLength = 0.0F;      // start distance + length of the last lap
    int enabledTimeMs = 0;         // durations of the enabled laps summed
    float enabledLength = 0.0F;    // lengths of the enabled laps summed
    double minimum = 0.0;
    double maximum = 1.0;
    double extent = 0.0; // maximum - minimum
    double left = 0.0;   // the window's ends
    double right = 1.0;
    double leftOffset = 0.0; // left - minimum
    // The thumbs and zoom-in never make the window narrower (the longest shown band).
    double minimumSpan = 0.0;

    // Both ends inside the range, then extent and left offset.
    void Normalise();
    // Only a reset record (range 0 .. 1) takes the four values.
    void InitIfReset(double newMinimum, double newMaximum, double newLeft, double newRight);
    // One end moved: never past the other end, never narrower than the minimum span, never
    // outside the range.
    void SetLeft(double x);
    void SetRight(double x);
    // The window of the same width centred on x, or shifted by d, pushed back inside the range.
    void MoveCentreTo(double x);
    void Shift(double d);
    void SelectAll();
    void MoveToStart();
    void MoveToEnd();
    // The width times factor (at least the minimum span) around the fraction of the range.
    void ZoomIn(double factor, double fraction);
    // The width times factor (at most the extent) around the window's centre.
    void ZoomOut(double factor);
    // Range and window 0 .. 1, the rest kept; no normalising.
    void Reset();
    // Everything zero but the range and window 0 .. 1.
    void Clear();

private:
    // left and right of that width pushed back inside the range at either end.
    void PlaceInside(double newLeft, double width);
};

struct SLapCell {
    CTLXGiro* lap = nullptr; // not owned
    bool enabled = false;
    COLORREF fillColour = 0;
    CRect cell;
    CRect hit;
    CRect checkButton;
    CRect label;
    int startTimeMs = 0;
    int durationMs = 0;
    float startDistance = 0.0F;
    float length = 0.0F;
    // Running sums over the enabled laps before this one; a disabled lap has no duration or
    // length of its own on the enabled axis.
    int enabledStartTimeMs = 0;
    int enabledDurationMs = 0;
    float enabledStartDistance = 0.0F;
    float enabledLength = 0.0F;
    unsigned checkState = 0; // DFCS_* state of its check box
    std::string labelText;
    std::string toolTip;
};

struct SSegmentBand {
    CTLXTratto* segment = nullptr; // not owned
    COLORREF colour = 0;
    double start = 0.0; // on the slider's axis
    double end = 0.0;
    CRect band;
    CRect closeBox;
    int segmentId = -1;

    // Stores both ends; gives the span.
    double SetSpan(double newStart, double newEnd);
    // The band's width centred on x, pushed back inside [low, high].
    void MoveCentreTo(double low, double high, double x);
};
