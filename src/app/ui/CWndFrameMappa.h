#pragma once
// The track map's own window: a top-level tool window that stays on top, placed from its layout
// window against the screen's work area and kept on screen. When it closes it stores its
// position, leaves the list of track-map frames and tells the profile. Deletes itself on close.

#include "app/core/IDocumentView.h"
#include "platform/Rect.h"

#include <QWidget>

#include <string>
#include <vector>

class CCreateContext;
class CDocument;
class IFinestra;
class IProfile;

class CWndFrameMappa : public QWidget, public IAnalysisFrame {
    Q_OBJECT
public:
    static constexpr unsigned kExtendedStyle = 0x80; // a tool window
    static constexpr int kResourceId = 241;

    // Neither is owned; both outlive the frame. owner keeps the window with the program's.
    CWndFrameMappa(IProfile* profile, CDocument* document, QWidget* owner);
    ~CWndFrameMappa() override;

    // Takes the current layout's window of the type and makes the context's view; false, with
    // nothing shown, without a view class, a view or a layout window. workArea is the screen's
    // available area (the primary screen's when empty).
    [[nodiscard]] bool LoadFrame(int layoutWindowType, CCreateContext& context,
                                 const CRect& workArea = {});

    void Close() override { close(); }
    void Activate() override;
    void Restore() override { showNormal(); }
    [[nodiscard]] bool IsActive() const override { return isActiveWindow(); }
    [[nodiscard]] bool IsTrackMapFrame() const override { return true; }
    [[nodiscard]] IFinestra* GetLayoutWindow() const override { return m_window; }
    [[nodiscard]] std::string GetTitle() const override;
    void SetTitle(const std::string& title) override;
    void SetFrameList(std::vector<IAnalysisFrame*>* list) override { m_frameList = list; }
    void ShowWithInitialUpdate() override;

    [[nodiscard]] const CRect& GetWorkArea() const { return m_workArea; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A key the view leaves: the main window's accelerators work here too, as in its own
    // windows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Leave();

    IProfile* m_profile;
    CDocument* m_document;
    IFinestra* m_window = nullptr;
    std::vector<IAnalysisFrame*>* m_frameList = nullptr;
    QWidget* m_view = nullptr;
    CRect m_workArea;
    bool m_left = false;
};
