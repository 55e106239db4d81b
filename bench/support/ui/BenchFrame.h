#pragma once
// The MDI child an analysis view opens in for a benchmark: it knows its layout window, as the
// program's analysis frames do, and always counts as the active one.

#include "app/core/IDocumentView.h"

#include <QMdiSubWindow>

class CDocument;
class IFinestra;
class QMdiArea;
struct CRuntimeClass;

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

// A view of the run-time class made for the document in a new frame of the layout window, the
// frame added to the MDI area and shown with the area's main window. Ends the program (status 2)
// when the view refuses its creation, since nothing could be measured then.
[[nodiscard]] QWidget* OpenInBenchFrame(QMdiArea& mdi, IFinestra* window, CDocument* doc,
                                        const CRuntimeClass& runtime);

template <class View>
[[nodiscard]] View* OpenInBenchFrame(QMdiArea& mdi, IFinestra* window, CDocument* doc) {
    return dynamic_cast<View*>(OpenInBenchFrame(mdi, window, doc, *View::RuntimeClass()));
}

} // namespace benchsupport
