#pragma once
// One row of a strip chart's split band: labelled blocks (laps, sectors) sharing the graph's
// width by their lengths, coloured by id; the blocks also shade the graph's background and the
// first split's block edges are drawn across the graph.

#include "charts/TraceArrays.h"
#include "platform/ColorRef.h"
#include "platform/gdi/CPen.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CSplit {
public:
    static constexpr int kColorCount = 10;

    // Copies the first n entries (at most 10) of both colour tables (either may be null); the
    // others are white blocks with black text. Boundary pen 0x787878, width 1.
    CSplit(const COLORREF* fillColors, const COLORREF* textColors, int n);
    ~CSplit();
    CSplit(const CSplit&) = delete;
    CSplit& operator=(const CSplit&) = delete;

    // Keeps the blocks (freeing those it held), points m_pLengths and m_pIds into them and
    // stores their count; copies the labels (none for null). Label k belongs to block k.
    void SetData(SSplitArrays&& blocks, const std::vector<std::string>* labels);
    [[nodiscard]] std::vector<std::string>& GetLabels() { return m_labels; }
    [[nodiscard]] const std::vector<std::string>& GetLabels() const { return m_labels; }
    // The label of block k, empty when the list is shorter.
    [[nodiscard]] const std::string& GetLabel(int k) const;

    // The colours of block id modulo 10 (a negative id counts from the end of the table).
    [[nodiscard]] COLORREF GetBlockColor(int id) const;
    [[nodiscard]] COLORREF GetBlockTextColor(int id) const;

    // Makes the pen again from m_crPen and m_nPenWidth.
    void CreatePen();
    [[nodiscard]] CPen* GetPen() const { return m_pPen.get(); }

    // Blocks: lengths in any unit, ids, count. The tail length is added to the total, leaving
    // that share empty after the last block. The pointers point into the blocks the split
    // holds (SetData).
    float* m_pLengths = nullptr;
    int* m_pIds = nullptr;
    int m_nCount = 0;
    float m_fTail = 0.0f;
    COLORREF m_crPen = 0x787878;
    int m_nPenWidth = 1;

private:
    SSplitArrays m_blocks;
    std::unique_ptr<CPen> m_pPen;
    std::array<COLORREF, kColorCount> m_fillColors;
    std::array<COLORREF, kColorCount> m_textColors;
    std::vector<std::string> m_labels;
};
