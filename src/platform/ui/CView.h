#pragma once
// The framework's view as a widget: the scroll view the program's views derive from, without
// scroll bars (the views make their scroll sizes the client size). It is a command target the
// command route asks (WM_COMMAND messages that reach it, a popup menu's choice, travel its route);
// it paints through a device context that OnPrepareDC maps before OnDraw; it hears the document
// through OnInitialUpdate and OnUpdate and its frame's activation through OnActivateView (in an
// MDI area the old view's deactivation comes before the new view's activation); the wheel
// reaches OnMouseWheel in whole notches. Printing runs the framework's loop over the printing
// hooks: OnPreparePrinting (which asks the print dialog through DoPreparePrinting), then for
// each page OnPrepareDC and OnPrint; the print preview shows the pages in Qt's preview dialog.
// The document's interface of a view belongs to the application: a view adapts to it there.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CommandRouting.h"
#include "platform/ui/MouseWheel.h"
#include "platform/ui/PrintInfo.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class CCreateContext;
class CDC;
class CDocument;
class QDialog;
class QMdiArea;
class QPrinter;

class CView : public QWidget, public platform::CCmdTarget {
    Q_OBJECT
public:
    // The framework's failure texts.
    static constexpr const char* kCommandFailedText = "Command failed.";
    static constexpr const char* kPrintFailedText = "Failed to start print job.";
    // A printout to a file whose pages were drawn but could not be written; the message adds
    // the file and the reason.
    static constexpr const char* kPrintWriteFailedText = "The printout could not be written.";

    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    // The framework's creation: the view becomes a shown child of parent with the id (a frame's
    // view has AFX_IDW_PANE_FIRST) and the context's document, then OnCreate runs. False when
    // OnCreate refuses (-1); the view then stays hidden.
    bool Create(QWidget* parent, UINT id, CCreateContext* context);
    // The document of the creation context, none without one (not owned).
    [[nodiscard]] CDocument* GetDocument() const { return m_document; }

    // --- Sizes in a mapping mode ----------------------------------------------------------------
    // Sizes in logical units of the mode (MM_TEXT, MM_LOMETRIC, ...); a page or line size of 0
    // takes the default: a tenth of the total, and a tenth of that. No scroll bar appears, so
    // the scroll position stays at the origin.
    void SetScrollSizes(int mapMode, CSize total, CSize page = CSize(0, 0),
                        CSize line = CSize(0, 0));
    [[nodiscard]] int GetMapMode() const { return m_mapMode; }
    [[nodiscard]] CSize GetTotalSize() const { return m_total; }
    [[nodiscard]] CSize GetPageSize() const { return m_page; }
    [[nodiscard]] CSize GetLineSize() const { return m_line; }
    // The total size in the view's pixels.
    [[nodiscard]] CSize GetDeviceTotalSize() const;
    [[nodiscard]] CPoint GetScrollPosition() const { return CPoint(0, 0); }

    // --- Document and frame -------------------------------------------------------------------
    // Once, when the frame first shows the view: by default OnUpdate with ViewHint::Redraw and
    // nothing.
    virtual void OnInitialUpdate();
    // A change of the document: by default the whole view is drawn again.
    virtual void OnUpdate(CView* sender, LPARAM hint, const void* hintObject);
    // The frame's activation: activate is true for the view that becomes active (activateView),
    // false for the one that gives way (deactiveView); either may be none. By default the view
    // that becomes active takes the keyboard focus while its window is the active one.
    virtual void OnActivateView(bool activate, CView* activateView, CView* deactiveView);

    // --- Drawing ----------------------------------------------------------------------------------
    virtual void OnDraw(CDC* dc) = 0;
    // Maps the context before drawing and before each printed page: the view's mapping mode
    // with the origin at the scroll position (none on paper). With print information it ends
    // the job after page 1 while the maximum page is not known.
    virtual void OnPrepareDC(CDC* dc, PrintInfo* info = nullptr);

    // --- Printing ---------------------------------------------------------------------------------
    // Before the job: sets the pages and asks the print dialog (DoPreparePrinting); false ends
    // the job. By default DoPreparePrinting.
    virtual bool OnPreparePrinting(PrintInfo* info);
    // The print dialog through the UI services with the view's pages (none in a preview or a
    // direct job); on OK the chosen range goes into info and the printer is set up. False when
    // cancelled. The printer's device context comes after it, before OnBeginPrinting.
    bool DoPreparePrinting(PrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, PrintInfo* info);
    // One page; by default OnDraw.
    virtual void OnPrint(CDC* dc, PrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, PrintInfo* info);
    // A preview shows from now on (a caller counting open previews counts it here).
    virtual void OnBeginPrintPreview(PrintInfo* info);
    // That preview has closed: once for each OnBeginPrintPreview.
    virtual void OnEndPrintPreview(PrintInfo* info);

    // The Print command: the print dialog, then every chosen page on the chosen printer (a PDF
    // file when the system has no printer). A cancelled dialog prints nothing; a printer that
    // cannot start shows kPrintFailedText through the UI services.
    void OnFilePrint();
    // The Print Preview command: the pages in Qt's preview dialog, modeless, so that several
    // previews may be open. One that cannot start (the view refuses OnPreparePrinting) shows
    // kCommandFailedText through the UI services.
    void OnFilePrintPreview();
    // The job's loop without a dialog into a PDF file; false when the file cannot be written or
    // the view refused the job.
    [[nodiscard]] bool PrintToPdf(const std::string& path);
    // The preview dialogs of this view open now.
    [[nodiscard]] std::vector<QDialog*> GetOpenPrintPreviews() const;
    // Closes every open preview (each ends through OnEndPrintPreview). A view that counts its
    // previews closes them before it goes.
    void CloseOpenPrintPreviews();

protected:
    // After creation, with the creation context (may be null); -1 refuses.
    virtual int OnCreate(CCreateContext* context);
    // The client size changed (type SIZE_RESTORED).
    virtual void OnSize(UINT type, int cx, int cy);
    // The wheel in whole notches: delta a non-zero multiple of WHEEL_DELTA, flags the MK_ keys
    // and buttons, point on the screen. True when handled.
    virtual bool OnMouseWheel(UINT flags, short delta, CPoint point);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct SPreview;

    // Joins the activation of the MDI area the view's frame lives in, once it is in one.
    void WatchFrame();
    // The loop over the chosen pages on the context; false when a page could not start.
    bool RunPrintLoop(CDC& dc, PrintInfo& info);
    // The job after the print dialog: the context, the loop, the failure text.
    bool PrintJob(PrintInfo& info);
    // The job into a PDF file at path, written as every file of the program is: the pages
    // drawn into memory on the printer's page layout and resolution, then the file replaced
    // atomically; a failure names the file and the reason and leaves no partial file.
    bool PrintPdfFile(PrintInfo& info, const std::string& path);
    void PaintPreview(QPrinter& printer, PrintInfo& info);

    CDocument* m_document = nullptr;
    int m_mapMode = 0;
    CSize m_total;
    CSize m_page;
    CSize m_line;
    platform::CWheelNotches m_wheel;
    QPointer<QWidget> m_watchedFrame;
    std::vector<QPointer<QDialog>> m_previews;
};

// SIZE_RESTORED of the framework's OnSize.
inline constexpr UINT SIZE_RESTORED = 0;

namespace platform {

// The views of the area's frames hear their activation in order: the old view's deactivation,
// then the new view's activation. Views join by themselves; calling it again does nothing.
void WatchViewActivation(QMdiArea& area);

} // namespace platform
