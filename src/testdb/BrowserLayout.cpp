/*
 * Computes the rectangles of the browser's controls from the client area and the splitter
 * percentage. The lap page and the criteria page are both laid out from the same top edge, and the
 * splitter line divides the criteria trees from the test list.
 */
#include "testdb/BrowserLayout.h"

namespace testdb {

namespace {

// Lays out a row of equal cells from x with the given gaps after each cell.
template <std::size_t N>
void PlaceRow(std::array<CRect, N>& cells, int x, int y, int width, int height,
              const std::array<int, N>& gapsAfter) {
    for (std::size_t i = 0; i < N; ++i) {
        cells[i] = CRect(x, y, x + width, y + height);
        x += width + gapsAfter[i];
    }
}

} // namespace

SBrowserLayout LayoutBrowserControls(const CRect& client, int percent) {
    const int l = client.left;
    const int t = client.top;
    const int w = client.Width();
    const int h = client.Height();
    // With top 0, height 600 and 50 percent this gives 300: the trees end there, the splitter
    // covers 300 to 304 and the list starts at 304.
    const int split = (h - t) * percent / 100;
    SBrowserLayout out;
    out.tabStrip = CRect(l, t, l + w, t + 21);
    // A width of 412 gives cells of 100, starting at 2, 104, 206 and 311 from the left edge.
    PlaceRow(out.lapRow1, l + 2, t + 25, (w - 12) / 4, 19, {2, 2, 5, 0});
    PlaceRow(out.lapRow2, l + 2, t + 45, (w - 12) / 5, 19, {2, 2, 2, 2, 0});
    out.lapList = CRect(l + 2, t + 65, l + 2 + w - 6, t + 65 + h - t - 69);
    out.useCriteria = CRect(l + 2, t + 25, l + 2 + 198, t + 25 + 19);
    PlaceRow(out.criteriaButtons, l + 2, t + 45, (w - 14) / 5, 19, {2, 2, 2, 2, 0});
    for (std::size_t i = 0; i < out.criteriaTrees.size(); ++i) {
        const CRect& button = out.criteriaButtons[i];
        out.criteriaTrees[i] = CRect(button.left, t + 65, button.right, t + 65 + split - t - 65);
    }
    out.testList = CRect(l + 2, split + 4, l + 2 + w - 6, h - 25);
    PlaceRow(out.bottomRow, l + 2, h - 24, (w - 16) / 6, 20, {2, 2, 2, 2, 2, 0});
    out.splitter = CRect(l + 2, split, l + w - 4, split + 4);
    return out;
}

} // namespace testdb
