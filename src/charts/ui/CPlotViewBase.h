#pragma once
// The base of the four plot views (time/distance, X-Y, histogram, frequency), on the view base:
// what they share of the mouse (every event shown to the strip's tooltips and taken by the
// view, the buttons handed to the handlers below) and of the printout (a listing spread over as
// many pages as the printer's orientation needs, the chart in the body of the last page).
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"

#include <functional>

class CPopupMenu;
class IFinestra;
class ILayout;
class IProfile;

class CPlotViewBase : public CViewBase {
    Q_OBJECT
public:
    // Listing lines on a portrait and on a landscape page; the chart takes the last kChartLines
    // of its page.
    static constexpr int kPortraitLines = kLinesPerPrintedPage;
    static constexpr int kLandscapeLines = 55;
    static constexpr int kChartLines = 35;

    using CViewBase::CViewBase;

    // Lines per page by the printer's orientation, chosen again for every job (a landscape job
    // leaves no trace on the next one); one page per lines per page of the listing, and a page
    // more when the last one has no room for the chart.
    bool OnPreparePrinting(PrintInfo* info) override;
    // The page of the listing framed in 0.1 mm as every view prints it; the body (PrintBody)
    // on the last page.
    void OnPrint(CDC* dc, PrintInfo* info) override;

    [[nodiscard]] int GetPrintPageCount() const { return m_pageCount; }
    [[nodiscard]] int GetPrintLinesPerPage() const { return m_linesPerPage; }

protected:
    // The lines of the printed listing.
    [[nodiscard]] virtual int CountListingLines() const = 0;
    // The layout window the printed header names.
    [[nodiscard]] virtual IFinestra* GetPrintedWindow() const { return m_window; }
    // One line per shown measure of the window and shown segment whose test shows the measure
    // and has a channel of its name.
    [[nodiscard]] int CountShownChannelLines(IProfile* profile, IFinestra* window) const;
    // The tests' headers: 8 lines per loaded test on the first tab, 8 on a test's own tab.
    [[nodiscard]] int CountTestHeaderLines() const;
    // A chart drawn by print in the printed body laid out in printer pixels, on the layout's
    // paper (white without a layout) rather than the window's face colour: chartRect and the
    // background colour stand for the page while print runs.
    void PrintChartOnPaper(CDC& dc, const CRect& body, const ILayout* layout, CRect& chartRect,
                           const std::function<void(CDC&)>& print);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The buttons and the moves, with MK_LBUTTON while the left button is held and MK_CONTROL
    // with the control key.
    virtual void OnPlotLButtonDown(UINT flags, CPoint point);
    virtual void OnPlotLButtonUp(UINT flags, CPoint point);
    virtual void OnPlotRButtonDown(CPoint point);
    virtual void OnPlotMouseMove(UINT flags, CPoint point);
    // The menu at a client point, owned by the main frame, so the choice takes the main frame's
    // command route.
    void TrackContextMenu(CPopupMenu& menu, CPoint client);
};
