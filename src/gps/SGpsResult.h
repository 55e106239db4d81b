#pragma once
// What an operation of the GPS data manager gives its caller in place of an exception: done,
// refused by a file reader or writer with its code, or stopped by a failed allocation.

#include "gps/CParserException.h"

// How the operation ended. Running out of memory has no code in the parser's table: it keeps
// its own, so that no file is blamed for it.
enum class GpsStatus : int {
    Done = 0,
    ParserFailed = 1,
    OutOfMemory = 2,
};

struct [[nodiscard]] SGpsResult {
    GpsStatus status = GpsStatus::Done;
    // The CParserException's code when status is ParserFailed; Unknown otherwise.
    ParserError parserCode = ParserError::Unknown;

    [[nodiscard]] static SGpsResult ParserFailure(ParserError code) {
        return {GpsStatus::ParserFailed, code};
    }
    [[nodiscard]] static SGpsResult OutOfMemory() { return {GpsStatus::OutOfMemory}; }

    [[nodiscard]] bool Succeeded() const { return status == GpsStatus::Done; }
    // The parser's text of the code, "Out of memory." or, when done, "".
    [[nodiscard]] const char* Text() const {
        switch (status) {
        case GpsStatus::ParserFailed:
            return ParserErrorText(static_cast<int>(parserCode));
        case GpsStatus::OutOfMemory:
            return "Out of memory.";
        case GpsStatus::Done:
            break;
        }
        return "";
    }

    friend bool operator==(const SGpsResult&, const SGpsResult&) = default;
};
