/*
 * Turns a variant database value into the type a reader asks for by trying the alternatives in
 * turn. The narrower integer reads go through AsInt64 and AsFloat through AsDouble, so a change to
 * either base conversion reaches them too. A NULL matches no alternative and falls through to the
 * zero or empty result; callers that must tell it from a real 0 need IsNull.
 */
#include "platform/odbc/OdbcValue.h"

#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform::odbc {

namespace {

int64_t DoubleToInt64(double d) {
    if (std::isnan(d)) {
        return 0;
    }
    // The literal rounds up to 2^63 as a double, one past the largest int64_t, so >= also catches
    // that value; casting it would be undefined behaviour.
    if (d >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (d <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(d);
}

bool TextToDouble(const std::string& text, double& out) {
    return platform::ParseDouble(text, out);
}

} // namespace

int64_t AsInt64(const OdbcValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        return DoubleToInt64(*d);
    }
    if (const auto* f = std::get_if<float>(&v)) {
        return DoubleToInt64(*f);
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        int32_t i32 = 0;
        if (platform::ParseInt(*s, i32)) {
            return i32;
        }
        // A text ParseInt rejects is tried as a double and then truncated like a real; above 2^53
        // that path can lose low digits.
        double d = 0;
        if (TextToDouble(*s, d)) {
            return DoubleToInt64(d);
        }
    }
    return 0;
}

int32_t AsInt32(const OdbcValue& v) {
    return static_cast<int32_t>(AsInt64(v));
}

uint8_t AsUInt8(const OdbcValue& v) {
    // Keeps the low eight bits: 300 gives 44 and -1 gives 255.
    return static_cast<uint8_t>(AsInt64(v));
}

double AsDouble(const OdbcValue& v) {
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    if (const auto* i = std::get_if<int64_t>(&v)) {
        return static_cast<double>(*i);
    }
    if (const auto* f = std::get_if<float>(&v)) {
        return *f;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        double d = 0;
        if (TextToDouble(*s, d)) {
            return d;
        }
    }
    return 0.0;
}

float AsFloat(const OdbcValue& v) {
    return static_cast<float>(AsDouble(v));
}

bool AsBool(const OdbcValue& v) {
    // Reals are tested before AsInt64 could truncate them: 0.5 is true here, though AsInt64 gives
    // 0 for it.
    if (const auto* d = std::get_if<double>(&v)) {
        return *d != 0.0;
    }
    if (const auto* f = std::get_if<float>(&v)) {
        return *f != 0.0f;
    }
    return AsInt64(v) != 0;
}

OdbcTimestamp AsTimestamp(const OdbcValue& v) {
    if (const auto* t = std::get_if<OdbcTimestamp>(&v)) {
        return *t;
    }
    return {};
}

std::string AsText(const OdbcValue& v, std::size_t maxBytes) {
    std::string text;
    if (const auto* s = std::get_if<std::string>(&v)) {
        text = *s;
    } else if (const auto* i = std::get_if<int64_t>(&v)) {
        text = std::to_string(*i);
    } else if (const auto* d = std::get_if<double>(&v)) {
        char buf[64];
        // to_chars writes no terminating zero, hence the assign up to res.ptr.
        auto res = std::to_chars(buf, buf + sizeof buf, *d);
        text.assign(buf, res.ptr);
    } else if (const auto* f = std::get_if<float>(&v)) {
        char buf[64];
        // Formatted as a float, 0.1f gives 0.1; widened to double first it would give
        // 0.10000000149011612.
        auto res = std::to_chars(buf, buf + sizeof buf, *f);
        text.assign(buf, res.ptr);
    } else if (const auto* t = std::get_if<OdbcTimestamp>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month, t->day,
                      t->hour, t->minute, t->second);
        text = buf;
    }
    if (text.size() > maxBytes) {
        text = platform::TruncateUtf8(text, maxBytes);
    }
    return text;
}

} // namespace platform::odbc
