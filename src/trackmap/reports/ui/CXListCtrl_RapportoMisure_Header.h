#pragma once
// The two-row list that heads the channel report: it owns the report's model (column entries,
// rows, sort state), makes the same list columns in itself and in the values grid below it,
// paints the group titles and the captions, and turns clicks on its cells into report actions:
// bars on or off for a statistic, sorting, marking a channel group, the Add / Remove dialog.
// The painters are shared with the values grid and its printout.
//
// Thread: the user-interface thread.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/listview/CListCtrl.h"
#include "trackmap/reports/CChanRepModel.h"

#include <QString>

#include <cstdint>
#include <string>

class CDC;
class CTLX;
class CView_RapportoMisure;
class CXListCtrlChanRepValues;
class IAnalysisViewDocument;
class IDocumentView;
class IFinestra;
class ILayout;
class IProfile;
class ISalvaDatiRapportoMisure;

class CXListCtrl_RapportoMisure_Header : public CListCtrl {
    Q_OBJECT
public:
    static constexpr int kControlId = 1450;
    static constexpr std::uint8_t kJapaneseCharSet = 128;
    static constexpr int kRowHeight = 14;
    // Points above the rows count as row 0 or row 1 when this close to the top.
    static constexpr int kTopRule = 27;
    static constexpr COLORREF kBlue = 0xFF0000;
    static constexpr COLORREF kMarkerGreen = 0x00FF00;
    // The bar pens and brushes: cyan under a low alarm, green, red over a high alarm.
    static constexpr COLORREF kCyanPen = 0xFFFA00;
    static constexpr COLORREF kCyanBrush = 0xFFFF00;
    static constexpr COLORREF kGreen = 0x00FF00;
    static constexpr COLORREF kRed = 0x0000FF;

    explicit CXListCtrl_RapportoMisure_Header(std::uint8_t characterSet, QWidget* parent = nullptr);
    ~CXListCtrl_RapportoMisure_Header() override;

    // Empties both lists and keeps the six references (none may be missing but the view).
    void Init(IFinestra* window, IAnalysisViewDocument* document, IProfile* profile,
              ILayout* layout, CXListCtrlChanRepValues* values, CView_RapportoMisure* view);
    // Rebuilds the model's columns and rows for the test (none: every loaded test), the list
    // columns of both lists and the two header rows; the number of covered tests.
    int Build(CTLX* test);
    // Inserts an item with the text at counter in the list, its item data the model row's
    // index, and advances counter; the item's index.
    int AddRow(int& counter, int testNumber, const std::string& text, CListCtrl& list,
               ChanRepRowKind kind);
    // -13 outside the columns, -1 a separator, -12 beyond the entries, -333 Add / Remove.
    [[nodiscard]] int GetEntryOfColumn(int column) const {
        return m_model.GetEntryOfColumn(column);
    }
    [[nodiscard]] static bool IsLapColumn(int entry) { return CChanRepModel::IsLapColumn(entry); }
    // The cell's rectangle in client coordinates; column 0 ends at column 1's left edge. False
    // for a row or column out of range.
    bool GetCellRect(int row, int column, CRect& rect) const;

    // --- Painters (also used by the values grid and the printout) --------------------------------
    void PaintAddRemove(CDC& dc, int row, CRect rect);
    void PaintSeparator(CDC& dc, int row, const CRect& rect);
    // rect already covers the whole group.
    void PaintGroupTitle(CDC& dc, int entry, const CRect& rect, const QString& text);
    // printing: no bar marker.
    void PaintCaption(CDC& dc, int entry, const CRect& rect, const QString& text, bool printing);
    void DrawCellText(CDC& dc, const QString& text, const CRect& rect, COLORREF colour, bool bold);

    // The click rules; point in client coordinates (above the rows allowed).
    void ClickAt(CPoint point, bool doubleClick);
    // The horizontal offset follows the grid's.
    void FollowHorizontalScroll(int offset);

    // --- State ------------------------------------------------------------------------------------
    [[nodiscard]] CChanRepModel& GetModel() { return m_model; }
    [[nodiscard]] const CChanRepModel& GetModel() const { return m_model; }
    [[nodiscard]] IFinestra* GetWindow() const { return m_window; }
    [[nodiscard]] IAnalysisViewDocument* GetViewDocument() const { return m_document; }
    [[nodiscard]] ISalvaDatiRapportoMisure* GetSettings() const { return m_settings; }
    [[nodiscard]] IProfile* GetProfile() const { return m_profile; }
    [[nodiscard]] std::uint8_t GetCharacterSet() const { return m_characterSet; }
    void SetCharacterSet(std::uint8_t set);
    [[nodiscard]] int GetAddRemoveWidth() const { return m_addRemoveWidth; }
    [[nodiscard]] CPen& GetGreyPen() { return m_greyPen; }
    // 0 cyan, 1 green, 2 red.
    [[nodiscard]] CPen& GetBarPen(int which) { return m_barPens[which]; }
    [[nodiscard]] CBrush& GetBarBrush(int which) { return m_barBrushes[which]; }
    [[nodiscard]] COLORREF GetButtonFace() const { return m_btnFace; }
    [[nodiscard]] COLORREF GetWindowColour() const { return m_window_; }
    // The lap group's mark, one for the whole program.
    [[nodiscard]] static bool IsLapGroupMarked();
    // Whether the group of the entry is marked (sunken title).
    [[nodiscard]] bool IsGroupMarked(int entry) const;
    // Whether the caption of the entry is pressed: the stored sort mark of a lap column, the bar
    // flag of a statistic.
    [[nodiscard]] bool IsCaptionPressed(int entry) const;
    // The statistic's bar flag for this window.
    [[nodiscard]] bool IsBarShown(int entry) const;
    // The 16-pixel "MS Shell Dlg 2" font a header made as a window of its own takes.
    void TakeOwnWindowFont();
    // The fonts the painters use (the grid's printout puts its own in for a page).
    void SetPaintFonts(CFont* plain, CFont* bold);

protected:
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnSysColorChange() override;
    void OnPaint(CDC* dc) override;
    bool OnToolTipNeedText(NMHDR* request, LRESULT* result) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ReadSystemColours();
    void MakeColumns(CListCtrl& list);
    [[nodiscard]] int ColumnAtX(int x) const;
    [[nodiscard]] CRect GroupRect(int row, int column, int entry) const;

    CChanRepModel m_model;
    IFinestra* m_window = nullptr;
    IAnalysisViewDocument* m_document = nullptr;
    IProfile* m_profile = nullptr;
    ILayout* m_layout = nullptr;
    CXListCtrlChanRepValues* m_values = nullptr;
    CView_RapportoMisure* m_view = nullptr;
    ISalvaDatiRapportoMisure* m_settings = nullptr;
    std::uint8_t m_characterSet;
    int m_addRemoveWidth = 100;
    QString m_addRemoveText;
    COLORREF m_btnFace = 0;
    COLORREF m_grayText = 0;
    COLORREF m_window_ = 0;
    CPen m_greyPen;
    CPen m_barPens[3];
    CBrush m_barBrushes[3];
    CFont m_plainFont;
    CFont m_boldFont;
    CFont m_japaneseFont;
    CFont m_ownWindowFont;
    bool m_japaneseFontSet = false;
    CFont* m_paintPlain = nullptr;
    CFont* m_paintBold = nullptr;
};
