/*
 * Runs a strip of picture buttons from a table of rows, with one button record per row at the same
 * index and one gap rectangle per run of equal groups. SetTable comes first, since it sizes the
 * records that MakeButtons fills; Layout then places them and can be repeated at each resize. A
 * click goes to the view as a command carrying the button's id, and the view calls back into
 * SelectArrangement for the arrangement group. That updates the buttons, runs the document's
 * command and rebuilds the tips, whose texts come from the main frame.
 */
#include "charts/ui/CViewButtonStrip.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/CommandIds.h"
#include "charts/ui/CViewBase.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/XButton_RQB.h"
#include "platform/gdi/CBitmap.h"

#include <QPushButton>

namespace charts {

CViewButtonStrip::CViewButtonStrip(CViewBase& view) : m_view(view) {}

// Defined here, where CBitmap is a complete type, because the header only declares it and the
// records own bitmaps through unique_ptr.
CViewButtonStrip::~CViewButtonStrip() = default;

void CViewButtonStrip::SetTable(std::span<const SStripButtonRow> rows, const SStripLayout& layout) {
    // Only a span is kept, not a copy, so the table must outlive the strip.
    m_rows = rows;
    m_layout = layout;
    m_buttons.clear();
    // Keeps m_buttons in step with m_rows. The new records hold null buttons until MakeButtons,
    // which is why other methods test for null.
    m_buttons.resize(rows.size());
    m_gaps.clear();
    (void)m_toolTip.Create(&m_view);
    m_toolTip.Activate(false);
}

void CViewButtonStrip::MakeButtons() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        SButton& strip = m_buttons[i];
        const int id = m_rows[i].id;
        strip.button = new XButton_RQB(&m_view);
        SetDlgCtrlID(strip.button, id);
        strip.button->setFocusPolicy(Qt::NoFocus);
        // The record keeps ownership and the button gets a plain pointer, so the bitmap lives as
        // long as its record.
        strip.bitmap = std::make_unique<CBitmap>();
        if (strip.bitmap->LoadBitmap(m_rows[i].bitmapId)) {
            strip.button->SetBitmap(strip.bitmap.get());
        }
        // The click handler outlives this loop pass, so it captures copies of the pointers and the
        // id. The view is the connection's context, which ends the connection when the view is
        // destroyed.
        XButton_RQB* button = strip.button;
        CViewBase* view = &m_view;
        // The cursor keys keep working after a click on the strip. The handlers themselves take
        // no focus: they also run while the view gives way, and must not pull its frame back.
        QObject::connect(button, &QPushButton::clicked, view, [view, button, id] {
            (void)SendCommand(view, id, BN_CLICKED, button);
            view->setFocus();
        });
        button->show();
    }
}

int CViewButtonStrip::Layout(int x, int top, int side) {
    m_gaps.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        SButton& strip = m_buttons[i];
        strip.rect = CRect(x, top, x + side, top + side);
        if (strip.button != nullptr) {
            strip.button->setGeometry(x, top, side, side);
        }
        x += side;
        // A group is a run of neighbouring rows, so rows of one group must stand together in the
        // table. With x = 100, side = 20, two zoom rows and three arrangement rows, the gaps start
        // at 140 and 204 and the answer is 208.
        const bool lastOfGroup = i + 1 == m_rows.size() || m_rows[i + 1].group != m_rows[i].group;
        if (lastOfGroup) {
            m_gaps.emplace_back(x, top, x + kGroupGap, top + side);
            x += kGroupGap;
        }
    }
    return x;
}

int CViewButtonStrip::IndexOf(int id) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const SStripButtonRow* CViewButtonStrip::FindRow(int id) const {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &m_rows[static_cast<std::size_t>(index)];
}

XButton_RQB* CViewButtonStrip::GetButton(int id) const {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : m_buttons[static_cast<std::size_t>(index)].button;
}

const CRect& CViewButtonStrip::GetGapRect(std::size_t group) const {
    // A static empty rectangle gives the returned reference something to refer to past the last
    // group. References into m_gaps last only until the next Layout.
    static const CRect kNone;
    return group < m_gaps.size() ? m_gaps[group] : kNone;
}

void CViewButtonStrip::EnableButton(int id, bool enable) {
    if (XButton_RQB* button = GetButton(id)) {
        button->setEnabled(enable);
    }
}

// --- Arrangement ---------------------------------------------------------------------------------

void CViewButtonStrip::SelectArrangement(int id) {
    const SStripButtonRow* chosen = FindRow(id);
    // An unknown id or one of another group changes nothing, so the group never ends up with no
    // button pushed.
    if (chosen == nullptr || chosen->group != StripGroup::Arrangement) {
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].group == StripGroup::Arrangement && m_buttons[i].button != nullptr) {
            m_buttons[i].button->SetState(m_rows[i].id == id);
            // The pushed button is disabled, so it cannot be clicked again. The buttons change
            // before the document command runs, so code reached from that command already finds
            // the new state.
            m_buttons[i].button->setEnabled(m_rows[i].id != id);
        }
    }
    if (IAnalysisViewDocument* document = m_view.GetViewDocument()) {
        (void)document->RunDocumentCommand(chosen->command);
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].group == StripGroup::Arrangement && m_buttons[i].button != nullptr) {
            // Tips are removed from the whole group first, so adding them back below does not
            // register a button twice, and the chosen one ends without a tip.
            m_toolTip.DelTool(m_buttons[i].button);
            m_buttons[i].button->SetToolTipText("");
        }
    }
    m_toolTip.DelTool(&m_view);
    for (const SStripButtonRow& row : m_rows) {
        if (row.group == StripGroup::Arrangement && row.id != id) {
            AddButtonTooltip(row.id);
        }
    }
}

bool CViewButtonStrip::IsPushedArrangementButton(int id) const {
    const SStripButtonRow* row = FindRow(id);
    const XButton_RQB* button = GetButton(id);
    return row != nullptr && row->group == StripGroup::Arrangement && button != nullptr &&
           button->GetState() != 0;
}

int CViewButtonStrip::ArrangementButtonOf(int storedArrangement) const {
    unsigned command = 0;
    switch (storedArrangement) {
    case 0:
        command = cmd::kTiledGraphs;
        break;
    case 1:
        command = cmd::kOverlappedGraphs;
        break;
    case 2:
        command = cmd::kMixedGraphs;
        break;
    default:
        // The 0 returned here, and below when the table has no row for the command, means no
        // button, so no arrangement row may use 0 as its id.
        return 0;
    }
    for (const SStripButtonRow& row : m_rows) {
        if (row.group == StripGroup::Arrangement && row.command == command) {
            return row.id;
        }
    }
    return 0;
}

// --- Tooltips ------------------------------------------------------------------------------------

std::string CViewButtonStrip::CommandTooltip(unsigned command) const {
    std::string text;
    // Without a main frame the text stays empty.
    if (const IViewMainFrame* frame = FindViewMainFrame(&m_view)) {
        (void)frame->GetCommandTooltip(command, text);
    }
    return text;
}

void CViewButtonStrip::AddButtonTooltip(int id) {
    const SStripButtonRow* row = FindRow(id);
    XButton_RQB* button = GetButton(id);
    if (row == nullptr || button == nullptr) {
        return;
    }
    const std::string text = CommandTooltip(row->tooltipCommand);
    (void)m_toolTip.AddTool(button, text);
    // The text is set on the button as well as in the tooltip control; SelectArrangement clears
    // both places.
    button->SetToolTipText(text);
}

void CViewButtonStrip::AddTooltips(QPushButton* settingsButton, bool skipPushedArrangement) {
    if (settingsButton != nullptr) {
        const std::string text = CommandTooltip(cmd::kSettings);
        (void)m_toolTip.AddTool(settingsButton, text);
        settingsButton->setToolTip(QString::fromStdString(text));
    }
    for (const SStripButtonRow& row : m_rows) {
        // The frame's showing activates the view before this: the stored arrangement's button
        // is pushed already and stays without a tip.
        if (!skipPushedArrangement || !IsPushedArrangementButton(row.id)) {
            AddButtonTooltip(row.id);
        }
    }
    (void)m_toolTip.AddTool(&m_view, "");
    m_toolTip.SetDelayTime(TTDT_AUTOMATIC, 0);
    // SetTable left the control inactive; it is switched on once the tools are in.
    m_toolTip.Activate(true);
}

} // namespace charts
