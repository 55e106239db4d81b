/*
 * Collects cells in a growing grid and turns them into the bytes of a worksheet file. Callers fill
 * cells through GetCell; BuildFile then walks the grid once for numbers and once for texts, and a
 * short-lived record object appends the bytes of each cell. SaveToFile has the whole file in
 * memory before it writes. One index out of range sets m_outOfRange, which is not cleared here, so
 * later builds fail as well.
 */
#include "base/CMiniExcel.h"

#include "platform/FileIo.h"
#include "platform/TextEncoding.h"

#include <cstring>

namespace {

constexpr uint16_t kBofId = 0x0009;
constexpr uint16_t kNumberId = 0x0003;
constexpr uint16_t kLabelId = 0x0004;
constexpr uint16_t kEofId = 0x000A;
constexpr uint16_t kBiffVersion = 0x0002;
constexpr uint16_t kWorksheet = 0x0010;
// Row 2, column 2, attributes 3 and double 8 bytes. The label's 8 is the same 7-byte header plus
// its one length byte. Both must change together with WriteHeader.
constexpr uint16_t kNumberLength = 15;
constexpr uint16_t kLabelFixedLength = 8;

// Shifting rather than copying memory gives low byte first on any host: 0x0010 becomes 10 00.
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutDouble(std::string& out, double v) {
    uint64_t bits = 0;
    // Copies the bit pattern, as a cast would convert the value. 1.0 is 0x3FF0000000000000 and
    // goes out as six zero bytes, then F0 3F.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
}

} // namespace

void CMiniExcel::ExcelCell::SetNumber(double value) {
    m_value = value;
    m_kind = kNumber;
}

void CMiniExcel::ExcelCell::SetText(const char* text) {
    // A string_view must not be built from a null pointer, so null becomes an empty text here.
    SetText(std::string_view(text != nullptr ? text : ""));
}

void CMiniExcel::ExcelCell::SetText(std::string_view text) {
    m_kind = kText;
    m_text.assign(text);
}

// The casts lose nothing for cells coming from BuildFile, which sets both fields from grid indices
// that GetCell limits to 65535.
CMiniExcel::excelValueAttributes::excelValueAttributes(const ExcelCell& cell)
    : m_row(static_cast<uint16_t>(cell.m_row)), m_column(static_cast<uint16_t>(cell.m_column)) {
    std::memcpy(m_attributes, cell.m_attributes, sizeof m_attributes);
}

void CMiniExcel::excelValueAttributes::WriteHeader(std::string& out) const {
    Put16(out, m_row);
    Put16(out, m_column);
    out.append(reinterpret_cast<const char*>(m_attributes), sizeof m_attributes);
}

void CMiniExcel::excelBOF::Write(std::string& out) const {
    Put16(out, kBofId);
    Put16(out, 4);
    Put16(out, kBiffVersion);
    Put16(out, kWorksheet);
}

void CMiniExcel::excelEOF::Write(std::string& out) const {
    Put16(out, kEofId);
    Put16(out, 0);
}

CMiniExcel::excelNUMBER::excelNUMBER(const ExcelCell& cell)
    : excelValueAttributes(cell), m_value(cell.m_value) {}

void CMiniExcel::excelNUMBER::Write(std::string& out) const {
    Put16(out, kNumberId);
    Put16(out, kNumberLength);
    WriteHeader(out);
    PutDouble(out, m_value);
}

CMiniExcel::excelLABEL::excelLABEL(const ExcelCell& cell) : excelValueAttributes(cell) {
    // One byte per character in Windows-1252, so cutting the bytes never splits a character.
    const std::string bytes = platform::Utf8ToCp1252(cell.m_text);
    // The limit applies after conversion, so it counts characters and not UTF-8 bytes. It also
    // keeps the count within the one-byte length: 300 characters become 255.
    const std::size_t n = std::min(bytes.size(), kMaxTextBytes);
    std::memcpy(m_text, bytes.data(), n);
    m_text[n] = '\0';
    m_length = static_cast<uint8_t>(n);
}

void CMiniExcel::excelLABEL::Write(std::string& out) const {
    Put16(out, kLabelId);
    Put16(out, static_cast<uint16_t>(kLabelFixedLength + m_length));
    WriteHeader(out);
    out.push_back(static_cast<char>(m_length));
    out.append(m_text, m_length);
}

CMiniExcel::ExcelCell& CMiniExcel::GetCell(int row, int column) {
    if (row < 0 || row > kMaxIndex || column < 0 || column > kMaxIndex) {
        // Growing the sheet that far would only wrap onto other cells in the file.
        m_outOfRange = true;
        // All bad indices share this one cell, and blanking it also wipes what an earlier bad call
        // stored.
        m_scratch = ExcelCell{};
        return m_scratch;
    }
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    // Rows grow independently: GetCell(4, 2) on an empty sheet makes five rows, of which only the
    // last has cells, three of them.
    if (r >= m_rows.size()) {
        m_rows.resize(r + 1);
    }
    std::vector<ExcelCell>& cells = m_rows[r];
    if (c >= cells.size()) {
        cells.resize(c + 1);
    }
    return cells[c];
}

bool CMiniExcel::BuildFile(std::string& out) {
    out.clear();
    if (m_outOfRange) {
        return false;
    }
    std::size_t numbers = 0;
    std::size_t texts = 0;
    for (const auto& cells : m_rows) {
        for (const ExcelCell& cell : cells) {
            numbers += cell.m_kind == ExcelCell::kNumber ? 1 : 0;
            texts += cell.m_kind == ExcelCell::kText ? 1 : 0;
        }
    }
    // 12 is the 8-byte opening record plus the 4-byte closing one. The 32 is only an allowance per
    // text; longer texts make the string grow.
    out.reserve(12 + numbers * (4 + kNumberLength) + texts * (4 + kLabelFixedLength + 32));
    excelBOF().Write(out);
    for (int32_t kind : {ExcelCell::kNumber, ExcelCell::kText}) {
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            std::vector<ExcelCell>& cells = m_rows[r];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                ExcelCell& cell = cells[c];
                if (cell.m_kind != kind) {
                    continue;
                }
                // A cell does not know its place until now, and the record constructors read it
                // from these fields, so they must be set first.
                cell.m_row = static_cast<int32_t>(r);
                cell.m_column = static_cast<int32_t>(c);
                if (kind == ExcelCell::kNumber) {
                    excelNUMBER(cell).Write(out);
                } else {
                    excelLABEL(cell).Write(out);
                }
            }
        }
    }
    excelEOF().Write(out);
    return true;
}

bool CMiniExcel::SaveToFile(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') {
        return false;
    }
    std::string bytes;
    // A failed build stops here, before the file is touched. A sheet without cells still builds,
    // as 12 bytes.
    return BuildFile(bytes) && platform::WriteFileAtomic(fileName, bytes);
}
