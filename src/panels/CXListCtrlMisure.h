#pragma once
// The management panel's list of the current window's measures: one row per measure and shown
// segment whose test has the channel, the rows of one measure merged into a group, with the
// own-scale boxes, the mixed position, the name, the colour, the value at the cursor, the unit,
// the edit button and the twelve statistics flags of the window. Every row keeps an owned record
// and is drawn by the list itself; clicks become document and profile operations, whose hints
// make the panel rebuild the list. Document, profile, layout and window are not owned.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/listview/CListCtrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CTLX;
class CTLXMisura;
class CTLXTratto;
class IFinestra;
class ILayout;
class IMisura;
class IPanelDocument;
class IProfile;

class CXListCtrlMisure : public CListCtrl {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 21;
    // The name column, whose width follows its texts.
    static constexpr int kNameColumn = 4;
    static constexpr int kUnitColumn = 7;
    static constexpr int kValueColumn = 6;
    // The tooltip texts are cut to this many characters.
    static constexpr int kToolTipLength = 80;

    // Whether a row's measure has its own scale in an arrangement of the window.
    enum class OwnScale : int { Unset = -1, Off = 0, On = 1, NotAvailable = 2 };
    enum class RowKind : int { Caption = 1, Channel = 2 };

    // What a channel row shows.
    struct DATIRIGA {
        int indexInGroup = 0;
        CTLXTratto* segment = nullptr;
        int segmentId = -1;
        CTLXMisura* channel = nullptr;
        IMisura* measure = nullptr;
        OwnScale ownScaleOverlapped = OwnScale::Unset;
        OwnScale ownScaleMixed = OwnScale::Unset;
        std::string name;
        int shown = -1; // 1 shown in the window, 0 hidden
        COLORREF colour = RGB(255, 0, 0);
        std::string valueText;
        float value = 0.0F;
        std::string unit;
        std::string tooltip;
    };

    // The record of one row, owned by the row.
    class RIGA;

    // The application's character set: 128 paints with the Japanese font.
    explicit CXListCtrlMisure(std::uint8_t characterSet = 0, QWidget* parent = nullptr);
    ~CXListCtrlMisure() override;

    // As a window of its own (not from the panel's layout): child of parent with the id, with a
    // 16-pixel "MS Shell Dlg 2" font.
    bool Create(UINT style, const CRect& rect, QWidget* parent, UINT id);

    // Deletes every row and keeps the three (any may be none).
    void SetContext(IPanelDocument* document, IProfile* profile, ILayout* layout);
    void SetLayout(ILayout* layout) { m_layout = layout; }
    void SetCharacterSet(std::uint8_t characterSet) { m_characterSet = characterSet; }
    // Rows written again in place for the current window of the current layout.
    void Rebuild();
    // Every channel row takes its channel's value and text at the cursor; only the value cells
    // are redrawn. Rebuilds instead when a row's segment is no longer shown.
    void RefreshValues();

    // --- Rows, for the panel's tests ---------------------------------------------------------
    [[nodiscard]] RowKind GetRowKind(int row) const;
    // The text of a caption row, empty for others.
    [[nodiscard]] std::string GetCaption(int row) const;
    // A channel row's data, null for other rows.
    [[nodiscard]] const DATIRIGA* GetRowData(int row) const;
    // Rows of the group from this one to its end (1 for a single row), 0 outside the rows.
    [[nodiscard]] int GetSpan(int row) const;
    [[nodiscard]] bool IsContinuation(int row) const;
    // The rows after this one in its group.
    [[nodiscard]] std::vector<int> GetFollowingRows(int row) const;
    // The row records alive now (each row owns one).
    [[nodiscard]] int GetLiveRowRecords() const { return m_liveRecords; }
    [[nodiscard]] IFinestra* GetWindow() const { return m_window; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;
    void OnPaint(CDC* dc) override;
    bool OnToolTipNeedText(NMHDR* request, LRESULT* result) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // --- Rows ---
    void MakeColumns();
    [[nodiscard]] RIGA* Record(int row) const;
    void SetRow(int row, std::unique_ptr<RIGA> record, const std::string& text);
    int AddCaptionRow(int row, const std::string& caption);
    // The rows of every measure over the shown segments (of the test only, when given).
    int AddMeasureRows(int row, const std::vector<IMisura*>& measures, const CTLX* onlyTest);
    [[nodiscard]] std::unique_ptr<RIGA> MakeChannelRow(IMisura* measure, CTLXTratto* segment,
                                                       CTLXMisura* channel);
    void SetColumnWidths();
    // The widest unit text of the rows, in pixels of the list's font.
    [[nodiscard]] int WidestUnitText() const;
    [[nodiscard]] int Arrangement() const;
    // Whether the row's segment is still one the document shows.
    [[nodiscard]] bool IsCurrent(const DATIRIGA& data) const;
    [[nodiscard]] bool IsStateChannel(const DATIRIGA& data) const;

    // --- Clicks ---
    void ClickCell(DATIRIGA& data, int column);
    void ToggleVisibility(DATIRIGA& data);
    void HideMeasure(DATIRIGA& data);
    void ShowMeasure(DATIRIGA& data);

    // --- Drawing ---
    void DrawCaption(CDC& dc, const RIGA& record, const CRect& row);
    void DrawCell(CDC& dc, RIGA& record, int column, const CRect& cell);
    void DrawOwnScale(CDC& dc, OwnScale state, const CRect& cell);
    void DrawButtonCell(CDC& dc, const std::string& text, const CRect& cell);
    void DrawName(CDC& dc, const DATIRIGA& data, const CRect& cell);
    void DrawValue(CDC& dc, const DATIRIGA& data, const CRect& cell);
    void DrawTextCell(CDC& dc, const std::string& text, const CRect& cell, COLORREF back);
    void DrawFlag(CDC& dc, const DATIRIGA& data, int column, const CRect& cell, int rowHeight);
    void DrawGridLine(CDC& dc, const CRect& cell);

    IPanelDocument* m_document = nullptr;
    IProfile* m_profile = nullptr;
    ILayout* m_layout = nullptr;
    IFinestra* m_window = nullptr;
    std::uint8_t m_characterSet = 0;
    bool m_columnsMade = false;
    int m_liveRecords = 0;
};
