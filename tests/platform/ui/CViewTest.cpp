// The framework view: creation, drawing through its prepared context, sizes in a mapping mode
// without scroll bars, the document hooks, commands on its route, the wheel in whole notches and
// the order of activation between the frames of an MDI area.

#include "platform/ui/CView.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void SettleViews() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

COLORREF PixelOf(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Draws one inch square in tenths of millimetres and records what it hears.
class CRecordingView : public CView {
public:
    explicit CRecordingView(std::string name, std::vector<std::string>* log = nullptr,
                            QWidget* parent = nullptr)
        : CView(parent), m_name(std::move(name)), m_log(log) {}

    void OnDraw(CDC* dc) override {
        // 254 tenths of a millimetre are one inch, y growing upwards from the top.
        dc->FillSolidRect(CRect(0, 0, 254, -254), RGB(0, 0, 255));
    }
    void OnUpdate(CView* sender, LPARAM hint, const void* hintObject) override {
        updates.push_back({sender, hint, hintObject});
        CView::OnUpdate(sender, hint, hintObject);
    }
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override {
        if (m_log != nullptr) {
            m_log->push_back(m_name + (activate ? " activated" : " deactivated"));
        }
        EXPECT_EQ(activate ? activateView : deactiveView, this);
        CView::OnActivateView(activate, activateView, deactiveView);
        // As a view whose activation handler ends with taking the focus, whichever way it is
        // told; bounded, so that a recursion fails the test instead of overflowing the stack.
        if (takesFocusWhenTold && (m_log == nullptr || m_log->size() < kMostHeard)) {
            setFocus();
        }
    }
    static constexpr std::size_t kMostHeard = 64;
    bool takesFocusWhenTold = false;

    struct SUpdate {
        CView* sender;
        LPARAM hint;
        const void* object;
    };
    std::vector<SUpdate> updates;
    std::vector<std::pair<int, CPoint>> wheel; // delta, screen point
    std::vector<UINT> wheelFlags;
    int createAnswer = 0;

protected:
    int OnCreate(CCreateContext* context) override {
        created = context;
        return createAnswer;
    }
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override {
        wheel.emplace_back(delta, point);
        wheelFlags.push_back(flags);
        return true;
    }

public:
    CCreateContext* created = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

TEST(CView, CreationTakesTheIdAndTheDocumentAndARefusalLeavesItHidden) {
    QWidget frame;
    CCreateContext context;
    context.m_pCurrentDoc = reinterpret_cast<CDocument*>(&frame); // only its address counts
    auto* view = new CRecordingView("view");
    ASSERT_TRUE(view->Create(&frame, AFX_IDW_PANE_FIRST, &context));
    EXPECT_EQ(view->parentWidget(), &frame);
    EXPECT_EQ(GetDlgCtrlID(view), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(view->GetDocument(), context.m_pCurrentDoc);
    EXPECT_EQ(view->created, &context);
    EXPECT_FALSE(view->isHidden());

    auto* refusing = new CRecordingView("refusing");
    refusing->createAnswer = -1;
    EXPECT_FALSE(refusing->Create(&frame, 7, nullptr));
    EXPECT_TRUE(refusing->isHidden());
    EXPECT_EQ(refusing->GetDocument(), nullptr);
}

TEST(CView, DrawsThroughTheContextItsMappingModePrepares) {
    QWidget window;
    auto* view = new CRecordingView("view", nullptr, &window);
    view->setGeometry(0, 0, 200, 150);
    window.resize(200, 150);
    window.show();
    SettleViews();
    // Tenths of millimetres, as big as the client (no scroll bars appear).
    const CSize client(static_cast<int>(200 * 254 / 96), static_cast<int>(150 * 254 / 96));
    view->SetScrollSizes(MM_LOMETRIC, client);
    EXPECT_EQ(view->GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(view->GetTotalSize(), client);
    EXPECT_EQ(view->GetPageSize(), CSize(client.cx / 10, client.cy / 10));
    EXPECT_EQ(view->GetLineSize(), CSize(client.cx / 100, client.cy / 100));
    const CSize device = view->GetDeviceTotalSize();
    EXPECT_NEAR(device.cx, 200, 1);
    EXPECT_NEAR(device.cy, 150, 1);
    for (const QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        EXPECT_FALSE(bar->isVisible());
    }

    const QImage shot = view->grab().toImage();
    // One inch is 96 pixels on this display: the square ends before pixel 96.
    EXPECT_EQ(PixelOf(shot, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(shot, 94, 94), RGB(0, 0, 255));
    EXPECT_NE(PixelOf(shot, 97, 50), RGB(0, 0, 255));
    EXPECT_NE(PixelOf(shot, 50, 97), RGB(0, 0, 255));

    // Without scroll sizes the view draws in pixels, y down: the square lies above the window.
    CRecordingView pixels("pixels");
    pixels.resize(300, 300);
    const QImage plain = pixels.grab().toImage();
    EXPECT_NE(PixelOf(plain, 0, 0), RGB(0, 0, 255));
    EXPECT_NE(PixelOf(plain, 100, 100), RGB(0, 0, 255));
}

TEST(CView, TheInitialUpdateIsAnUpdateWithoutHintAndAnUpdateRedrawsTheView) {
    CRecordingView view("view");
    view.OnInitialUpdate();
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].sender, nullptr);
    EXPECT_EQ(view.updates[0].hint, 0);
    EXPECT_EQ(view.updates[0].object, nullptr);
    const int payload = 15;
    view.OnUpdate(&view, 15, &payload);
    ASSERT_EQ(view.updates.size(), 2u);
    EXPECT_EQ(view.updates[1].sender, &view);
    EXPECT_EQ(view.updates[1].object, &payload);
}

TEST(CView, TheWheelArrivesInWholeNotchesAndASidewaysSwipeNotAtAll) {
    CRecordingView view("view");
    view.resize(100, 100);
    const auto wheel = [&view](QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(10, 20);
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(QPoint(0, 60)));
    EXPECT_TRUE(view.wheel.empty()); // half a notch waits
    EXPECT_TRUE(wheel(QPoint(0, 60)));
    ASSERT_EQ(view.wheel.size(), 1u);
    EXPECT_EQ(view.wheel[0].first, 120);
    const QPoint screen = view.mapToGlobal(QPoint(10, 20));
    EXPECT_EQ(view.wheel[0].second, CPoint(screen.x(), screen.y()));

    EXPECT_FALSE(wheel(QPoint(120, 0)));
    EXPECT_EQ(view.wheel.size(), 1u);

    EXPECT_TRUE(wheel(QPoint(0, -240), Qt::ControlModifier));
    ASSERT_EQ(view.wheel.size(), 2u);
    EXPECT_EQ(view.wheel[1].first, -240);
    EXPECT_EQ(view.wheelFlags[1], MK_CONTROL);
}

TEST(CView, APopupChoiceReachesTheViewsCommandRouteAfterTheMenuClosed) {
    CRecordingView view("view");
    std::vector<int> ran;
    view.AddCommand(33283, [&] { ran.push_back(33283); });
    CPopupMenu menu({{33283, "Settings"}, kMenuSeparator, {57607, "Print"}});
    ASSERT_TRUE(menu.SetDefaultItem(33283));
    {
        CPopupMenu::ScopedAnswerHook hook(
            [](const CPopupMenu& shown) { return shown.GetDefaultItem(); });
        EXPECT_TRUE(menu.TrackPopupMenuToOwner(CPoint(0, 0), &view));
    }
    EXPECT_TRUE(ran.empty());
    SettleViews();
    EXPECT_EQ(ran, (std::vector<int>{33283}));
    // A control's notification other than a click is not a command.
    SendMessage(&view, WM_COMMAND, MAKEWPARAM(33283, EN_CHANGE), 0);
    EXPECT_EQ(ran, (std::vector<int>{33283}));
}

// Frames of an MDI area, each with its view made as the framework makes it: a child of the
// frame, given to the frame, and the frame added to the area.
class CViewActivationTest : public ::testing::Test {
protected:
    void SetUp() override {
        mainWindow.setCentralWidget(area);
        mainWindow.resize(800, 600);
        mainWindow.show();
        SettleViews();
    }
    QMdiSubWindow* AddFrame(const std::string& name, bool takesFocusWhenTold = false) {
        auto* frame = new QMdiSubWindow;
        auto* view = new CRecordingView(name, &log, frame);
        view->takesFocusWhenTold = takesFocusWhenTold;
        frame->setWidget(view);
        area->addSubWindow(frame);
        frame->show();
        SettleViews();
        return frame;
    }

    // Before the windows: their views still report while the windows are destroyed.
    std::vector<std::string> log;
    QMainWindow mainWindow;
    QMdiArea* area = new QMdiArea;
};

TEST_F(CViewActivationTest, TheOldViewsDeactivationComesBeforeTheNewViewsActivation) {
    QMdiSubWindow* first = AddFrame("first");
    QMdiSubWindow* second = AddFrame("second");
    log.clear();
    struct SStep {
        QMdiSubWindow* frame;
        std::vector<std::string> heard;
    };
    const SStep steps[] = {
        {first, {"second deactivated", "first activated"}},
        {second, {"first deactivated", "second activated"}},
        {second, {}}, // already active: nothing
        {first, {"second deactivated", "first activated"}},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.frame == first ? "first" : "second");
        log.clear();
        area->setActiveSubWindow(step.frame);
        SettleViews();
        EXPECT_EQ(log, step.heard);
    }

    // Closing the active frame: its view gives way, then the other one is active again.
    log.clear();
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->close();
    SettleViews();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "first deactivated");
    EXPECT_EQ(log.back(), "second activated");
}

TEST_F(CViewActivationTest, FocusTakenWhileTheViewsAreToldStartsNoActivationOfItsOwn) {
    // A view that takes the focus while it gives way pulls its frame back inside the signal;
    // the other view's focus then pulls the other frame back, and so on. Each activation is
    // heard once, and the frame asked for stays active with its view focused.
    struct SCase {
        const char* name;
        bool firstTakesFocus;
        bool secondTakesFocus;
    };
    const SCase cases[] = {
        {"the view giving way takes the focus", true, false},
        {"the view becoming active takes it again", false, true},
        {"both take it", true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMdiSubWindow* first = AddFrame("first", c.firstTakesFocus);
        QMdiSubWindow* second = AddFrame("second", c.secondTakesFocus);
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
        for (QMdiSubWindow* frame : {first, second, first}) {
            QMdiSubWindow* other = frame == first ? second : first;
            const std::string name = frame == first ? "first" : "second";
            const std::string otherName = frame == first ? "second" : "first";
            SCOPED_TRACE(name);
            log.clear();
            area->setActiveSubWindow(frame);
            SettleViews();
            EXPECT_EQ(log,
                      (std::vector<std::string>{otherName + " deactivated", name + " activated"}));
            EXPECT_EQ(area->activeSubWindow(), frame);
            EXPECT_EQ(QApplication::focusWidget(), frame->widget());
            EXPECT_NE(area->activeSubWindow(), other);
        }
        for (QMdiSubWindow* frame : {first, second}) {
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->close();
        }
        SettleViews();
    }
}

} // namespace
