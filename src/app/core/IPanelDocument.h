#pragma once
// The workspace document as the docked panels see it: its views and hints, the loaded tests and
// shown segments, the lap and segment operations, the channel attributes and the layouts. Each
// operation has the document's own name, meaning and argument order. No widget is involved;
// tests record with a fake.

#include "app/core/IDocumentView.h"
#include "app/core/Notify.h"
#include "app/core/ViewHint.h"
#include "platform/ColorRef.h"

#include <cstdint>
#include <vector>

class CTLX;
class CTLXMisura;
class CTLXTratto;
class IFinestra;
class ILayout;
class IMisura;
class ITestTabStrip;

class IPanelDocument {
public:
    virtual ~IPanelDocument() = default;

    // --- Views and hints ---------------------------------------------------------------------
    // A view attached twice stays once, at its first place. Views are not owned.
    virtual void AddView(IDocumentView* view) = 0;
    virtual void RemoveView(IDocumentView* view) = 0;
    // The attached views in attach order.
    [[nodiscard]] virtual std::vector<IDocumentView*> GetViews() const = 0;
    // Every view but the sender (none: every view) receives the hint before this returns; a
    // view may send a hint, detach or attach during it. The payload is read only during the call.
    virtual void SendViewHint(IDocumentView* sender, ViewHint hint, const HintPayload& payload) = 0;

    // --- Tests and shown segments (indexes 0-based; out of range: none) ----------------------
    [[nodiscard]] virtual int GetTestCount() const = 0;
    [[nodiscard]] virtual CTLX* GetTest(int index) const = 0;
    [[nodiscard]] virtual int GetSegmentCount() const = 0;
    [[nodiscard]] virtual CTLXTratto* GetSegment(int index) const = 0;
    // The test of the selected tab when the strip shows the tests from firstIndex on.
    [[nodiscard]] virtual CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip,
                                                     int firstIndex) const = 0;
    // Removes the tabs from firstIndex on and inserts one per test; the tab count, or -1 when
    // the strip has fewer than firstIndex tabs.
    [[nodiscard]] virtual int FillTestTabs(ITestTabStrip& strip, int firstIndex) const = 0;
    // Empties list, then appends the tests from index (0 when negative) to the end.
    virtual void ListTestsFrom(std::vector<CTLX*>& list, int index) const = 0;

    // --- Laps ----------------------------------------------------------------------------------
    virtual void SetLapEnabled(CTLX* test, int lapIndex, bool enable, Notify notify) = 0;
    // The new segment, or none.
    virtual CTLXTratto* ShowLap(CTLX* test, int lapIndex, Notify notify) = 0;
    // Refused for the test's only segment.
    virtual void HideLap(CTLX* test, int segmentId, Notify notify) = 0;
    // Every enabled lap not shown yet.
    virtual void ShowAllLaps(CTLX* test) = 0;
    // The best lap's new segment; the segments shown before are hidden.
    virtual CTLXTratto* ShowBestLapOnly(CTLX* test) = 0;
    [[nodiscard]] virtual bool IsColorPerLap() const = 0;
    virtual void SetColorPerLap(bool flag) = 0;
    // The laps panels' "Show all laps" and "Show best lap" on a test; false for other ids.
    virtual bool RunLapsPanelCommand(unsigned commandId, CTLX* test) = 0;

    // --- Segment moves ---------------------------------------------------------------------------
    // Negative back, positive forward.
    virtual void PanSegments(int direction) = 0;
    virtual void MoveSegmentStartToTime(CTLXTratto* segment, std::uint32_t timeMs) = 0;
    virtual void MoveSegmentStartToDistance(CTLXTratto* segment, float distance) = 0;
    // Refused for a lap the test already shows unless allowDuplicate is set.
    virtual void SetSegmentLap(CTLXTratto* segment, int lapIndex, std::uint8_t allowDuplicate) = 0;

    // --- Tests -------------------------------------------------------------------------------------
    // False when the test stays loaded.
    [[nodiscard]] virtual bool UnloadTest(CTLX* test) = 0;

    // --- Channel attributes ------------------------------------------------------------------------
    virtual bool SetMeasureShown(IMisura* measure, IFinestra* window, bool flag) = 0;
    virtual bool ToggleMeasureScale(IMisura* measure, IFinestra* window, bool flag) = 0;
    // The new position, 0 to 5.
    virtual int StepMeasureMixedPosition(IMisura* measure, IFinestra* window, bool up) = 0;
    virtual void SetShowMin(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowTimeOfMin(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowDistOfMin(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowAvg(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowMax(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowTimeOfMax(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowDistOfMax(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowIntegral(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowModuleIntegral(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowRange(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowStateChanges(IFinestra* window, bool flag, IMisura* measure) = 0;
    virtual void SetShowReference(IFinestra* window, bool flag, IMisura* measure) = 0;
    // The colour dialog; the colour set, or the start colour when cancelled. Without a segment
    // the channel takes it for every shown segment.
    virtual COLORREF PickChannelColor(IMisura* measure, CTLXTratto* segment, IFinestra* window) = 0;
    virtual COLORREF PickSegmentColor(CTLXTratto* segment) = 0;
    // The colour-band dialog of the layout window's colour channel.
    virtual void EditChannelColors(IFinestra* window) = 0;
    // The test-channels dialog; each argument may be none (a channel opens it on its test).
    virtual void EditTestChannels(IMisura* measure, IFinestra* window, CTLXMisura* channel) = 0;
    // The channel-order dialog of the current window.
    virtual void OnChannelsOrder() = 0;

    // --- Layouts -----------------------------------------------------------------------------------
    virtual void OnLoadProfile() = 0;
    virtual void OnSaveProfile() = 0;
    virtual void OnRemoveProfile() = 0;
    virtual void OnRenameProfile() = 0;
    virtual void LoadLayout(ILayout* layout) = 0;
    // The layout chosen in the profiles list, which the profile commands act on; none clears it.
    virtual void SetChosenLayout(ILayout* layout) = 0;
};
