/*
 * Converts a line's position between the caller's metres or degrees and the ECEF centimetres it is
 * stored in, with the factor 100 applied on the way in and out.
 */
#include "gps/manager/SGpsLine.h"

#include "gps/Geodesy.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsLineGeometry.h"

#include <cmath>

SGpsLine::SGpsLine() {
    // The global object must exist before a line is default-constructed, since it is read at once.
    const CGPSManagerGlobal* global = GetGPSManagerGlobal();
    coordinateMode = global->GetMeasureSystem();
    unitSystem = global->GetUnitSystem();
}

SGpsLine::SGpsLine(const SXYZ& pointCm, int number, std::uint8_t isValid, GpsCoordinateMode mode,
                   GpsUnitSystem units)
    : ecefCm(pointCm), lineNumber(number), valid(isValid), coordinateMode(mode), unitSystem(units) {
    FormatGpsPointTexts(pointCm.x, pointCm.y, pointCm.z, mode, isValid != 0, texts, shownValues,
                        units);
}

void SGpsLine::SetPoint(int kind, double a, double b, double c) {
    // Kind 0 keeps fractions of a centimetre: 12.349 m is stored as 1234.9, whereas a coordinate
    // of -12.349 m converted from degrees becomes -1234.
    if (kind == 0) {
        ecefCm.Set(a * 100.0, b * 100.0, c * 100.0);
    } else if (kind == 1 || kind == 2) {
        SXYZ ecef;
        GeodeticToEcef(a, b, c, ecef);
        ecefCm.Set(std::trunc(ecef.x * 100.0), std::trunc(ecef.y * 100.0),
                   std::trunc(ecef.z * 100.0));
    }
}

bool SGpsLine::ToLatLonAlt(double& latDeg, double& lonDeg, double& heightM) const {
    const SXYZ metres{ecefCm.x / 100.0, ecefCm.y / 100.0, ecefCm.z / 100.0};
    return EcefToGeodetic(metres, latDeg, lonDeg, heightM);
}
