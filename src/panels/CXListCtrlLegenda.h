#pragma once
// The colour legend of the management panel: while the current window of the current layout is
// the layout's GPS or track-report window and its settings colour the track by a channel, a
// header row with the channel's name and one row per colour band, highest band first, each with
// its swatch and text; the swatches of a continuous channel form one gradient. A click on a
// swatch opens the document's channel-colour editor. Document, profile, layout and window are
// not owned.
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
class ICanale3D;
class IFinestra;
class ILayout;
class IMisura;
class IPanelDocument;
class IProfile;
class ISalvaDati;

class CXListCtrlLegenda : public CListCtrl {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 9;

    enum class RowKind : int { Band = 0, Header = 1 };

    // One band as a row shows it.
    struct SBandEntry {
        bool continuous = false;
        std::string text;
        std::string text2; // left empty
        COLORREF colour = 0;
        // Where the last drawing put the row's swatch (its own row only).
        CRect swatch;
        int bandIndex = -1;
    };

    class RIGA;

    explicit CXListCtrlLegenda(IPanelDocument* document = nullptr, IProfile* profile = nullptr,
                               ILayout* layout = nullptr, QWidget* parent = nullptr);
    ~CXListCtrlLegenda() override;

    // As a window of its own: child of parent with the id, with a 16-pixel "MS Shell Dlg 2" font.
    bool Create(UINT style, const CRect& rect, QWidget* parent, UINT id);

    // Deletes every row and keeps the three (any may be none).
    void SetContext(IPanelDocument* document, IProfile* profile, ILayout* layout);
    // The application's character set: 128 paints with the Japanese font.
    void SetCharacterSet(std::uint8_t characterSet) { m_characterSet = characterSet; }
    // Rows written again for the current window; the number of band rows (0 when no colour
    // channel is shown).
    int Refill();
    void DeleteAllRows();

    // 14 at exactly 96 dots per inch, else 20; then the height of the band rows as drawn.
    [[nodiscard]] int GetRowHeight() const { return m_rowHeight; }

    // --- Rows, for the panel's tests ---------------------------------------------------------
    [[nodiscard]] RowKind GetRowKind(int row) const;
    // The header's text, empty for band rows.
    [[nodiscard]] std::string GetHeaderText(int row) const;
    // A band row's entry, null for others.
    [[nodiscard]] const SBandEntry* GetBandEntry(int row) const;
    // Rows its swatch covers (1 for a single row), 0 outside the rows.
    [[nodiscard]] int GetSpan(int row) const;
    [[nodiscard]] bool IsCovered(int row) const;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;
    void OnPaint(CDC* dc) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void MakeColumns();
    void SetColumnWidths();
    [[nodiscard]] RIGA* Record(int row) const;
    void SetRow(int row, std::unique_ptr<RIGA> record);
    // The settings of the current window when it is the layout's track-report or GPS window.
    [[nodiscard]] ISalvaDati* ColourSettings() const;
    [[nodiscard]] int AddBandRows(int row);
    [[nodiscard]] int RowAt(CPoint point) const;
    void DrawHeader(CDC& dc, const RIGA& record, const CRect& row);
    void DrawBand(CDC& dc, RIGA& record, const CRect& row);
    // Lines from the bottom up, from the value at the bottom of band 0 to the top of band k.
    void DrawGradient(CDC& dc, const CRect& swatch, int band);

    IPanelDocument* m_document = nullptr;
    IProfile* m_profile = nullptr;
    ILayout* m_layout = nullptr;
    IFinestra* m_window = nullptr;
    IMisura* m_measure = nullptr;
    ICanale3D* m_channel = nullptr;
    std::uint8_t m_characterSet = 0;
    int m_rowHeight = 20;
    bool m_columnsMade = false;
};
