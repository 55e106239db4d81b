/*
 * Lets the user tick nations and track types in two grids, or ask for all tracks, and holds the
 * result in the dialog's own lists. Nearly everything is indexed by kind, 0 for nations and 1 for
 * track types, which picks the grid, its full list and its selected list. RefreshContents fills
 * the grids after BuildControls has made them; from then on the clicks change the selected lists,
 * and the ticks are set to agree. OK starts disabled, is enabled by the user's actions and closes
 * the dialog only when neither selected list is empty.
 */
#include "gps/manager/ui/CDlgFilter.h"

#include "base/CGestioneLingue.h"
#include "controls/XButtonCancel_RQB.h"
#include "controls/XButtonNorm_RQB.h"
#include "controls/XButtonOk_RQB.h"
#include "gps/manager/ui/CGridStringa.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/grid/GridTypes.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/CRuntimeDlg.h"
#include "platform/ui/UserMessageBox.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WidgetHandle.h"

#include <QCheckBox>
#include <QGroupBox>

#include <algorithm>

namespace {

constexpr int kFilterLanguageType = 8;
constexpr const char* kFilterTable = "IDD_DLG_FILTER";
constexpr int kProgramIcon = 128;

// A rectangle of the dialog's template (dialog units, "MS Shell Dlg" 8) in pixels.
QRect Pixels(int x, int y, int cx, int cy) {
    return platform::DialogUnitsToPixels(x, y, cx, cy);
}

template <class T> T* Place(T* control, int id, const char* text, QRect at) {
    control->setObjectName(QString::number(id));
    control->setText(QString::fromUtf8(text));
    control->setGeometry(at);
    return control;
}

} // namespace

CDlgFilter::CDlgFilter(const GpsStringList& allNations, const GpsStringList& allTrackTypes,
                       const GpsStringList& selectedNations,
                       const GpsStringList& selectedTrackTypes, int showAll, QWidget* parent)
    : CMyChildCtrlDialog(kTemplateId, parent, nullptr, 1), m_showAll(showAll) {
    // The lists given are const and stay untouched; ticking changes only the members filled here.
    AppendList(allNations, m_allNations);
    AppendList(allTrackTypes, m_allTrackTypes);
    AppendList(selectedNations, m_selectedNations);
    AppendList(selectedTrackTypes, m_selectedTrackTypes);
    m_enterAllowed = 1;
    m_escapeAllowed = 1;
    setWindowTitle("Select Criteria");
    if (const HICON icon = platform::LoadIconResource(kProgramIcon)) {
        setWindowIcon(icon->icon);
    }
}

CDlgFilter::~CDlgFilter() = default;

void CDlgFilter::BuildControls() {
    // The size is fixed, so the pixel places given below are final and no layout step is needed.
    setFixedSize(Pixels(0, 0, 397, 450).size());
    auto* nations = new QGroupBox(this);
    nations->setObjectName(QString::number(kNationsGroup));
    nations->setTitle("Nations");
    nations->setGeometry(Pixels(7, 14, 184, 368));
    auto* types = new QGroupBox(this);
    types->setObjectName(QString::number(kTrackTypesGroup));
    types->setTitle("Track Types");
    types->setGeometry(Pixels(215, 14, 166, 368));
    // The grids are the dialog's own children, so that their notifications come here.
    const QRect gridAt[2] = {Pixels(18, 24, 169, 322), Pixels(219, 24, 156, 322)};
    const int gridIds[2] = {kNationsGrid, kTrackTypesGrid};
    for (int kind = 0; kind < 2; ++kind) {
        auto* grid = new CGridStringa(kind, this);
        grid->setObjectName(QString::number(gridIds[kind]));
        grid->setGeometry(gridAt[kind]);
        // The grids lie over the group boxes but are their siblings, not their children, so they
        // are raised to be drawn and clicked on top. The same holds for the four buttons below.
        grid->raise();
        m_grids[kind] = grid;
    }
    // The order in the array is select, deselect for nations, then the same for track types; the
    // connections below rely on it.
    m_selectButtons[0] =
        Place(new XButtonNorm_RQB(this), kNationsSelectAll, "Select All", Pixels(17, 358, 45, 20));
    m_selectButtons[1] = Place(new XButtonNorm_RQB(this), kNationsDeselectAll, "Deselect all",
                               Pixels(64, 358, 39, 20));
    m_selectButtons[2] = Place(new XButtonNorm_RQB(this), kTrackTypesSelectAll, "Select All",
                               Pixels(217, 358, 39, 20));
    m_selectButtons[3] = Place(new XButtonNorm_RQB(this), kTrackTypesDeselectAll, "Deselect all",
                               Pixels(259, 358, 34, 20));
    for (QPushButton* button : m_selectButtons) {
        button->raise();
    }
    m_showAllBox =
        Place(new QCheckBox(this), kShowAll, "Show All Tracks", Pixels(143, 393, 120, 10));
    m_ok = Place(new XButtonOk_RQB(this), kOk, "OK", Pixels(131, 418, 60, 25));
    m_ok->setDefault(true);
    m_cancel = Place(new XButtonCancel_RQB(this), kCancel, "Cancel", Pixels(215, 418, 60, 25));
    for (QPushButton* button :
         {static_cast<QPushButton*>(m_ok.data()), static_cast<QPushButton*>(m_cancel.data()),
          m_selectButtons[0].data(), m_selectButtons[1].data(), m_selectButtons[2].data(),
          m_selectButtons[3].data()}) {
        if (auto* x = qobject_cast<MyXButton_RQB*>(button)) {
            x->ApplyPreset();
        }
    }
    connect(m_selectButtons[0], &QPushButton::clicked, this, [this] { SelectAll(0, true); });
    connect(m_selectButtons[1], &QPushButton::clicked, this, [this] { SelectAll(0, false); });
    connect(m_selectButtons[2], &QPushButton::clicked, this, [this] { SelectAll(1, true); });
    connect(m_selectButtons[3], &QPushButton::clicked, this, [this] { SelectAll(1, false); });
    // Uses clicked, which Qt does not emit for setChecked. RefreshContents can therefore set the
    // box without running OnShowAll, which would replace the given selection with everything.
    connect(m_showAllBox, &QCheckBox::clicked, this, [this] { OnShowAll(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& m) -> LRESULT {
        const auto* record = m.Payload<NM_GRIDVIEW>();
        // Only single clicks matter here; other notifications, and clicks from any other sender,
        // change nothing.
        if (record == nullptr || static_cast<int>(record->hdr.code) != GVN_NM_CLICK) {
            return 0;
        }
        for (int kind = 0; kind < 2; ++kind) {
            if (record->hdr.hwndFrom == m_grids[kind].data()) {
                OnGridClick(kind, record->iRow, record->iColumn);
            }
        }
        return 0;
    });
}

CGridStringa* CDlgFilter::GetGrid(int kind) const {
    return kind == 0 || kind == 1 ? m_grids[kind].data() : nullptr;
}

// Returns the live list, not a copy, so callers change the dialog's selection through it. Any kind
// other than 0 means track types, here and in All.
GpsStringList& CDlgFilter::Selected(int kind) {
    return kind == 0 ? m_selectedNations : m_selectedTrackTypes;
}

const GpsStringList& CDlgFilter::All(int kind) const {
    return kind == 0 ? m_allNations : m_allTrackTypes;
}

bool CDlgFilter::RefreshContents() {
    if (parentWidget() != nullptr) {
        move(parentWidget()->geometry().center() - rect().center());
    }
    // The columns must stand before FillGrid adds rows to them.
    for (CGridStringa* grid : m_grids) {
        if (grid != nullptr) {
            grid->SetupColumns();
        }
    }
    // OK stays disabled until the user does something that calls EnableOk; filling the grids does
    // not.
    m_ok->setEnabled(false);
    CGestioneLingue* language = CGestioneLingue::GetInstance(kFilterLanguageType);
    language->FillDialog(kFilterTable, kFilterTable, kTemplateId, platform::HandleOf(this), 0);
    if (language->GetLanguageIndex() == lang::kJapaneseLanguageId) {
        // The font is made once in the run and given at every opening.
        CFont* japanese = __Font_NipponGet();
        for (QWidget* control :
             {static_cast<QWidget*>(m_ok.data()), static_cast<QWidget*>(m_cancel.data()),
              static_cast<QWidget*>(m_grids[0].data()), static_cast<QWidget*>(m_grids[1].data())}) {
            platform::SetWindowFont(control, japanese, true);
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        // Appends the rows for the first time; SelectAll later rewrites the same rows in place.
        FillGrid(*m_grids[kind], All(kind), Selected(kind), true);
    }
    m_showAllBox->setChecked(m_showAll != 0);
    // Called last, so that a dialog opened with all tracks shown has its grids filled and then
    // locked.
    EnableSelection();
    return true;
}

// Writes one row for each entry that is not empty, ticked when the selected list contains it. Rows
// are numbered by what is shown: "Italy", "", "Spain" fill rows 1 and 2. The same full list
// therefore gives the same rows each time, which rewriting without append depends on.
void CDlgFilter::FillGrid(CGridStringa& grid, const GpsStringList& all,
                          const GpsStringList& selected, bool append) {
    int row = 1;
    for (const std::string& entry : all) {
        if (entry.empty()) {
            continue;
        }
        std::string shown;
        NationDisplayName(entry, shown);
        // An entry without a display name is shown as it is. The entry itself goes along with the
        // shown text, because the selected lists hold entries and not display names.
        grid.SetRow(row++, shown.empty() ? entry : shown, entry, ListContains(entry, selected),
                    append);
    }
}

// Rebuilds the selected list from nothing, so no entry of the earlier selection is left over or
// doubled, and then redraws the ticks from it. Deselecting leaves the list empty, which OnOK
// refuses until something is ticked again.
void CDlgFilter::SelectAll(int kind, bool select) {
    GpsStringList& selected = Selected(kind);
    selected.clear();
    if (select) {
        AppendList(All(kind), selected);
    }
    if (m_grids[kind] != nullptr) {
        FillGrid(*m_grids[kind], All(kind), selected, false);
    }
    EnableOk();
}

void CDlgFilter::OnShowAll() {
    m_showAll = m_showAllBox->isChecked() ? 1 : 0;
    // Both lists are filled completely whether the box was ticked or cleared. Clearing it thus
    // starts again from everything selected and drops any narrower choice made before.
    SelectAll(0, true);
    SelectAll(1, true);
    EnableSelection();
    EnableOk();
}

void CDlgFilter::OnGridClick(int kind, int row, int col) {
    CGridStringa* grid = m_grids[kind];
    // The grid decides whether the click changed a tick; only then do its last name and last state
    // describe this click, so they are read after it.
    if (grid != nullptr && grid->OnCheckClick(row, col)) {
        GpsStringList& selected = Selected(kind);
        const std::string& name = grid->GetLastName();
        if (grid->GetLastChecked() != 0) {
            // Keeps a name from entering the list twice, as the removal below takes out one entry
            // only.
            if (!ListContains(name, selected)) {
                selected.push_back(name);
            }
        } else {
            // Only the entry exactly equal goes; one differing in letter case stays.
            const auto found = std::find(selected.begin(), selected.end(), name);
            if (found != selected.end()) {
                selected.erase(found);
            }
        }
    }
    EnableOk();
}

// While all tracks are shown, the grids and the four buttons are locked, since a choice of single
// entries has no use then. OK, Cancel and the box itself stay usable.
void CDlgFilter::EnableSelection() {
    const bool on = m_showAll == 0;
    for (CGridStringa* grid : m_grids) {
        if (grid != nullptr) {
            grid->setEnabled(on);
        }
    }
    for (QPushButton* button : m_selectButtons) {
        if (button != nullptr) {
            button->setEnabled(on);
        }
    }
}

void CDlgFilter::EnableOk() {
    if (m_ok != nullptr) {
        m_ok->setEnabled(true);
    }
}

void CDlgFilter::OnOK() {
    // With either list empty the user gets a message and the dialog stays open. This also holds
    // while all tracks are shown; there OnShowAll has normally filled both lists.
    if (AnyListEmpty(m_selectedNations, m_selectedTrackTypes)) {
        platform::UserMessage message;
        message.text = "Please select at least one nation and one track type.";
        (void)platform::ShowUserMessage(this, message);
        return;
    }
    if (m_showAllBox != nullptr) {
        m_showAll = m_showAllBox->isChecked() ? 1 : 0;
    }
    CMyChildCtrlDialog::OnOK();
}

// Nothing is rolled back: the selected lists and m_showAll keep what was clicked before, so they
// stand for a confirmed choice only after OnOK has closed the dialog.
void CDlgFilter::OnCancel() {
    CMyChildCtrlDialog::OnCancel();
}
