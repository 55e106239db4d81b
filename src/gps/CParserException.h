#pragma once
// The error thrown by the GPS file readers and writers: a code of one table and its text.

#include <string>

// The codes and their texts (ParserErrorText); the stored numbers are the codes.
enum class ParserError : int {
    OpenRaw = 0,           // "Error opening file raw!"
    OpenGps = 1,           // "Error opening file gps!"
    OpenKml = 2,           // "Error opening file kml!"
    RawStructure = 3,      // "Raw file structure unknown!"
    GpsStructure = 4,      // "Gps file structure unknown!"
    GpsSamplesMissing = 5, // "Gps samples not found!"
    Unknown = 6,           // "Unknown Error!"
    WriteKml = 7,          // "Error writing file kml!"
};

// The text of a code; a number outside the table gives the text of Unknown.
[[nodiscard]] const char* ParserErrorText(int code);

class IDATFileParserException {
public:
    virtual ~IDATFileParserException() = default;
    [[nodiscard]] virtual std::string GetMessage() const = 0;
};

class CParserException : public IDATFileParserException {
public:
    explicit CParserException(int code);
    explicit CParserException(ParserError code) : CParserException(static_cast<int>(code)) {}

    [[nodiscard]] std::string GetMessage() const override { return m_message; }
    [[nodiscard]] int GetCode() const { return m_code; }

private:
    int m_code;
    std::string m_message;
};
