#pragma once
// One worksheet built in memory as rows of cells and saved as an Excel BIFF2 file: beginning of
// file, every number cell, every text cell, end of file. Texts are written in Windows-1252.
//
// Records (little-endian, no padding):
//   id      length  data
//   0x0009  4       version 0x0002 (16 bits), document type 0x0010 worksheet (16 bits)
//   0x0003  15      row (16), column (16), three attribute bytes, IEEE double (8 bytes)
//   0x0004  8 + n   row (16), column (16), three attribute bytes, n (8 bits), n text bytes
//   0x000A  0       none

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMiniExcel {
public:
    // The largest row and column index a file can hold.
    static constexpr int kMaxIndex = 65535;
    static constexpr std::size_t kMaxTextBytes = 255;

    class ExcelCell {
    public:
        enum Kind : int32_t { kEmpty = 0, kNumber = 1, kText = 2 };

        // A text held from before is kept (and never written).
        void SetNumber(double value);
        // The cell keeps its own copy of the UTF-8 text; none is an empty text.
        void SetText(const char* text);
        void SetText(std::string_view text);

        int32_t GetRow() const { return m_row; }
        int32_t GetColumn() const { return m_column; }
        const uint8_t* GetAttributes() const { return m_attributes; }
        const std::string& GetText() const { return m_text; }
        [[nodiscard]] double GetValue() const { return m_value; }
        int32_t GetKind() const { return m_kind; }

    private:
        friend class CMiniExcel;

        int32_t m_row = 0;    // set by the writer just before the cell is written
        int32_t m_column = 0; // likewise
        uint8_t m_attributes[3] = {0, 0, 0};
        std::string m_text;
        double m_value = 0;
        int32_t m_kind = kEmpty;
    };

    class BIFFRecord {
    public:
        virtual ~BIFFRecord() = default;
        // Appends the record's bytes.
        virtual void Write(std::string& out) const = 0;
    };

    class excelValueAttributes {
    public:
        explicit excelValueAttributes(const ExcelCell& cell);

    protected:
        void WriteHeader(std::string& out) const; // row, column, attributes

        uint16_t m_row = 0;
        uint16_t m_column = 0;
        uint8_t m_attributes[3] = {0, 0, 0};
    };

    class excelBOF : public BIFFRecord {
    public:
        void Write(std::string& out) const override;
    };

    class excelEOF : public BIFFRecord {
    public:
        void Write(std::string& out) const override;
    };

    class excelNUMBER : public BIFFRecord, public excelValueAttributes {
    public:
        explicit excelNUMBER(const ExcelCell& cell);
        void Write(std::string& out) const override;

    private:
        double m_value = 0;
    };

    class excelLABEL : public BIFFRecord, public excelValueAttributes {
    public:
        // The text in Windows-1252, cut to 255 bytes.
        explicit excelLABEL(const ExcelCell& cell);
        void Write(std::string& out) const override;

    private:
        char m_text[256 + 1] = {};
        uint8_t m_length = 0;
    };

    // The cell at (row, column), growing the sheet as needed; valid until the next call that
    // grows the same row or the row array. An index outside 0..65535 answers a scratch cell and
    // marks the sheet as one that cannot be saved.
    ExcelCell& GetCell(int row, int column);

    // Writes the sheet atomically. False (nothing written, an existing file untouched) for a
    // sheet with an index beyond the format or a file that cannot be written.
    [[nodiscard]] bool SaveToFile(const char* fileName);
    // The bytes SaveToFile writes; false for a sheet with an index beyond the format.
    [[nodiscard]] bool BuildFile(std::string& out);

    [[nodiscard]] std::size_t GetRowCount() const { return m_rows.size(); }
    [[nodiscard]] std::size_t GetCellCount(std::size_t row) const {
        return row < m_rows.size() ? m_rows[row].size() : 0;
    }

private:
    std::vector<std::vector<ExcelCell>> m_rows;
    ExcelCell m_scratch;
    bool m_outOfRange = false;
};
