#pragma once
// The MDI child an analysis view opens in for a benchmark: it knows its layout window, as the
// program's analysis frames do, and always counts as the active one.

#include "app/core/IDocumentView.h"

#include <QMdiSubWindow>

class IFinestra;

namespace benchsupport {

class CBenchFrame : public QMdiSubWindow, public IAnalysisFrame {
public:
    explicit CBenchFrame(IFinestra* window);
    void Close() override;
    void Activate() override {}
    void Restore() override {}
    [[nodiscard]] bool IsActive() const override { return true; }
    [[nodiscard]] bool IsTrackMapFrame() const override { return false; }
    [[nodiscard]] IFinestra* GetLayoutWindow() const override { return m_window; }

private:
    IFinestra* m_window;
};

} // namespace benchsupport
