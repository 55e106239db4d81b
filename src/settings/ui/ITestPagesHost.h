#pragma once
// The per-test page host of the tabbed settings dialog, as the analysis views see it: it is told
// its test, then the view adds that test's pages. The view owns the host (made by the views'
// dialog factory) and deletes it after the dialog closed; the pages belong to the view's
// per-test records, the host only refers to them.

class CDialogBasePreferencesTLX;
class CTLX;

class ITestPagesHost {
public:
    virtual ~ITestPagesHost() = default;
    // The test whose pages the host shows (not owned); its name titles the host's tab.
    virtual void SetTest(CTLX* test) = 0;
    // The test set, none before SetTest.
    [[nodiscard]] virtual CTLX* GetTest() const = 0;
    // Appends a page (not owned; it outlives the dialog).
    virtual void AddPage(CDialogBasePreferencesTLX* page) = 0;
};
