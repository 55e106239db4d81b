#pragma once
// The track-map view (window kind 7, in the map's own floating frame): the document's map in the
// layout's colours with its start arrow, the corner numbers when the window is large, and one
// cross per shown lap at its cursor, drawn NOT-XOR so that it follows the cursor without a
// repaint. A click on the map puts every lap's cursor there; the navigation keys move it; the
// context menu creates, modifies or prints the map. Everything is in 0.1 mm (MM_LOMETRIC, y up).
// The view has no tests tabs and no settings: the base's tab strip and Settings button stay
// hidden.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "platform/Rect.h"
#include "trackmap/STrackMapData.h"
#include "trackmap/draw/CDisegnaMappaMFC.h"

#include <QImage>

#include <memory>
#include <vector>

class CImageDC;
struct CRuntimeClass;
struct SMenuEntry;

class CView_Mappa : public CViewBase, public CDisegnaMappaMFC {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_Mappa";
    static constexpr int kContextMenuId = 241;
    static constexpr const char* kMenuTable = "MAPPAVW_MENU";
    static constexpr float kMarginFraction = 0.1F;
    static constexpr int kPenWidth = 4;
    static constexpr int kCrossPenWidth = 4;
    static constexpr COLORREF kCrossColour = 0x202020;

    // profile: the application's (not owned; may be none).
    explicit CView_Mappa(IProfile* profile, QWidget* parent = nullptr);
    ~CView_Mappa() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();
    // The context menu's entries, in menu order, with their default texts.
    [[nodiscard]] static const std::vector<SMenuEntry>& MenuEntries();

    // Empties the list of crosses, draws the map into the drawing rectangle and, on screen, the
    // crosses.
    void OnDraw(CDC* dc) override;
    // The old crosses erased (drawn again), then one cross per distinct map point of the shown
    // segments' cursors; on a context prepared as for drawing.
    void DrawCursorCrosses(CDC& dc);

    // --- CViewBase: no tests tabs, no records, no settings ---------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override {}
    void LayoutChildren() override;
    void Recompute(int what) override;
    void OnSettings() override {}
    void ReopenWindow() override {}
    void ApplySettingsToTest(int code, SProve& record) override;

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    // One page: the map page header, the map in the framed body with its corner labels and
    // without crosses, the framed footer.
    void OnPrint(CDC* dc, PrintInfo* info) override;

    // --- What tests read -------------------------------------------------------------------------
    // In 0.1 mm, y up (top above bottom).
    [[nodiscard]] const CRect& GetDrawingRect() const { return m_drawRect; }
    [[nodiscard]] bool IsBigWindow() const { return m_bigWindow; }
    [[nodiscard]] const STrackMapData& GetFittedMap() const { return m_fitted; }
    // The map points at which crosses are drawn now.
    [[nodiscard]] const std::vector<int>& GetCrossIndexes() const { return m_crosses; }
    [[nodiscard]] int GetPaintCount() const { return m_paints; }
    [[nodiscard]] int GetCrossRunCount() const { return m_crossRuns; }
    [[nodiscard]] int GetInvalidationCount() const { return m_invalidations; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The map's frame is a window of its own, outside the MDI area whose activation the views
    // hear: its activation is the view's.
    bool event(QEvent* event) override;

private:
    void Invalidate();
    void AskToBeClosed();
    // A context of the view's resolution in the view's mapping, for conversions.
    [[nodiscard]] std::unique_ptr<CImageDC> MakeLogicalDC();
    // The cursor to the map point nearest the point (device pixels of the view).
    void MoveCursorTo(CPoint devicePoint);
    void ShowContextMenu(QPoint screenPoint);
    void DrawCross(CDC& dc, CPoint at) const;

    CRect m_drawRect;
    bool m_bigWindow = false;
    STrackMapData m_fitted;
    std::vector<int> m_crosses;
    QImage m_probe;
    int m_paints = 0;
    int m_crossRuns = 0;
    int m_invalidations = 0;
};
