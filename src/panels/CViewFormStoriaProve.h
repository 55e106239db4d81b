#pragma once
// The form of the main frame's "Test laps" bar: one tab per loaded test and, under the tabs, the
// range slider of the selected test (the plain one while snap is on, the snapping one while it
// is off). It keeps each loaded test's two range records, attaches itself to the document by
// polling the host, hears the document's hints like an analysis view and turns the sliders'
// lap popup commands into document calls. It owns its children and the records; host,
// document and profile are not owned.
//
// Thread: the user-interface thread.

#include "app/core/IDocumentView.h"
#include "panels/SRangeSelection.h"
#include "platform/gdi/WindowMessages.h"

#include <QWidget>

#include <map>
#include <memory>

class CTabCtrl;
class CTLX;
class CXTLXRangeSlider;
class CXTLXRangeSliderSnapOn;
class IPanelDocument;
class IPanelHost;
class IProfile;

class CViewFormStoriaProve : public QWidget, public IDocumentView {
    Q_OBJECT
public:
    static constexpr int kTestsTabId = 1509;
    static constexpr int kPlainSliderId = 2039;
    static constexpr int kSnapSliderId = 2040;
    // Timer 1 polls the host for the document.
    static constexpr UINT kAttachTimer = 1;
    static constexpr UINT kAttachMs = 100;

    // The two range records of one loaded test.
    struct SProve {
        SRangeSelection plain;
        SRangeSelection snapping;
    };

    explicit CViewFormStoriaProve(IPanelHost& host, QWidget* parent = nullptr);
    ~CViewFormStoriaProve() override;

    // The sliders, timer 1 and the first layout; once.
    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    [[nodiscard]] DocumentPanel GetPanel() const override { return DocumentPanel::TestHistory; }

    // The document opened or closed: the panel leaves the document's views, forgets it and its
    // tests, and timer 1 polls again.
    void ResetForDocument();
    void LayoutChildren();
    // The plain slider while snap is on, the snapping one while it is off.
    void ShowSlider();
    // Records dropped for the tests no longer loaded, made for the new ones.
    void SyncTestRecords();
    // Both sliders on the selected test's records (reset first when asked), or detached.
    void ShowSelectedTest(bool reset);

    // --- State, for tests ---------------------------------------------------------------------
    [[nodiscard]] IPanelDocument* GetDocument() const { return m_document; }
    [[nodiscard]] CTLX* GetSelectedTest() const;
    // The test's records, none when it has none.
    [[nodiscard]] SProve* GetRecord(CTLX* test) const;
    [[nodiscard]] int GetRememberedLap() const { return m_lapIndex; }
    [[nodiscard]] int GetRememberedSegmentId() const { return m_segmentId; }
    [[nodiscard]] CXTLXRangeSlider* GetPlainSlider() const;
    [[nodiscard]] CXTLXRangeSlider* GetSnapSlider() const;
    [[nodiscard]] CTabCtrl* GetTabs() const { return m_tabs; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTimer(UINT id);
    void TryAttach();
    void LeaveDocument();
    bool OnCommand(unsigned id);
    LRESULT OnLapRightClick(WPARAM lapIndex, LPARAM segmentId);
    void OnTestsChanged();
    void RefreshBoth(bool dropCaches);

    IPanelHost& m_host;
    IProfile* m_profile;
    CTabCtrl* m_tabs = nullptr;
    CXTLXRangeSlider* m_plain = nullptr;
    CXTLXRangeSliderSnapOn* m_snapping = nullptr;
    std::map<CTLX*, std::unique_ptr<SProve>> m_records;
    int m_lapIndex = -1;
    int m_segmentId = -1;
    IPanelDocument* m_document = nullptr;
    // The document whose views the panel joined.
    IPanelDocument* m_joined = nullptr;
    bool m_initialised = false;
};
