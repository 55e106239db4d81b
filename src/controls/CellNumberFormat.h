#pragma once
// Numbers printed with a format the list's owner gives (a progress caption, a value-bar format):
// printf formatting in the C locale, restricted to what one number can safely fill.

#include <QString>

#include <string>

namespace controls {

// The format may hold text, "%%" and at most one conversion (d, i, u, x, X, f, F, e, E, g, G
// with flags, a width and a precision of at most two digits each); the number is converted to
// what the conversion expects. An empty format, or any other, prints with fallback instead.
std::string FormatCellNumber(const QString& format, const char* fallback, double value);

// The text cut to at most count characters (a character is never split).
QString CutToCharacters(const QString& text, int count);

} // namespace controls
