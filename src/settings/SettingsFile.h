#pragma once
// The per-test settings file of a page: an XML document whose root "Status" holds the page's
// elements in the order the page writes them, and the rule that settles a stored channel
// choice against the channels of the page's test.
//
// File: the declaration <?xml version="1.0" encoding="ISO-8859-1"?>, then "Status" with one
// element per line, one tab per nesting level, lines ending in CR LF; a channel choice is a
// measure reference (one child "MeasureName") followed by an integer index element. Files
// whose lines end in CR CR LF or LF read the same.

#include <functional>
#include <string>

class CTLX;
class CTLXMisura;
class IMarkup;
class IMisura;
class IProfile;

namespace settings {

inline constexpr const char* kSettingsFileDeclaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
inline constexpr const char* kSettingsFileRoot = "Status";

// True when path is not empty and names an existing file that is not a folder.
[[nodiscard]] bool SettingsFileExists(const std::string& path);

// Reads the file and, when it parses and holds an element, calls read with the markup inside
// that first element. False (read not called) when the file cannot be read, does not parse or
// holds no element.
[[nodiscard]] bool ReadSettingsFile(const std::string& path,
                                    const std::function<void(IMarkup& markup)>& read);

// A new document with the declaration and "Status"; write fills it from inside "Status". The
// file is replaced atomically; false (the old file byte for byte) when write answers false or
// the file cannot be written.
[[nodiscard]] bool WriteSettingsFile(const std::string& path,
                                     const std::function<bool(IMarkup& markup)>& write);

// Settles a stored channel choice on the test: with a measure, the channel of exactly its name,
// else the channel of the last of its keys that a channel carries (keys without a sensor
// function take no part), else the first channel; the measure then becomes the profile's
// measure of that channel's name, or none. Without a measure, the channel at index (outside the
// channels: the first). A test without channels gives neither.
void ResolveChannel(const CTLX& test, const IProfile& profile, int index, IMisura*& measure,
                    CTLXMisura*& channel);

// The index of channel among the test's channels; -1 when it is not one of them.
[[nodiscard]] int ChannelIndex(const CTLX& test, const CTLXMisura* channel);

} // namespace settings
