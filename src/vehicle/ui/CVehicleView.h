#pragma once
// The base of the engine, G-G and carburation views: each shows one plot window under the tests
// tab strip and the Settings button, and answers the document's hints alike (recomputing, the
// plot invalidated on a cursor move, the plot's cursor shape, tests loaded and unloaded,
// settings applied, channel ids replaced), with the vehicle-analysis toolbar and wheel zoom.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"

#include <string>

class CVehiclePlotWindow;
class ILayout;
class IMisura;

class CVehicleView : public CViewBase {
    Q_OBJECT
public:
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;

    // Each page whose measure is old and whose test has a channel named like new takes new.
    virtual void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) = 0;

    // How often the plot window was invalidated for a cursor move.
    [[nodiscard]] int GetInvalidationCount() const { return m_invalidations; }

protected:
    CVehicleView(bool offersCompare, IProfile* profile, QWidget* parent);

    // The plot window under the view (a child of it).
    [[nodiscard]] virtual CVehiclePlotWindow* PlotWindow() const = 0;
    void InvalidatePlot();
    // Lays the tab strip and the Settings button across the top of the client; gives the rest.
    [[nodiscard]] CRect LayoutTabStrip();
    // A child window shown with its control id, before the first layout.
    void PlaceChild(QWidget* child, int id);
    // The profile's current layout and the frame's layout window taken again.
    void RefreshLayoutWindow();
    // The worksheet path the user chooses in the selected tab's test folder ("Export Power
    // Curve"); empty without a selected test, when cancelled or when none was given.
    [[nodiscard]] std::string AskWorksheetPath();
    // RefreshLayoutWindow, then the view's own settings of the layout window.
    virtual void RefreshSettingsObjects() = 0;
    void OnSize(UINT type, int cx, int cy) override;

    ILayout* m_currentLayout = nullptr; // the profile's (not owned)

private:
    int m_invalidations = 0;
};
