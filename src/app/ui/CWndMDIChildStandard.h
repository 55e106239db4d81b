#pragma once
// The frame of every analysis view in the MDI area: made for a layout window type, it takes
// its tile slice of the area or its stored position, stores the position back, and when it
// closes tells the profile, leaves its kind's list and detaches its view from the document.
// Owned by the MDI area.

#include "app/core/IDocumentView.h"
#include "app/ui/CStringheToolTip.h"
#include "platform/Rect.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <string>
#include <vector>

class CCreateContext;
class CDocument;
class IFinestra;
class IProfile;
class QMdiArea;

class CWndMDIChildStandard : public QMdiSubWindow, public CStringheToolTip, public IAnalysisFrame {
    Q_OBJECT
public:
    static constexpr unsigned kStyle = 0x40CF0000;

    // The space the main frame's docked bars take: the vertical bars' widths and the
    // horizontal bars' heights (toolbars included), with the main window's client rectangle.
    struct SDockedSpace {
        CRect client;
        int verticalBarsWidth = 0;
        int horizontalBarsHeight = 0;
    };

    // Neither is owned; both outlive the frame.
    CWndMDIChildStandard(IProfile* profile, CDocument* document);
    ~CWndMDIChildStandard() override;

    // Takes the current layout's window of the type with the tile (index, count), makes the
    // context's view and joins the MDI area. False, nothing joined, without a view class, a
    // view or a layout window.
    [[nodiscard]] bool LoadFrame(QMdiArea* mdi, int layoutWindowType, CCreateContext& context,
                                 int tileIndex, int tileCount, const SDockedSpace& docked);

    // IAnalysisFrame.
    void Close() override { close(); }
    void Activate() override;
    void Restore() override { showNormal(); }
    [[nodiscard]] bool IsActive() const override;
    [[nodiscard]] bool IsTrackMapFrame() const override { return false; }
    [[nodiscard]] IFinestra* GetLayoutWindow() const override { return m_window; }
    [[nodiscard]] std::string GetTitle() const override;
    void SetTitle(const std::string& title) override;
    void SetBigIcon(int iconId) override;
    void SetFrameList(std::vector<IAnalysisFrame*>* list) override { m_frameList = list; }
    void ShowWithInitialUpdate() override;

    [[nodiscard]] int GetBigIconId() const { return m_iconId; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StorePosition();
    // The close's work, once: the position, the profile, the kind's list and the document.
    void Leave();

    IFinestra* m_window = nullptr;
    IProfile* m_profile;
    std::vector<IAnalysisFrame*>* m_frameList = nullptr;
    CDocument* m_document;
    QPointer<QMdiArea> m_mdi;
    int m_iconId = 0;
    bool m_left = false;
    bool m_placed = false;
};
