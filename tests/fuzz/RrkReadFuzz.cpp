// Any bytes as a raw GPS file: the reader answers with runs or with its structure error, never a
// crash, a read beyond the data or an allocation the data cannot back.

#include "gps/CDATFileParser.h"
#include "gps/CParserException.h"
#include "gps/CVEKStreamBuffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CVEKStreamBuffer buffer(0, false);
    if (size != 0) {
        (void)buffer.Append(data, static_cast<std::uint32_t>(size));
    }
    CDATFileParser parser;
    CRunInProvaContainer container;
    try {
        parser.ReadRrkBuffer(buffer, &container);
    } catch (const CParserException& e) {
        if (e.GetCode() != static_cast<int>(ParserError::RawStructure)) {
            __builtin_trap();
        }
    }
    // Every run the reader kept holds no more records than the data could carry.
    std::size_t records = 0;
    for (const auto& run : container.runs) {
        records += run->records.size();
    }
    if (records * SNavSolRecord::kStoredSize > size) {
        __builtin_trap();
    }
    return 0;
}
