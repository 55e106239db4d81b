/*
 * Turns the three coordinate texts of a GPS point into ECEF centimetres and back, in ECEF,
 * decimal-degree and degree-minute-second modes, and measures small distances between points.
 * Reading goes from ConvertGpsPointTexts through ParseCoordinateText to ParseDmsCoordinate, which
 * collects its fields in SDmsFields character by character; writing goes from FormatGpsPointTexts
 * to the ECEF or the geodetic formatter. Shown values are in metres and degrees in both
 * directions; feet occur only in the texts. GpsDistance and RelativeEnu work apart from the texts.
 */
#include "gps/manager/GpsLineGeometry.h"

#include "base/CGestioneLingue.h"
#include "base/XCoordTerr_RQB.h"
#include "gps/Geodesy.h"
#include "gps/manager/SGpsLine.h"
#include "platform/NumberText.h"

#include <cmath>

namespace {

constexpr std::size_t kMaxDmsCharacters = 64;
constexpr char32_t kDegreeSign = 0xB0;
constexpr char32_t kNotACharacter = 0xFFFD;
// The language manager whose current language chooses the west letter ("O" under index 0).
constexpr int kGpsLanguageType = 2;
// Metres per degree of the International 1924 equatorial radius, and the degree in radians that
// goes with it.
constexpr double kMetresPerDegree1924 = 111323.87144249001;
// 6378388 m times this rounded value gives the 111323.871 above, so the two constants have to
// change together.
constexpr double kRadiansPerDegree1924 = 0.0174532925;

// The character at pos (UTF-8), moving pos past it; a malformed sequence gives one
// not-a-character per byte, so that nothing is read past the text.
char32_t NextCharacter(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        // A lone 0xB0, the degree sign in Windows-1252, ends up here as a continuation byte
        // without a lead. ParseDmsCoordinate passes the result to EndField, so after a leading 45
        // it still ends the degrees.
        ++pos;
        return kNotACharacter;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kNotACharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kNotACharacter;
        }
        value = (value << 6) | (next & 0x3F);
    }
    pos += length;
    return value;
}

// The hemisphere letter's limit in degrees and sign; false for any other character.
bool HemisphereOf(char32_t c, double& limit, bool& negative) {
    switch (c) {
    case U'N':
        limit = 90.0;
        negative = false;
        return true;
    case U'S':
        limit = 90.0;
        negative = true;
        return true;
    case U'E':
        limit = 180.0;
        negative = false;
        return true;
    case U'W':
    case U'O':
        limit = 180.0;
        negative = true;
        return true;
    default:
        return false;
    }
}

// The parts read so far of a degrees, minutes and seconds text.
struct SDmsFields {
    double number = 0.0; // the number being typed
    int counter = 0;     // fields ended so far
    // One decimal mark serves the whole text: Store and EndField leave it set, so a second '.' or
    // ',' before the hemisphere letter is a format error.
    bool decimalMark = false;
    int decimals = 0;
    double degrees = 0.0;
    double minutes = 0.0;
    double seconds = 0.0;

    void Store(double& field) {
        field = number;
        ++counter;
        number = 0.0;
    }
    // A character that is no part of a number nor a mark ends the field by the counter.
    [[nodiscard]] bool EndField() {
        // Here the position chooses the field, while Store goes by the mark typed: in "45d30m" the
        // d stores 45 as degrees and the m stores 30 as minutes.
        if (counter == 0) {
            degrees = number;
        } else if (counter == 1) {
            if (number >= 60.0) {
                return false;
            }
            minutes = number;
        } else if (counter >= 3) {
            return false;
        }
        ++counter;
        number = 0.0;
        return true;
    }
};

// The height text of modes 1 and 2: whole metres or feet, ties to even; nothing in an unknown
// system of units.
void FormatHeight(double heightM, GpsUnitSystem units, std::string& text) {
    double value = heightM;
    if (units == GpsUnitSystem::Imperial) {
        value = MetresToFeet(heightM);
    } else if (units != GpsUnitSystem::Metric) {
        return;
    }
    // Floor and remainder do the rounding: 2.5 stays 2, 3.5 becomes 4 and -0.5 goes from -1 up to
    // 0. fmod keeps the sign and gives -1 for a negative odd number, hence the test for non-zero
    // instead of 1.
    double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    if (whole == 0.0) {
        whole = 0.0; // no "-0"
    }
    text = platform::FormatC("%.0f", whole);
}

void FormatEcefTexts(const SXYZ& metres, bool valid, std::array<std::string, 3>& texts,
                     std::array<double, 3>& shown, GpsUnitSystem units) {
    if (!valid) {
        shown = {0.0, 0.0, 0.0};
        texts = {"0.00", "0.00", "0"};
        return;
    }
    shown = {metres.x, metres.y, metres.z};
    const double scale = units == GpsUnitSystem::Imperial ? 1.0 / kMetresPerFoot : 1.0;
    texts[0] = platform::FormatC("%.2f", metres.x * scale);
    texts[1] = platform::FormatC("%.2f", metres.y * scale);
    if (units == GpsUnitSystem::Metric || units == GpsUnitSystem::Imperial) {
        texts[2] = platform::FormatC("%.2f", metres.z * scale);
    }
}

void FormatGeodeticTexts(const SXYZ& metres, GpsCoordinateMode mode, bool valid,
                         std::array<std::string, 3>& texts, std::array<double, 3>& shown,
                         GpsUnitSystem units) {
    if (!valid) {
        shown = {0.0, 0.0, 0.0};
        if (mode == GpsCoordinateMode::Degrees) {
            texts = {"0.0", "0.0", "0.0"};
        } else {
            // The literals are split after \xB0 because a hex escape takes in all hex digits that
            // follow, and the zeros of the minutes would become part of it.
            texts = {"0\xC2\xB0"
                     "00'00.00\" N",
                     "0\xC2\xB0"
                     "00'00.00\" E",
                     "0.0"};
        }
        return;
    }
    double lat = 0.0;
    double lon = 0.0;
    double height = 0.0;
    (void)EcefToGeodetic(metres, lat, lon, height); // zeros when it fails
    shown = {lat, lon, height};
    if (mode == GpsCoordinateMode::Degrees) {
        texts[0] = platform::FormatC("%.6f", lat);
        texts[1] = platform::FormatC("%.6f", lon);
    } else {
        // HemisphereOf reads both west letters whatever this index is, so changing the language
        // does not make the other letter unreadable.
        const int westIsW =
            CGestioneLingue::GetInstance(kGpsLanguageType)->GetLanguageIndex() != 0 ? 1 : 0;
        XCoordTerr_RQB dms;
        texts[0] = dms.FormatDms(lat, 0, westIsW);
        texts[1] = dms.FormatDms(lon, 1, westIsW);
    }
    FormatHeight(height, units, texts[2]);
}

} // namespace

// Reads up to the hemisphere letter and looks at nothing after it. For 45°30'15.50" N the marks
// store 45, 30 and 1550, the two decimals turn 1550 into 15.5, and the result is 45 + 30/60 +
// 15.5/3600 = 45.504306.
DmsParseResult ParseDmsCoordinate(std::string_view text, double& degrees) {
    degrees = 0.0;
    SDmsFields f;
    double limit = 0.0;
    bool negative = false;
    std::size_t pos = 0;
    std::size_t read = 0;
    for (;;) {
        if (pos >= text.size() || read >= kMaxDmsCharacters) {
            return DmsParseResult::FormatError; // no hemisphere letter
        }
        const char32_t c = NextCharacter(text, pos);
        ++read;
        if (c >= U'0' && c <= U'9') {
            if (f.decimalMark && ++f.decimals > 2) {
                return DmsParseResult::FormatError;
            }
            f.number = f.number * 10.0 + static_cast<double>(c - U'0');
        } else if (c == U' ') {
            continue;
        } else if (c == U'.' || c == U',') {
            if (f.decimalMark) {
                return DmsParseResult::FormatError;
            }
            f.decimalMark = true;
        } else if (c == kDegreeSign) {
            f.Store(f.degrees);
        } else if (c == U'\'') {
            f.Store(f.minutes);
        } else if (c == U'"') {
            f.Store(f.seconds);
        } else if (HemisphereOf(c, limit, negative)) {
            break; // a number still being typed is dropped
        } else if (!f.EndField()) {
            return DmsParseResult::FormatError;
        }
    }
    // The digits after the decimal mark are the seconds' decimals.
    const double seconds = f.seconds / (f.decimals == 0 ? 1.0 : (f.decimals == 1 ? 10.0 : 100.0));
    // limit is set by now, as the loop is left only through the hemisphere letter or a return. It
    // is exclusive, so 90 degrees N and 180 degrees E are refused. With two decimals at most,
    // 59.99 is the largest value below 60.
    if (f.degrees >= limit || f.minutes > 59.99 || seconds > 59.99) {
        return DmsParseResult::FormatError;
    }
    const double value = f.degrees + f.minutes / 60.0 + seconds / 3600.0;
    degrees = negative ? -value : value;
    return DmsParseResult::Parsed;
}

double ParseCoordinateText(GpsCoordinateMode mode, int field, std::string_view text, bool& valid) {
    if (mode == GpsCoordinateMode::Dms && (field == 0 || field == 1)) {
        double degrees = 0.0;
        valid = ParseDmsCoordinate(text, degrees) == DmsParseResult::Parsed;
        return degrees;
    }
    valid = true;
    double value = 0.0;
    // No number, an infinity or a NaN gives 0 with valid still true, so the caller cannot tell
    // these from a typed 0.
    if (!platform::ScanDouble(text, value) || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

void ConvertGpsPointTexts(SGpsLine& line, GpsCoordinateMode mode,
                          const std::array<std::string, 3>& texts, std::array<bool, 3>& valid,
                          GpsUnitSystem units) {
    valid = {true, true, true};
    if (mode != GpsCoordinateMode::Ecef && mode != GpsCoordinateMode::Degrees &&
        mode != GpsCoordinateMode::Dms) {
        return;
    }
    std::array<double, 3> v{};
    for (int i = 0; i < 3; ++i) {
        bool ok = true;
        // An unreadable text counts as 0 and the line is still overwritten, so the caller has to
        // look at valid before using the point.
        v[i] = ParseCoordinateText(mode, i, texts[i], ok);
        valid[i] = ok;
    }
    const bool imperial = units == GpsUnitSystem::Imperial;
    if (mode == GpsCoordinateMode::Ecef) {
        if (imperial) {
            for (double& x : v) {
                x = FeetToMetres(x);
            }
        }
        line.shownValues = v;
        line.ecefCm.Set(v[0] * 100.0, v[1] * 100.0, v[2] * 100.0);
        return;
    }
    if (imperial) {
        v[2] = FeetToMetres(v[2]);
    }
    line.shownValues = v;
    SXYZ ecef;
    GeodeticToEcef(v[0], v[1], v[2], ecef);
    // Whole centimetres, cut towards zero: 1.239 m gives 123 and -1.239 m gives -123. The Ecef
    // branch above keeps the fraction.
    line.ecefCm.Set(std::trunc(ecef.x * 100.0), std::trunc(ecef.y * 100.0),
                    std::trunc(ecef.z * 100.0));
}

void FormatGpsPointTexts(double xCm, double yCm, double zCm, GpsCoordinateMode mode, bool valid,
                         std::array<std::string, 3>& texts, std::array<double, 3>& shown,
                         GpsUnitSystem units) {
    const SXYZ metres{xCm / 100.0, yCm / 100.0, zCm / 100.0};
    if (mode == GpsCoordinateMode::Ecef) {
        FormatEcefTexts(metres, valid, texts, shown, units);
    } else if (mode == GpsCoordinateMode::Degrees || mode == GpsCoordinateMode::Dms) {
        FormatGeodeticTexts(metres, mode, valid, texts, shown, units);
    }
}

// Degree differences are scaled to metres, the longitude's also by the cosine of lat1, and joined
// by Pythagoras. A difference of 0.001 degrees is 111.32 m northwards and, at latitude 60, about
// 55.66 m eastwards. Only lat1 enters the cosine, so swapping the points can change the result
// slightly.
double GpsDistance(double lat1, double lon1, double lat2, double lon2) {
    const double north = (lat1 - lat2) * kMetresPerDegree1924;
    const double east =
        std::cos(lat1 * kRadiansPerDegree1924) * kMetresPerDegree1924 * (lon1 - lon2);
    return std::sqrt(north * north + east * east);
}

void RelativeEnu(double lat1, double lon1, double h1, double lat2, double lon2, double h2,
                 double& east, double& north, double& up) {
    SXYZ p1;
    SXYZ p2;
    GeodeticToEcef(lat1, lon1, h1, p1);
    GeodeticToEcef(lat2, lon2, h2, p2);
    // p1 now holds the vector from point 2 to point 1; subtracting the other way round would turn
    // the sign of all three results.
    p1.Subtract(p2);
    SXYZ enu;
    EcefToEnu(lat2, lon2, p1, enu);
    east = enu.x;
    north = enu.y;
    up = enu.z;
}
