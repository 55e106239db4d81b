/*
 * Fills a list with the profile's layouts and turns mouse and key input on its rows into the
 * document's chosen layout. Refill stores the address of each listed layout as its row's user
 * data, and GetSelectedLayout reads it back, checks it against the profile's present layouts and
 * tells the document. The input handlers let the base class act first and then go through
 * GetSelectedLayout, so they work on the selection the base class left.
 */
#include "panels/CXListCtrlProfiles.h"

#include "app/core/IPanelDocument.h"
#include "app/core/CommandIds.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CPopupMenu.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <QKeyEvent>

#include <vector>

namespace {

constexpr const char* kMenuTable = "IDENTIFIED_MENU";
// Layouts past the eighth have no Ctrl+digit key.
constexpr int kLayoutsWithKeys = 8;

// Number 3 with the name Road gives "[Ctrl+3] Road"; from number 9 on the name stands alone.
std::string RowText(int number, const std::string& name) {
    if (number > kLayoutsWithKeys) {
        return name;
    }
    return "[Ctrl+" + std::to_string(number) + "] " + name;
}

SMenuEntry ProfileEntry(unsigned id, const char* key, const char* text) {
    return {static_cast<int>(id), lang::Text(text, kMenuTable, key)};
}

} // namespace

CXListCtrlProfiles::CXListCtrlProfiles(IProfile* profile, std::uint8_t characterSet,
                                       QWidget* parent)
    : CXListCtrl(characterSet, parent), m_profile(profile) {
    (void)ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
}

CXListCtrlProfiles::~CXListCtrlProfiles() = default;

// The rows are deleted here as well as in Refill, because Refill returns at once without a
// document and would leave the old rows standing.
void CXListCtrlProfiles::SetDocument(IPanelDocument* document) {
    (void)DeleteAllItems();
    m_document = document;
    Refill();
}

void CXListCtrlProfiles::Refill() {
    if (m_document == nullptr) {
        return;
    }
    m_document->SetChosenLayout(nullptr);
    (void)SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    (void)DeleteAllItems();
    // Refill runs many times on the same list, and the column must be added only once.
    if (GetColumnCount() == 0) {
        (void)InsertColumn(0, QString(), LVCFMT_LEFT, 230);
    }
    if (m_profile == nullptr) {
        return;
    }
    std::vector<ILayout*> layouts;
    m_profile->GetLayouts(layouts);
    const ILayout* current = m_profile->GetCurrentLayout();
    int number = 0;
    for (ILayout* layout : layouts) {
        // Skipped layouts use up no number: with A, the current B and C, the rows are A as 1 and C
        // as 2.
        if (layout == nullptr || layout == current) {
            continue;
        }
        ++number;
        const int row =
            InsertItem(GetItemCount(), QString::fromStdString(RowText(number, layout->GetName())));
        (void)SetItemUserData(row, reinterpret_cast<DWORD_PTR>(layout));
    }
}

// Compares addresses only and does not look inside the layout, so it can be asked about a pointer
// whose layout is already gone.
bool CXListCtrlProfiles::IsProfileLayout(const ILayout* layout) const {
    if (layout == nullptr || m_profile == nullptr) {
        return false;
    }
    std::vector<ILayout*> layouts;
    m_profile->GetLayouts(layouts);
    for (const ILayout* candidate : layouts) {
        if (candidate == layout) {
            return true;
        }
    }
    return false;
}

ILayout* CXListCtrlProfiles::GetSelectedLayout() {
    if (m_document != nullptr) {
        // Clearing first means that both early returns below leave the document without a chosen
        // layout rather than with the previous one.
        m_document->SetChosenLayout(nullptr);
    }
    const int row = GetFirstSelectedItem();
    if (row < 0) {
        return nullptr;
    }
    auto* layout = reinterpret_cast<ILayout*>(GetItemUserData(row));
    // A layout removed since the last refill is no longer the profile's to hand out.
    if (!IsProfileLayout(layout)) {
        return nullptr;
    }
    if (m_document != nullptr) {
        m_document->SetChosenLayout(layout);
    }
    return layout;
}

void CXListCtrlProfiles::OnLButtonDown(UINT flags, CPoint point) {
    CXListCtrl::OnLButtonDown(flags, point);
    (void)GetSelectedLayout();
}

void CXListCtrlProfiles::OnLButtonDblClk(UINT flags, CPoint point) {
    CXListCtrl::OnLButtonDblClk(flags, point);
    ILayout* layout = GetSelectedLayout();
    if (layout != nullptr && m_document != nullptr) {
        m_document->LoadLayout(layout);
    }
}

void CXListCtrlProfiles::OnRButtonDown(UINT flags, CPoint point) {
    CXListCtrl::OnRButtonDown(flags, point);
    if (GetSelectedLayout() == nullptr) {
        return;
    }
    // The chosen layout is already stored in the document when the menu opens, so the parent's
    // command handler can find it there.
    CPopupMenu menu({ProfileEntry(cmd::kLoadProfile, "ID_FILE_LOADLAYOUT", "Load Profile"),
                     ProfileEntry(cmd::kRemoveProfile, "ID_FILE_REMOVELAYOUT", "Remove Profile"),
                     ProfileEntry(cmd::kRenameProfile, "ID_FILE_RENAMELAYOUT", "Rename Profile")});
    (void)menu.SetDefaultItem(static_cast<int>(cmd::kLoadProfile));
    // The point is in client coordinates, while the menu needs screen coordinates.
    const QPoint screen = mapToGlobal(ClientToWidget(point));
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), parentWidget());
}

// Keys can move the selection too. The call is made for its effect on the document, and its answer
// is not needed.
void CXListCtrlProfiles::keyReleaseEvent(QKeyEvent* event) {
    CXListCtrl::keyReleaseEvent(event);
    (void)GetSelectedLayout();
}
