/*
 * Keeps a row of tabs in step with the child windows of an MDI area. m_entries runs parallel to
 * the control's items, index for index, so adding or removing a tab changes both. UpdateContents
 * does the matching, on the timer or on a posted copy of its message: it drops tabs of dead
 * windows, walks the children to retitle, remove or add tabs, then selects the active child's tab
 * and asks the host for a layout. In the other direction, a selection change or a drag over a tab
 * activates the child behind it. OnCreate has to follow the creation of the window, as it starts
 * the timer and sets up the images.
 */
#include "controls/COXTabWorkspace.h"

#include "base/CGestioneLingue.h"
#include "controls/COXTabClientWnd.h"
#include "controls/ITabWorkspaceHost.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CClientDC.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <array>
#include <sstream>

namespace {

// The program's own windows take their texts from language set 1 (language type 2).
constexpr int kLanguageType = 2;
constexpr std::size_t kMaxClassName = 512;

// One cache for the whole process, shared by all workspaces. fromLanguage records where the lines
// came from, because GetTabTitle lets the host's captions replace them only when they are not
// language texts.
struct SSplitTitles {
    bool computed = false;
    bool fromLanguage = false;
    std::array<std::string, 2> lines;
};

SSplitTitles& SplitTitles() {
    static SSplitTitles titles;
    return titles;
}

std::string ClassNameOf(const QMdiSubWindow* child) {
    std::string name = child->metaObject()->className();
    // The cut is applied both when an entry is stored and when it is compared, so names beyond the
    // limit still match.
    if (name.size() > kMaxClassName) {
        name.resize(kMaxClassName);
    }
    return name;
}

// The child's own icon (or its view's), null when neither was given one: a window without an
// icon of its own would otherwise answer the application's.
QIcon OwnIcon(const QMdiSubWindow* child) {
    if (child->testAttribute(Qt::WA_SetWindowIcon)) {
        return child->windowIcon();
    }
    const QWidget* view = child->widget();
    if (view != nullptr && view->testAttribute(Qt::WA_SetWindowIcon)) {
        return view->windowIcon();
    }
    return QIcon();
}

} // namespace

COXTabWorkspace::COXTabWorkspace(COXTabClientWnd* client) : CXTabCtrl(0), m_client(client) {}

COXTabWorkspace::~COXTabWorkspace() {
    KillTimer(this, kRefreshTimerId);
    // The list is a member here and the control only borrows it, so the control lets go before the
    // list is deleted.
    SetImageList(nullptr);
    m_imageList.DeleteImageList();
    m_icons.clear();
    m_entries.clear();
}

bool COXTabWorkspace::OnCreate() {
    if (SetTimer(this, kRefreshTimerId, kRefreshPeriodMs) == 0) {
        return false;
    }
    if (!m_imageList.Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                            ILC_COLOR8 | ILC_MASK, 4, 4)) {
        // The timer is already running at this point and must not outlive a failed creation.
        KillTimer(this, kRefreshTimerId);
        return false;
    }
    SetFont(platform::StockFont(DEFAULT_GUI_FONT), false);
    SetImageList(&m_imageList);
    m_dropTarget.Register(this);
    setAcceptDrops(true);
    m_created = true;
    return true;
}

QWidget* COXTabWorkspace::GetParentFrame() const {
    ITabWorkspaceHost* host = m_client != nullptr ? m_client->GetHost() : nullptr;
    return host != nullptr ? host->GetFrameWindow() : nullptr;
}

std::string COXTabWorkspace::GetSplitTitleLine(int line, const std::string& title) {
    SSplitTitles& titles = SplitTitles();
    if (!titles.computed) {
        CGestioneLingue* texts = CGestioneLingue::GetInstance(kLanguageType);
        const std::string first = texts->GetString("", "IDD_FORM_DB", "IDD_FORM_DB_SPLIT_0");
        const std::string second = texts->GetString("", "IDD_FORM_DB", "IDD_FORM_DB_SPLIT_1");
        // The first text alone decides: if it is present, both lines come from the language set,
        // even when the second is empty.
        if (!first.empty()) {
            titles.lines = {first, second};
            titles.fromLanguage = true;
        } else {
            std::vector<std::string> words;
            std::istringstream in(title);
            std::string word;
            while (std::getline(in, word, ' ')) {
                // Repeated spaces yield empty pieces, which are skipped.
                if (!word.empty()) {
                    words.push_back(word);
                }
            }
            titles.lines = {"", ""};
            if (words.size() == 1) {
                titles.lines = {words[0], words[0]};
            } else if (words.size() > 1) {
                // The first line gets the odd word: five words split 3 and 2, so "a b c d e" gives
                // "a b c" and "d e". A single word has been put on both lines above.
                const std::size_t firstCount = (words.size() + 1) / 2;
                for (std::size_t i = 0; i < words.size(); ++i) {
                    std::string& target = titles.lines[i < firstCount ? 0 : 1];
                    if (!target.empty()) {
                        target += ' ';
                    }
                    target += words[i];
                }
            }
        }
        titles.computed = true;
    }
    return line == 0 || line == 1 ? titles.lines[static_cast<std::size_t>(line)] : std::string();
}

void COXTabWorkspace::ResetSplitTitleLinesForTests() {
    SplitTitles() = SSplitTitles();
}

std::string COXTabWorkspace::GetTabTitle(const QMdiSubWindow* child, int index) const {
    std::string title;
    if (child != nullptr) {
        title = child->windowTitle().toStdString();
        // The view stands for the child frame's document.
        if (title.empty() && child->widget() != nullptr) {
            title = child->widget()->windowTitle().toStdString();
        }
    }
    if (index == 0 || index == 1) {
        // Must run before fromLanguage is read below, since the first call fills the cache and
        // sets that flag.
        title = GetSplitTitleLine(index, title);
        ITabWorkspaceHost* host = m_client != nullptr ? m_client->GetHost() : nullptr;
        if (!SplitTitles().fromLanguage && host != nullptr) {
            // Each browser tab is named by the page it shows, not by the document's title.
            std::string caption = host->GetBrowserTabCaption(index);
            if (!caption.empty()) {
                title = std::move(caption);
            }
        }
    }
    return title;
}

int COXTabWorkspace::ImageIndexFor(const QMdiSubWindow* child) {
    const QIcon icon = OwnIcon(child);
    if (icon.isNull()) {
        return -1;
    }
    // m_icons lists the keys in image-list order, so a key's position is its image index. Nothing
    // is taken out while the control lives, which keeps the indexes held by tabs valid.
    const auto it = std::find(m_icons.begin(), m_icons.end(), icon.cacheKey());
    if (it != m_icons.end()) {
        return static_cast<int>(it - m_icons.begin());
    }
    // The key is stored only after the image went in; a key without an image would shift the
    // indexes of later ones.
    if (m_imageList.Add(platform::IconFromQIcon(icon)) < 0) {
        return -1;
    }
    m_icons.push_back(icon.cacheKey());
    return static_cast<int>(m_icons.size()) - 1;
}

bool COXTabWorkspace::AddTabItem(QMdiSubWindow* child, bool recalcLayout, bool onlyIfVisible) {
    QMdiArea* mdi = m_client != nullptr ? m_client->GetMDIClient() : nullptr;
    if (child == nullptr || mdi == nullptr || child->mdiArea() != mdi) {
        return false;
    }
    if (onlyIfVisible && child->isHidden()) {
        return false;
    }
    TAB_ITEM_ENTRY entry;
    entry.className = ClassNameOf(child);
    const int image = ImageIndexFor(child);
    // Read before AddTab, so n is the index the new tab will get. With two tabs present n is 2:
    // the title is the child's own and n > 1 asks for the glyph; at 0 or 1 the split title lines
    // are used.
    const int n = GetItemCount();
    entry.title = GetTabTitle(child, n);
    // The browser's two tabs have no glyph.
    AddTab(nullptr, entry.title, image, n > 1);
    if (n == 0 && recalcLayout) {
        Invalidate(this, true);
    }
    entry.window = child;
    entry.live = child;
    entry.found = true;
    m_entries.push_back(std::move(entry));
    if (recalcLayout && m_client->GetHost() != nullptr) {
        m_client->GetHost()->RecalcLayout();
    }
    return true;
}

// Gives the first match, so a window shown by tabs 0 and 1 answers 0. A new window at the address
// of a destroyed one does not match the old entry, whose live pointer is null.
int COXTabWorkspace::FindTabItem(const QMdiSubWindow* child) const {
    if (child == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const TAB_ITEM_ENTRY& entry = m_entries[i];
        // The class is read only from a window that still exists.
        if (entry.window == child && entry.live && entry.className == ClassNameOf(child)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool COXTabWorkspace::RemoveTabItem(const QMdiSubWindow* child, bool recalcLayout) {
    const int index = FindTabItem(child);
    if (index < 0) {
        return false;
    }
    return RemoveTabItemAt(index, recalcLayout);
}

bool COXTabWorkspace::RemoveWindowTab(const QObject* window, bool recalcLayout) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].window == window) {
            return RemoveTabItemAt(static_cast<int>(i), recalcLayout);
        }
    }
    return false;
}

bool COXTabWorkspace::RemoveTabItemAt(int index, bool recalcLayout) {
    if (index < 0 || index >= GetItemCount() || index >= static_cast<int>(m_entries.size())) {
        return false;
    }
    // Item and entry go together; finding a tab's window or title relies on equal indexes.
    DeleteTab(index);
    m_entries.erase(m_entries.begin() + index);
    ITabWorkspaceHost* host = m_client != nullptr ? m_client->GetHost() : nullptr;
    if (recalcLayout && host != nullptr && host->GetFrameWindow() != nullptr) {
        host->RecalcLayout();
    }
    return true;
}

QMdiSubWindow* COXTabWorkspace::GetTabWindow(int index) const {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(index)].live.data();
}

void COXTabWorkspace::UpdateContents(bool addNewWindows) {
    ITabWorkspaceHost* host = m_client != nullptr ? m_client->GetHost() : nullptr;
    QMdiArea* mdi = m_client != nullptr ? m_client->GetMDIClient() : nullptr;
    if (host == nullptr || mdi == nullptr) {
        return;
    }
    bool changed = m_client->GetForceUpdate();

    // A tab whose window went away unnoticed is dropped before anything reads it.
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
        // Going backwards, an erased entry shifts only indexes already visited.
        if (!m_entries[static_cast<std::size_t>(i)].live) {
            RemoveTabItemAt(i, false);
            changed = true;
        }
    }

    // The active child even while another application is active.
    QMdiSubWindow* active = mdi->currentSubWindow();
    // The window, not its index: removals below move the indexes.
    QMdiSubWindow* selectedWindow = nullptr;
    // With no active child the whole walk is skipped, so additions, title changes and hidden
    // children wait for a later refresh.
    if (active != nullptr) {
        QList<QMdiSubWindow*> children = mdi->subWindowList(QMdiArea::StackingOrder);
        // From the top of the z-order down.
        std::reverse(children.begin(), children.end());
        for (QMdiSubWindow* child : children) {
            const int index = FindTabItem(child);
            if (index >= 0) {
                const std::string title = GetTabTitle(child, index);
                if (!child->isHidden()) {
                    if (child == active) {
                        selectedWindow = child;
                    }
                    TAB_ITEM_ENTRY& entry = m_entries[static_cast<std::size_t>(index)];
                    // The control is touched only when the text differs, as this pass repeats with
                    // the timer.
                    if (title != entry.title) {
                        entry.title = title;
                        TCITEM item;
                        item.mask = TCIF_TEXT;
                        item.pszText = title;
                        SetItemPadded(index, item);
                        changed = true;
                    }
                } else {
                    RemoveTabItem(child, false);
                    changed = true;
                }
            } else if (addNewWindows) {
                // The window of a lone tab gets its second tab before the newcomer is added. With
                // one tab for a visible window A and a new visible child B, the row becomes A, A,
                // B, so B lands at index 2 and keeps its own title.
                if (GetItemCount() == 1) {
                    AddTabItem(GetTabWindow(0), false, true);
                }
                AddTabItem(child, false, true);
                changed = true;
            }
        }
    }

    // The reverse step: when two tabs are left and no test is loaded, the row goes back to one
    // tab.
    if (GetItemCount() == 2 && host->GetLoadedTestCount() < 1) {
        RemoveTabItemAt(1, true);
    }

    // A child that got its tab in this very pass was not put in selectedWindow, so the result is
    // -1 and a later refresh selects it.
    int selected = FindTabItem(selectedWindow);
    if (selected != -1) {
        selected = m_client->AdjustBrowserTab(selected);
        SetCurSel(selected);
        if (host->GetFrameWindow() != nullptr) {
            host->RecalcLayout();
        }
        m_client->SetForceUpdate(false);
    } else if (changed) {
        if (host->GetFrameWindow() != nullptr) {
            host->RecalcLayout();
        }
        m_client->SetForceUpdate(false);
    }
}

void COXTabWorkspace::ActivateChild(QMdiSubWindow* child) {
    QMdiArea* mdi = m_client != nullptr ? m_client->GetMDIClient() : nullptr;
    // Null is accepted, so callers can pass on what GetTabWindow returns. The activation comes
    // back through subWindowActivated to OnChildActivated, which sets the selection and posts a
    // refresh.
    if (mdi != nullptr && child != nullptr) {
        mdi->setActiveSubWindow(child);
    }
}

void COXTabWorkspace::ActivateTabAt(CPoint point) {
    TCHITTESTINFO info;
    info.pt = point;
    // Off the tabs the hit test gives no valid index, GetTabWindow returns null and nothing is
    // activated.
    ActivateChild(GetTabWindow(HitTest(&info)));
}

bool COXTabWorkspace::OnReflectNotify(UINT code, LRESULT* result) {
    if (code == TCN_SELCHANGING) {
        CXTabCtrl::OnReflectNotify(code, result);
        return true; // the workspace keeps this one to itself
    }
    if (code == TCN_SELCHANGE) {
        const int selected = GetCurSel();
        if (selected >= 0 && selected < GetItemCount()) {
            if (m_tabChangeCallback) {
                // Tabs 0 and 1 can stand for one window, so only this index tells them apart. It
                // is sent before the activation, whose handler asks the host for the browser page
                // to choose between those two tabs.
                m_tabChangeCallback(selected);
            }
            ActivateChild(GetTabWindow(selected));
            ITabWorkspaceHost* host = m_client != nullptr ? m_client->GetHost() : nullptr;
            if (host != nullptr) {
                host->RecalcLayout();
            }
        }
    }
    return CXTabCtrl::OnReflectNotify(code, result);
}

bool COXTabWorkspace::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_TIMER && message->wParam == kRefreshTimerId) {
            UpdateContents(true);
            // A refresh asked for at once starts the period again.
            if (m_created) {
                SetTimer(this, kRefreshTimerId, kRefreshPeriodMs);
            }
            message->handled = true;
            return true;
        }
    }
    return CXTabCtrl::event(event);
}

void COXTabWorkspace::dragEnterEvent(QDragEnterEvent* event) {
    const QPoint p = event->position().toPoint();
    m_dropTarget.OnDragEnter(CPoint(p.x(), p.y()));
    // Taken so that the moves arrive; no drop is ever allowed here.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void COXTabWorkspace::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint p = event->position().toPoint();
    m_dropTarget.OnDragOver(CPoint(p.x(), p.y()));
    // Refused even though the tab's child has just been activated; the drop has to land on that
    // child instead.
    event->ignore();
}

void COXTabWorkspace::dropEvent(QDropEvent* event) {
    event->ignore();
}
