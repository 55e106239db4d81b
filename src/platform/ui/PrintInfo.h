#pragma once
// What one print job tells a view's printing hooks: the pages, the page being printed with its
// printable area, whether it is a preview, and the device the job prints on.

#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"

class CDC;
class QPrinter;

struct PrintInfo {
    // A maximum page the view leaves at this value is not known: the job then prints the first
    // page only (CView::OnPrepareDC ends it after page 1).
    static constexpr UINT kUnknownMaxPage = 0xFFFF;

    UINT minPage = 1;
    UINT maxPage = kUnknownMaxPage;
    // The range the print dialog chose, within minPage and maxPage (all pages unless the user
    // chose fewer).
    UINT fromPage = 1;
    UINT toPage = kUnknownMaxPage;
    // The page printed now, from 1.
    UINT currentPage = 1;
    // The printable area of the page in the context's logical units, set before each OnPrint.
    CRect drawRect;
    // A print preview: no print dialog, and the pages are drawn into the preview's window.
    bool preview = false;
    // No print dialog: the job prints on its printer as it was set (a PDF file of tests).
    bool direct = false;
    // Cleared by OnPrepareDC to end the job before the current page.
    bool continuePrinting = true;
    // The printer's device context while the job has one; none before the print dialog
    // answered, and in a preview outside its drawing. Not owned.
    CDC* printerDC = nullptr;
    // The job's printer, set up by the print dialog. Not owned.
    QPrinter* printer = nullptr;

    void SetMaxPage(UINT page) { maxPage = page; }
    [[nodiscard]] UINT GetMaxPage() const { return maxPage; }
};
