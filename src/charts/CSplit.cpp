#include "charts/CSplit.h"

#include "charts/GdiSlots.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t TableIndex(int id) {
    const int k = id % CSplit::kColorCount;
    return static_cast<std::size_t>(k < 0 ? k + CSplit::kColorCount : k);
}

} // namespace

CSplit::CSplit(const COLORREF* fillColors, const COLORREF* textColors, int n) {
    m_fillColors.fill(0xFFFFFF);
    m_textColors.fill(0);
    const int count = std::clamp(n, 0, kColorCount);
    for (int i = 0; i < count; ++i) {
        if (fillColors != nullptr) {
            m_fillColors[static_cast<std::size_t>(i)] = fillColors[i];
        }
        if (textColors != nullptr) {
            m_textColors[static_cast<std::size_t>(i)] = textColors[i];
        }
    }
    CreatePen();
}

CSplit::~CSplit() = default;

void CSplit::SetData(SSplitArrays&& blocks, const std::vector<std::string>* labels) {
    m_blocks = std::move(blocks);
    m_pLengths = m_blocks.lengths.get();
    m_pIds = m_blocks.ids.get();
    m_nCount = m_blocks.count;
    m_labels.clear();
    if (labels != nullptr) {
        m_labels = *labels;
    }
}

const std::string& CSplit::GetLabel(int k) const {
    static const std::string kNone;
    if (k < 0 || k >= static_cast<int>(m_labels.size())) {
        return kNone;
    }
    return m_labels[static_cast<std::size_t>(k)];
}

COLORREF CSplit::GetBlockColor(int id) const {
    return m_fillColors[TableIndex(id)];
}

COLORREF CSplit::GetBlockTextColor(int id) const {
    return m_textColors[TableIndex(id)];
}

void CSplit::CreatePen() {
    ReplacePen(m_pPen, m_crPen, m_nPenWidth);
}
