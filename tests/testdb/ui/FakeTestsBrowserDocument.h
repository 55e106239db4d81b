#pragma once
// A document for the browser tests that need nothing the workspace document does itself: it
// keeps the views it is given, records what the browser asks of it as lines, answers from its
// fields and hands out the services of the application it was made with. Its tests are not
// owned.

#include "app/IAnalyzerApp.h"
#include "app/core/ITestsBrowserDocument.h"
#include "gps/manager/SLapRebuildParam.h"
#include "testdb/ui/LookupTables.h"

#include <string>
#include <vector>

class FakeTestsBrowserDocument final : public ITestsBrowserDocument {
public:
    explicit FakeTestsBrowserDocument(const IAnalyzerApp& application)
        : m_services{application.GetVehicleTypeSetting(), application.GetProfile(),
                     application.GetUnitsManager(), application.GetMathEngine()} {}

    // A view added twice stays once.
    void AddView(IDocumentView* view) override;
    void RemoveView(IDocumentView* view) override;
    // "Hint <number>".
    void SendViewHint(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnAnimationTimer() override { calls.emplace_back("AnimationTick"); }

    [[nodiscard]] int GetTestCount() const override { return static_cast<int>(loaded.size()); }
    // Among the loaded tests, by their file name and folder.
    [[nodiscard]] bool FindTestByFile(std::string_view fileName, std::string_view folder,
                                      CTLX*& test) const override;
    // No tab shows a test: the strip keeps the tabs it has.
    [[nodiscard]] CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip,
                                             int firstIndex) const override;
    [[nodiscard]] int FillTestXTabs(ITestTabStrip& strip, int firstIndex) const override;
    // "LoadTest <path> <notify>"; answers loadAnswer.
    [[nodiscard]] int LoadTest(const std::string& path, Notify notify) override;
    // "UnloadTest <file name>"; the test leaves the loaded ones.
    [[nodiscard]] bool UnloadTest(CTLX* test) override;

    // "ShowLap <lap> <notify>", "HideLap <segment> <notify>", "SetLapEnabled <lap> <0|1>
    // <notify>", "MergeLap <lap>", "InsertLap <lap>", "RunMapManager".
    CTLXTratto* ShowLap(CTLX* test, int lapIndex, Notify notify) override;
    void HideLap(CTLX* test, int segmentId, Notify notify) override;
    void SetLapEnabled(CTLX* test, int lapIndex, bool enable, Notify notify) override;
    void MergeLapWithNext(CTLX* test, int lapIndex) override;
    void InsertLapAtTime(CTLX* test, int lapIndex) override;
    // "ResplitLaps <lap count>"; keeps the laps in resplitLaps, answers resplitAnswer with
    // resplitError.
    [[nodiscard]] bool ResplitLaps(std::string& error, CTLX* test,
                                   const std::vector<SLapRebuildParam>& newLaps) override;
    void RunMapManager() override { calls.emplace_back("RunMapManager"); }

    // Counts the dialogs; toggleBlocked is set while one runs.
    int RunDialogWithBarToggleBlocked(const std::function<int()>& dialog) override;
    [[nodiscard]] IDBFileTLX* GetTestsDatabase() const override { return database; }
    [[nodiscard]] testdb::STestFileServices GetTestFileServices() const override {
        return m_services;
    }
    // Answers selectionFilter.
    [[nodiscard]] bool GetBrowserSelectionFilter(std::string& filter) const override {
        filter = selectionFilter;
        return true;
    }

    std::vector<IDocumentView*> views;
    std::vector<std::string> calls;
    std::vector<CTLX*> loaded;
    IDBFileTLX* database = nullptr;
    std::string selectionFilter;
    int loadAnswer = 0;
    bool resplitAnswer = true;
    std::string resplitError;
    std::vector<SLapRebuildParam> resplitLaps;
    int dialogsRun = 0;
    bool toggleBlocked = false;

private:
    testdb::STestFileServices m_services;
};
