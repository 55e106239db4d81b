#pragma once
// The program's owner-drawn tab control: a close glyph on the right of every closable tab that
// lights up under the mouse, one page window per tab that it owns, shows, hides and places with
// the selection, and two registered messages to its parent: the selection changed, and a glyph
// was clicked (the receiver decides what closing means).

#include "platform/gdi/CFont.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/ui/CTabCtrl.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The names of the two messages (registered once for the run).
inline constexpr const char* kXTabCtrlCambiaTabMessage = gdi::kMsgTabChanged;
inline constexpr const char* kXTabCtrlCloseTabMessage = gdi::kMsgTabClose;

class CXTabCtrl : public CTabCtrl {
    Q_OBJECT
public:
    // Page top 24 pixels when dotsPerInch is above 96, else 21.
    CXTabCtrl(bool closeGlyphs, int dotsPerInch, std::uint8_t charSet, QWidget* parent = nullptr);
    // Close glyphs on, page top 24.
    explicit CXTabCtrl(std::uint8_t charSet, QWidget* parent = nullptr);
    // Empties the per-tab arrays; the pages are not destroyed here (DeleteAllTabs does).
    ~CXTabCtrl() override;

    // Sent after every selection change: wParam the selected tab, lParam 0.
    static UINT CambiaTabMessage();
    // Posted when a closable tab's glyph is clicked: wParam the tab, lParam 0.
    static UINT CloseTabMessage();

    // Creation, then the "MS Shell Dlg 2" font of height -11 in the control's character set.
    bool CreateWithDialogFont(UINT style, const CRect& rect, QWidget* parent, UINT id);
    // A dialog's strip: no close glyphs, character set 0, the window environment's resolution,
    // created visible with the dialog font in rect; the id is also its object name.
    [[nodiscard]] static CXTabCtrl* CreateDialogStrip(QWidget* parent, int id, const CRect& rect);

    // The colour painted behind every tab.
    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }

    // A text tab at the index (0 .. tab count; other indexes are ignored: -1).
    int InsertTab(int index, std::string_view text, bool closable);
    // Appends a tab. With a page the tab's parameter is the page, which the control owns from
    // now on: shown when this is the first tab, hidden otherwise, and placed in the page
    // rectangle. Answers the index.
    int AddTab(QWidget* page, std::string_view text, int image, bool closable);
    // A prepared item (its text padded) with its closable flag at the same index.
    int InsertItemWithFlag(int index, const TCITEM& item, bool closable);
    // Changes an item; its text is padded by the tab's closable flag.
    bool SetItemPadded(int index, const TCITEM& item);
    // Removes the tab; a page window of the control is destroyed with it.
    bool DeleteTab(int index);
    void DeleteAllTabs();

    // Tabs are enabled when made; the user cannot select a disabled tab (the selection goes
    // back to where it was).
    bool EnableTab(int index, bool enabled);
    bool IsTabEnabled(int index) const;
    bool IsTabClosable(int index) const;
    bool HasCloseGlyphs() const { return m_closeGlyphs; }

    // The tab's page, null when it has none.
    QWidget* GetPage(int index) const;
    // The client rectangle inset 1 left, page top at the top, 3 right and bottom.
    CRect GetPageRect() const;
    int GetPageTop() const { return m_pageTop; }

    // The text a tab shows: four spaces appended for a closable tab when glyphs are on.
    std::string PadTabText(std::string_view text, bool closable) const;

    // The tracking state: the tab under the mouse and the tab whose glyph is under it.
    int GetHoverTab() const { return m_hoverTab; }
    int GetHotGlyphTab() const { return m_hotGlyphTab; }

    // The close glyph at (x, y): hot is black and red, otherwise grey and light grey.
    static void DrawCloseGlyph(CDC* dc, int x, int y, bool hot);

protected:
    void PreCreateWindow(UINT& style) override;
    void DrawItem(DRAWITEMSTRUCT* drawItem) override;
    bool OnReflectNotify(UINT code, LRESULT* result) override;
    void OnTrackMouse(CPoint point, bool inside) override;
    void resizeEvent(QResizeEvent* event) override;

    // Selection-change handling shared with the workspace: hides the previous page, shows and
    // places the new one, sends the changed message. False when the new tab is disabled (the
    // previous selection is back).
    bool HandleSelectionChanged();
    // Posts the close message for the hot glyph's tab when it is closable.
    void HandleClick();
    // Sends or posts to the parent, else the owner; nothing without either.
    void SendToParent(UINT message, WPARAM wParam, LPARAM lParam, bool post);

private:
    bool IsOwnPage(LPARAM param) const;
    void ShowPage(int index);
    void InvalidateTab(int index);

    bool m_closeGlyphs;
    std::uint8_t m_charSet;
    int m_pageTop;
    COLORREF m_backgroundColor;
    CFont m_font;
    std::vector<bool> m_closable;
    std::vector<bool> m_enabled;
    int m_previousSelection = 0;
    int m_hoverTab = -1;
    int m_previousHoverTab = -1;
    int m_hotGlyphTab = -1;
    int m_previousHotGlyphTab = -1;
};
