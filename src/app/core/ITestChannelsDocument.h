#pragma once
// What the test-channels dialog needs of the document: the loaded tests and their tabs, the
// shown segments, a channel's colour per segment, the hints, the profile and whether the
// sensors database knows a sensor code. The document implements it.

#include "app/core/IDocumentView.h"
#include "app/core/ViewHint.h"
#include "platform/ColorRef.h"

#include <cstdint>

class CTLX;
class CTLXTratto;
class IFinestra;
class IMisura;
class IProfile;
class ITestTabStrip;

class ITestChannelsDocument {
public:
    virtual ~ITestChannelsDocument() = default;

    [[nodiscard]] virtual int GetTestCount() const = 0;
    // None outside 0..count-1.
    [[nodiscard]] virtual CTLX* GetTest(int index) const = 0;
    // -1 when the test is not loaded.
    [[nodiscard]] virtual int GetTestIndex(const CTLX* test) const = 0;
    // The tests' tabs from firstIndex on; the tab count, -1 when the strip has fewer tabs.
    [[nodiscard]] virtual int FillTestTabs(ITestTabStrip& strip, int firstIndex) const = 0;
    [[nodiscard]] virtual CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip,
                                                     int firstIndex) const = 0;
    // The shown segments of every loaded test, in the document's order.
    [[nodiscard]] virtual int GetSegmentCount() const = 0;
    // None outside 0..count-1.
    [[nodiscard]] virtual CTLXTratto* GetSegment(int index) const = 0;
    // No hint; nothing without a measure or a segment.
    virtual void SetChannelColorForSegment(IMisura* measure, CTLXTratto* segment, COLORREF colour,
                                           IFinestra* window) = 0;
    // Every view but the sender receives the hint before this returns.
    virtual void SendViewHint(IDocumentView* sender, ViewHint hint, const HintPayload& payload) = 0;
    // None when the application has no profile.
    [[nodiscard]] virtual IProfile* GetProfile() const = 0;
    // False without an open sensors database.
    [[nodiscard]] virtual bool IsSensorCodeInDatabase(std::int32_t sensorCode) const = 0;
};
