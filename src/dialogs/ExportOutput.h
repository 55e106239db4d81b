#pragma once
// The file of one export as it is written: text gathers in a buffer that is handed to an atomic
// write in pieces, so that the old file stays as it was until the whole new one is safely
// written. Numbers are formatted as printf does in the C locale.

#include "platform/FileIo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dialogs {

class CExportOutput {
public:
    // The buffer is handed over once it holds this much.
    static constexpr std::size_t kPieceSize = 64 * 1024;

    CExportOutput();
    ~CExportOutput();
    CExportOutput(const CExportOutput&) = delete;
    CExportOutput& operator=(const CExportOutput&) = delete;

    // False when the temporary file beside path cannot be made.
    [[nodiscard]] bool Open(const std::string& path);
    void Append(std::string_view bytes);
    void Append(char byte);
    // CR LF, the line end of every export.
    void LineEnd() { Append(std::string_view("\r\n")); }
    // "%d".
    void AppendInt(std::int64_t value);
    // "%.<precision>f"; with comma the decimal point is written as ','.
    void AppendFixed(double value, int precision, bool comma = false);
    // Milliseconds as seconds with three decimals ("%d.%03d" of ms / 1000 and ms % 1000, which
    // is also "%.3f" of the seconds).
    void AppendMilliseconds(std::uint64_t ms, bool comma = false);
    // Hands over what is left and replaces the target; false when any step failed, the target
    // then untouched and no temporary file left.
    [[nodiscard]] bool Commit();
    [[nodiscard]] const platform::WriteFailure& Failure() const { return m_writer.Failure(); }

private:
    // Room for n more bytes in the buffer.
    char* Room(std::size_t n);
    void Flush();

    platform::AtomicFileWriter m_writer;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    bool m_failed = false;
};

} // namespace dialogs
