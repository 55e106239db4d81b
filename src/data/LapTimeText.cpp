/*
 * Splits a millisecond count by integer division, so nothing is rounded, and replaces the caller's
 * text with the joined fields.
 */
#include "data/LapTimeText.h"

#include "platform/NumberText.h"

void FormatLapTime(std::string& text, std::uint32_t ms) {
    const unsigned long t = ms;
    // Hours are not wrapped: 360000000 ms gives 100, which %02lu prints in full.
    const unsigned long hours = t / 3600000UL;
    const unsigned long minutes = t / 60000UL % 60UL;
    const unsigned long seconds = t / 1000UL % 60UL;
    const unsigned long millis = t % 1000UL;
    if (hours != 0) {
        text = platform::FormatC("%02lu.%02lu.%02lu.%03lu", hours, minutes, seconds, millis);
    } else {
        text = platform::FormatC("%02lu.%02lu.%03lu", minutes, seconds, millis);
    }
}

std::string LapTimeToString(std::uint32_t ms) {
    std::string text;
    FormatLapTime(text, ms);
    return text;
}
