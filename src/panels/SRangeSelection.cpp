/*
 * Moves and zooms a window inside a value range, on plain doubles with no drawing. The window
 * operations set new ends and then pass through Normalise, which trims them to the range and
 * refreshes the derived extent and left offset. Reset and Clear bypass that step. Segment bands
 * are placed by similar arithmetic, but against limits the caller passes in.
 */
#include "panels/SRangeSelection.h"

// A window wholly outside collapses onto the nearer end: range 10 .. 20 with window 2 .. 5 gives
// 10 .. 10.
void SRangeSelection::Normalise() {
    if (minimum > left) {
        left = minimum;
        if (minimum > right) {
            right = minimum;
        }
    }
    if (maximum < right) {
        right = maximum;
        if (maximum < left) {
            left = maximum;
        }
    }
    extent = maximum - minimum;
    leftOffset = left - minimum;
}

void SRangeSelection::InitIfReset(double newMinimum, double newMaximum, double newLeft,
                                  double newRight) {
    // The values Reset stores serve as the marker, so a genuine range of 0 .. 1 counts as reset
    // too.
    if (minimum != 0.0 || maximum != 1.0) {
        return;
    }
    minimum = newMinimum;
    maximum = newMaximum;
    left = newLeft;
    right = newRight;
    Normalise();
}

void SRangeSelection::SetLeft(double x) {
    left = x;
    if (left > right) {
        left = right;
    }
    if (right - left < minimumSpan) {
        left = right - minimumSpan;
    }
    // The range limit comes last and wins over the minimum span: with range 0 .. 100, right 5 and
    // span 10, left goes to -5 and then 0.
    if (left < minimum) {
        left = minimum;
    }
    Normalise();
}

void SRangeSelection::SetRight(double x) {
    right = x;
    if (right < left) {
        right = left;
    }
    if (right - left < minimumSpan) {
        right = left + minimumSpan;
    }
    if (right > maximum) {
        right = maximum;
    }
    Normalise();
}

// Leaves extent and leftOffset alone, so callers normalise afterwards; that also trims a width
// larger than the range. Range 0 .. 100, left 90, width 20 gives 80 .. 100.
void SRangeSelection::PlaceInside(double newLeft, double width) {
    left = newLeft;
    right = newLeft + width;
    if (left < minimum) {
        left = minimum;
        right = minimum + width;
    } else if (right > maximum) {
        right = maximum;
        left = maximum - width;
    }
}

void SRangeSelection::MoveCentreTo(double x) {
    const double width = right - left;
    PlaceInside(x - width / 2.0, width);
    Normalise();
}

void SRangeSelection::Shift(double d) {
    PlaceInside(left + d, right - left);
    Normalise();
}

void SRangeSelection::SelectAll() {
    left = minimum;
    right = maximum;
    Normalise();
}

void SRangeSelection::MoveToStart() {
    const double width = right - left;
    left = minimum;
    right = minimum + width;
    Normalise();
}

void SRangeSelection::MoveToEnd() {
    const double width = right - left;
    right = maximum;
    left = maximum - width;
    Normalise();
}

void SRangeSelection::ZoomIn(double factor, double fraction) {
    double w = (right - left) * factor;
    if (w < minimumSpan) {
        w = minimumSpan;
    }
    // Relies on extent from an earlier Normalise. Range 0 .. 200, window 0 .. 100, factor 0.5 and
    // fraction 0.75 give g 150 and window 125 .. 175.
    const double g = extent * fraction + minimum;
    const double half = w / 2.0;
    if (half > g) {
        left = 0.0;
        right = w;
    } else if (g - half < minimum) {
        left = minimum;
        right = minimum + w;
    } else if (g + half > maximum) {
        left = maximum - w;
        right = maximum;
    } else {
        left = g - half;
        right = g + half;
    }
    Normalise();
}

void SRangeSelection::ZoomOut(double factor) {
    double w = (right - left) * factor;
    if (w > extent) {
        w = extent;
    }
    const double c = (left + right) / 2.0;
    const double half = w / 2.0;
    if (c < half) {
        left = 0.0;
        right = w;
    } else if (c + half > maximum) {
        left = maximum - w;
        right = maximum;
    } else {
        left = c - half;
        right = c + half;
    }
    Normalise();
}

// extent and leftOffset keep their old values until the next Normalise.
void SRangeSelection::Reset() {
    minimum = 0.0;
    maximum = 1.0;
    left = 0.0;
    right = 1.0;
}

void SRangeSelection::Clear() {
    *this = SRangeSelection{};
}

double SSegmentBand::SetSpan(double newStart, double newEnd) {
    start = newStart;
    end = newEnd;
    return end - start;
}

// A band wider than low .. high keeps its width and overhangs one end.
void SSegmentBand::MoveCentreTo(double low, double high, double x) {
    const double width = end - start;
    start = x - width / 2.0;
    end = x + width / 2.0;
    if (start < low) {
        start = low;
        end = low + width;
    } else if (end > high) {
        end = high;
        start = high - width;
    }
}
