// The analysis-view base's button strip: its commands, its place in the tab row and the
// arrangement group.

#include "charts/ui/CViewBase.h"

#include "controls/CXTabCtrl.h"

#include <QPushButton>

#include <algorithm>

void CViewBase::SetStrip(std::span<const charts::SStripButtonRow> rows,
                         const charts::SStripLayout& layout) {
    m_strip.SetTable(rows, layout);
    for (const charts::SStripButtonRow& row : rows) {
        // The id is copied so that the command holds its own value, not a reference to the loop's
        // row.
        const int id = row.id;
        AddCommand(static_cast<UINT>(id), [this, id] { OnStripButton(id); });
    }
}

void CViewBase::OnStripButton(int id) {
    const charts::SStripButtonRow* row = m_strip.FindRow(id);
    // Only arrangement buttons are handled here; for ids of other groups the base does nothing.
    if (row != nullptr && row->group == charts::StripGroup::Arrangement) {
        OnArrangementButton(id);
    }
}

void CViewBase::OnArrangementButton(int id) {
    m_strip.SelectArrangement(id);
}

void CViewBase::RunStoredArrangement(int storedArrangement) {
    const int id = m_strip.ArrangementButtonOf(storedArrangement);
    if (id != 0) {
        // Taking the same path as a click also runs the document command, beyond just pushing the
        // button.
        OnArrangementButton(id);
    }
}

void CViewBase::LayoutStrip() {
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    const charts::SStripLayout& layout = m_strip.GetLayout();
    // With a width of 1000, b = 20 and a layout of 6 buttons and 6 pixels, x = 1000 - 126 = 874,
    // which is also the width left for the tabs. Five buttons in two groups then take 108, so
    // Settings starts at 982 and is 18 wide when it runs to the right edge.
    int x = client.right - (layout.reservedButtons * b + layout.reservedPixels);
    if (m_tabs != nullptr) {
        m_tabs->setGeometry(client.left, client.top, std::max(0, x - client.left), b);
    }
    const int settingsX = m_strip.Layout(x, client.top, b);
    // Layout's answer already lies past the last gap, so x steps back to record that gap and then
    // returns to settingsX.
    x = settingsX - charts::CViewButtonStrip::kGroupGap;
    m_settingsButton.gapRect =
        CRect(x, client.top, x + charts::CViewButtonStrip::kGroupGap, client.top + b);
    x = settingsX;
    if (layout.settingsWidth == charts::SettingsButtonWidth::ToRightEdge) {
        m_settingsButton.rect = CRect(x, client.top, client.right, client.top + b);
        if (m_settingsButton.button != nullptr) {
            m_settingsButton.button->setGeometry(x, client.top, std::max(0, client.right - x), b);
        }
    } else {
        m_settingsButton.rect = CRect(x, client.top, x + b, client.top + b);
        if (m_settingsButton.button != nullptr) {
            m_settingsButton.button->setGeometry(x, client.top, b, b);
        }
    }
}
