#pragma once
// The document as the panels see it, for tests: real tests (owned) whose shown segments are the
// tests' own segment lists, every call recorded as one line with its arguments in call order,
// and hints broadcast to the attached views as the document broadcasts them (re-entrantly: a
// view may send a hint, detach or attach during its update). Told to, it carries the lap and
// segment calls out on the test model first, refusing what the document refuses.

#include "app/core/IPanelDocument.h"
#include "app/core/CDocument.h"
#include "data/PlotState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingPanelDocument : public IPanelDocument {
public:
    RecordingPanelDocument();
    ~RecordingPanelDocument() override;
    RecordingPanelDocument(const RecordingPanelDocument&) = delete;
    RecordingPanelDocument& operator=(const RecordingPanelDocument&) = delete;

    // Takes a test into the list (no call recorded); answers it.
    CTLX* AddTest(std::unique_ptr<CTLX> test);
    // Takes a test out of the list without a hint, as a document dropping it behind the
    // panels' back (no call recorded).
    std::unique_ptr<CTLX> TakeTest(CTLX* test);

    // --- IPanelDocument ------------------------------------------------------------------------
    void AddView(IDocumentView* view) override;
    void RemoveView(IDocumentView* view) override;
    std::vector<IDocumentView*> GetViews() const override { return m_views.GetViews(); }
    void SendViewHint(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;

    int GetTestCount() const override { return static_cast<int>(m_tests.size()); }
    CTLX* GetTest(int index) const override;
    int GetSegmentCount() const override;
    CTLXTratto* GetSegment(int index) const override;
    CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip, int firstIndex) const override;
    int FillTestTabs(ITestTabStrip& strip, int firstIndex) const override;
    void ListTestsFrom(std::vector<CTLX*>& list, int index) const override;

    void SetLapEnabled(CTLX* test, int lapIndex, bool enable, Notify notify) override;
    CTLXTratto* ShowLap(CTLX* test, int lapIndex, Notify notify) override;
    void HideLap(CTLX* test, int segmentId, Notify notify) override;
    void ShowAllLaps(CTLX* test) override;
    CTLXTratto* ShowBestLapOnly(CTLX* test) override;
    bool IsColorPerLap() const override { return colorPerLap; }
    void SetColorPerLap(bool flag) override;
    bool RunLapsPanelCommand(unsigned commandId, CTLX* test) override;

    void PanSegments(int direction) override;
    void MoveSegmentStartToTime(CTLXTratto* segment, std::uint32_t timeMs) override;
    void MoveSegmentStartToDistance(CTLXTratto* segment, float distance) override;
    void SetSegmentLap(CTLXTratto* segment, int lapIndex, std::uint8_t allowDuplicate) override;

    bool UnloadTest(CTLX* test) override;

    bool SetMeasureShown(IMisura* measure, IFinestra* window, bool flag) override;
    bool ToggleMeasureScale(IMisura* measure, IFinestra* window, bool flag) override;
    int StepMeasureMixedPosition(IMisura* measure, IFinestra* window, bool up) override;
    void SetShowMin(IFinestra* w, bool f, IMisura* m) override { Statistic("Min", w, f, m); }
    void SetShowTimeOfMin(IFinestra* w, bool f, IMisura* m) override {
        Statistic("TimeOfMin", w, f, m);
    }
    void SetShowDistOfMin(IFinestra* w, bool f, IMisura* m) override {
        Statistic("DistOfMin", w, f, m);
    }
    void SetShowAvg(IFinestra* w, bool f, IMisura* m) override { Statistic("Avg", w, f, m); }
    void SetShowMax(IFinestra* w, bool f, IMisura* m) override { Statistic("Max", w, f, m); }
    void SetShowTimeOfMax(IFinestra* w, bool f, IMisura* m) override {
        Statistic("TimeOfMax", w, f, m);
    }
    void SetShowDistOfMax(IFinestra* w, bool f, IMisura* m) override {
        Statistic("DistOfMax", w, f, m);
    }
    void SetShowIntegral(IFinestra* w, bool f, IMisura* m) override {
        Statistic("Integral", w, f, m);
    }
    void SetShowModuleIntegral(IFinestra* w, bool f, IMisura* m) override {
        Statistic("ModuleIntegral", w, f, m);
    }
    void SetShowRange(IFinestra* w, bool f, IMisura* m) override { Statistic("Range", w, f, m); }
    void SetShowStateChanges(IFinestra* w, bool f, IMisura* m) override {
        Statistic("StateChanges", w, f, m);
    }
    void SetShowReference(IFinestra* w, bool f, IMisura* m) override {
        Statistic("Reference", w, f, m);
    }
    COLORREF PickChannelColor(IMisura* measure, CTLXTratto* segment, IFinestra* window) override;
    COLORREF PickSegmentColor(CTLXTratto* segment) override;
    void EditChannelColors(IFinestra* window) override;
    void EditTestChannels(IMisura* measure, IFinestra* window, CTLXMisura* channel) override;
    void OnChannelsOrder() override { Log("OnChannelsOrder"); }

    void OnLoadProfile() override { Log("OnLoadProfile"); }
    void OnSaveProfile() override { Log("OnSaveProfile"); }
    void OnRemoveProfile() override { Log("OnRemoveProfile"); }
    void OnRenameProfile() override { Log("OnRenameProfile"); }
    void LoadLayout(ILayout* layout) override;
    void SetChosenLayout(ILayout* layout) override;

    // --- What the test sets and reads -----------------------------------------------------------
    // Lap and segment calls change the tests first (segments added, removed and moved, laps
    // enabled) and then send the document's hint when told to notify.
    bool carryOut = false;
    bool colorPerLap = false;
    // What the colour pickers answer.
    COLORREF pickedColour = 0x0000FF;
    // What UnloadTest answers; with carryOut the test leaves the list (hint 16).
    bool unloadAnswer = true;
    ILayout* chosenLayout = nullptr;
    // With a profile, showing a measure and its own scale change the profile and send hints 26
    // and 24, as the document does.
    IProfile* attributeProfile = nullptr;

    // One line per call: the operation and its arguments; a test by its name, a segment as
    // "seg<id>", a layout by its name, a pointer that is none as "none", Notify as 0 or 1.
    std::vector<std::string> calls;
    // The calls of one operation (the lines that start with the name and a blank, or are it).
    [[nodiscard]] std::vector<std::string> CallsOf(const std::string& operation) const;
    // The hints sent through SendViewHint, in order.
    std::vector<ViewHint> hints;

    void Log(std::string line) { calls.push_back(std::move(line)); }

private:
    void Statistic(const char* name, IFinestra* window, bool flag, IMisura* measure);
    void Notified(Notify notify, ViewHint hint);
    [[nodiscard]] bool Shows(const CTLX& test, int lapIndex) const;
    // The lap's new segment on the test model, none when the test has no such lap.
    CTLXTratto* AddLapSegment(CTLX& test, int lapIndex);

    // First made and last gone: the tests' segments read it until they are destroyed.
    data::ScopedPlotState m_plotState;
    CDocument m_views;
    std::vector<std::unique_ptr<CTLX>> m_tests;
};

// A test's name, "none" for none.
[[nodiscard]] std::string NameOf(const CTLX* test);
// "seg<id>", "none" for none.
[[nodiscard]] std::string NameOf(const CTLXTratto* segment);

} // namespace testsupport
