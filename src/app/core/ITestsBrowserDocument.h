#pragma once
// What the tests browser asks of the document it shows: its views and hints, the loaded tests
// and their tabs, the lap edits of the lap page, the bar toggle around the browser's dialogs and
// the application's services for the test files it opens. The workspace document implements
// it; the browser's tests fake it. Free of widgets, so that the document can implement it.

#include "app/core/IDocumentView.h"
#include "app/core/Notify.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CTLX;
class CTLXTratto;
class IDBFileTLX;
class ITestTabStrip;
struct SLapRebuildParam;

namespace testdb {
struct STestFileServices;
}

class ITestsBrowserDocument {
public:
    virtual ~ITestsBrowserDocument() = default;

    // --- Views and hints ---------------------------------------------------------------------
    // A view attached twice stays once; views are not owned and detach themselves before they go.
    virtual void AddView(IDocumentView* view) = 0;
    virtual void RemoveView(IDocumentView* view) = 0;
    // Every view but the sender receives the hint before this returns.
    virtual void SendViewHint(IDocumentView* sender, ViewHint hint,
                              const HintPayload& payload = {}) = 0;
    // One tick of the animation timer, which runs on the browser's window.
    virtual void OnAnimationTimer() = 0;

    // --- Loaded tests (not owned by the caller) ------------------------------------------------
    [[nodiscard]] virtual int GetTestCount() const = 0;
    // The loaded test with exactly that file name and folder (with its trailing separator).
    [[nodiscard]] virtual bool FindTestByFile(std::string_view fileName, std::string_view folder,
                                              CTLX*& test) const = 0;
    // The test of the selected tab when the strip shows the tests from firstIndex on.
    [[nodiscard]] virtual CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip,
                                                     int firstIndex) const = 0;
    // The closable tabs of the tests from firstIndex on; the tab count, -1 when the strip has
    // fewer than firstIndex tabs.
    [[nodiscard]] virtual int FillTestXTabs(ITestTabStrip& strip, int firstIndex) const = 0;
    // 1 when the test at path was loaded (with Notify::Yes hint TestLoaded is sent), 0 otherwise.
    [[nodiscard]] virtual int LoadTest(const std::string& path, Notify notify) = 0;
    // False when the test stays loaded.
    [[nodiscard]] virtual bool UnloadTest(CTLX* test) = 0;

    // --- Laps ----------------------------------------------------------------------------------
    // The new segment, or none.
    virtual CTLXTratto* ShowLap(CTLX* test, int lapIndex, Notify notify) = 0;
    virtual void HideLap(CTLX* test, int segmentId, Notify notify) = 0;
    virtual void SetLapEnabled(CTLX* test, int lapIndex, bool enable, Notify notify) = 0;
    // Both write the test back and reload it: the test pointer is not valid afterwards.
    virtual void MergeLapWithNext(CTLX* test, int lapIndex) = 0;
    virtual void InsertLapAtTime(CTLX* test, int lapIndex) = 0;
    // Merges the test into one lap and cuts it again after the new laps (each at its duration
    // from the lap start), labelling every lap from the list, and writes the test once. False,
    // with the text for the user in error, when refused: the test then keeps its laps and file.
    [[nodiscard]] virtual bool ResplitLaps(std::string& error, CTLX* test,
                                           const std::vector<SLapRebuildParam>& newLaps) = 0;
    virtual void RunMapManager() = 0;

    // --- Dialogs and the application's services ------------------------------------------------
    // Runs a modal dialog with the main frame's bar toggle blocked around it; its answer.
    virtual int RunDialogWithBarToggleBlocked(const std::function<int()>& dialog) = 0;
    // None when the tests database could not be opened.
    [[nodiscard]] virtual IDBFileTLX* GetTestsDatabase() const = 0;
    // What opening a test file needs, as the application holds it now.
    [[nodiscard]] virtual testdb::STestFileServices GetTestFileServices() const = 0;
    // The tests browser's current selection criteria as a code restriction text; false, with an
    // empty filter, without a browser.
    [[nodiscard]] virtual bool GetBrowserSelectionFilter(std::string& filter) const = 0;
};
