#include "charts/ScaleValueToPixel.h"

int ScaleValueToPixel(float value, float minimum, float maximum, int p0, int p1) {
    return charts::CPixelScale(minimum, maximum, p0, p1)(value);
}
