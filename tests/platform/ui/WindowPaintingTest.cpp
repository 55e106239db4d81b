// Window contexts: paint contexts draw through the window's surface, contexts taken outside
// painting show their drawing at the next paint without the window painting itself again.

#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/QtSystemLook.h"
#include "platform/ui/WindowFont.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace {

// Shows real widgets, draws on them through paint contexts and through contexts taken outside
// painting, then reads single pixels back from the screen. Most checks pair a pixel colour with
// the view's paint count, which tells a drawing that was merely shown from one the window
// repainted. Drawing and invalidating take effect through the event loop, so Settle has to run
// before a pixel or a count is read. The last test turns to the system colours, which follow the
// application palette.
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A window that paints itself green through a paint context and counts its paints.
class CGreenView : public QWidget {
public:
    CGreenView() {
        resize(60, 40);
        setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    int paints = 0;
    // A copy taken during the paint, because the paint context is gone by the time a test looks.
    LOGFONT fontAtPaint;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        CPaintDC dc(this, event);
        dc.GetCurrentFont()->GetLogFont(&fontAtPaint);
        // Filling the whole client area means that a repaint by the window wipes out whatever
        // another context drew.
        dc.FillSolidRect(CRect(0, 0, width(), height()), kGreen);
    }
};

void Settle() {
    // Handling one event can post others, such as a paint after a show, so several passes are
    // made.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// What the window shows on its screen.
COLORREF Shown(QWidget& w, int x, int y) {
    // Read from the screen, because rendering the widget into an image would call paintEvent and
    // raise the paint count.
    const QImage image = w.screen()->grabWindow(w.winId()).toImage();
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

} // namespace

TEST(WindowPainting, AGetDCDrawingAppearsAfterTheNextPaint) {
    CGreenView view;
    view.show();
    Settle();
    ASSERT_EQ(view.paints, 1);
    EXPECT_EQ(Shown(view, 15, 15), kGreen);
    {
        CClientDC dc(&view);
        // The right and bottom edges are exclusive: pixels 10 to 19 turn red, so (15, 15) is
        // inside and (5, 5) keeps the green.
        dc.FillSolidRect(CRect(10, 10, 20, 20), kRed);
    }
    Settle();
    EXPECT_EQ(Shown(view, 15, 15), kRed);
    EXPECT_EQ(Shown(view, 5, 5), kGreen);
    EXPECT_EQ(view.paints, 1); // shown without painting the window again

    // Once invalidated, the window's own painting covers it again.
    Invalidate(&view);
    Settle();
    EXPECT_EQ(view.paints, 2);
    EXPECT_EQ(Shown(view, 15, 15), kGreen);
}

TEST(WindowPainting, XorDrawnTwiceThroughGetDCRestoresTheWindow) {
    CGreenView view;
    view.show();
    Settle();
    CDC* dc = GetDC(&view);
    ASSERT_NE(dc, nullptr);
    CPen pen(PS_SOLID, 2, RGB(255, 255, 255));
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    dc->MoveTo(5, 20);
    dc->LineTo(50, 20);
    EXPECT_EQ(ReleaseDC(&view, dc), 1);
    // The first release ended the context, so the same pointer is no longer known and the answer
    // is 0.
    EXPECT_EQ(ReleaseDC(&view, dc), 0);
    Settle();
    // Per channel with the green (0, 128, 0): 0 xor 255 = 255, 128 xor 255 = 127, 0 xor 255 = 255.
    EXPECT_EQ(Shown(view, 25, 20), RGB(255, 127, 255)); // white xor green
    dc = GetDC(&view);
    // The new context gets the pen and the drawing mode again; the same line with the same xor
    // then cancels the first one.
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    dc->MoveTo(5, 20);
    dc->LineTo(50, 20);
    ReleaseDC(&view, dc);
    Settle();
    EXPECT_EQ(Shown(view, 25, 20), kGreen);
    EXPECT_EQ(view.paints, 1);
    EXPECT_EQ(GetDC(nullptr), nullptr);
}

TEST(WindowPainting, AContextOutlivingItsWindowDrawsNothing) {
    auto view = std::make_unique<CGreenView>();
    view->show();
    Settle();
    CDC* dc = GetDC(view.get());
    // The window goes first. The context loses its handle and refuses to draw, but it must still
    // be released, here with no window to name.
    view.reset();
    EXPECT_EQ(dc->GetSafeHdc(), nullptr);
    EXPECT_FALSE(dc->LineTo(10, 10));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

TEST(WindowPainting, ContextsStartWithTheWindowsFont) {
    CGreenView view;
    LOGFONT lf;
    lf.lfHeight = -15;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfFaceName = "MS Gothic";
    CFont font;
    font.CreateFontIndirect(&lf);
    // Set before the window is shown, so that the first paint already finds it.
    platform::SetWindowFont(&view, &font);
    view.show();
    Settle();
    EXPECT_EQ(view.fontAtPaint.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(view.fontAtPaint.lfHeight, -15);
    CClientDC dc(&view);
    LOGFONT current;
    dc.GetCurrentFont()->GetLogFont(&current);
    EXPECT_EQ(current.lfFaceName, "MS Gothic");

    // Without a font of its own a window's contexts use its Qt font.
    CGreenView plain;
    CClientDC plainDc(&plain);
    plainDc.GetCurrentFont()->GetLogFont(&current);
    EXPECT_EQ(current.lfFaceName, plain.font().family().toStdString());
}

TEST(WindowPainting, InvalidatingWithoutEraseKeepsWhatThePaintLeavesAlone) {
    // A window that paints only a small square, in blue, over what was there.
    class CSquareView : public QWidget {
    protected:
        void paintEvent(QPaintEvent* event) override {
            CPaintDC dc(this, event);
            // Only pixels 0 to 4 are painted, so (15, 15) shows whatever the invalidation left
            // there.
            dc.FillSolidRect(CRect(0, 0, 5, 5), RGB(0, 0, 255));
        }
    } view;
    view.resize(30, 30);
    view.setAutoFillBackground(false);
    QPalette p = view.palette();
    // White is the colour an erase leaves behind, distinct from both the red and the blue.
    p.setColor(QPalette::Window, QColor(255, 255, 255));
    view.setPalette(p);
    view.show();
    Settle();
    {
        CClientDC dc(&view);
        dc.FillSolidRect(CRect(10, 10, 20, 20), kRed);
    }
    Settle();
    // A null rectangle stands for the whole window.
    InvalidateRect(&view, nullptr, false);
    Settle();
    EXPECT_EQ(Shown(view, 15, 15), kRed); // not erased
    InvalidateRect(&view, nullptr, true);
    Settle();
    EXPECT_EQ(Shown(view, 15, 15), RGB(255, 255, 255));
    // The erase comes before the paint, so the blue square is there again on the white.
    EXPECT_EQ(Shown(view, 2, 2), RGB(0, 0, 255));
}

TEST(QtSystemLook, FollowsTheApplicationPaletteAndAnnouncesChanges) {
    // The palette belongs to the whole application, so it is put back for the tests that follow.
    const QPalette saved = QApplication::palette();
    platform::InstallQtSystemLook();
    const QColor button = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(button.red(), button.green(), button.blue()));
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    int notices = 0;
    const int id = platform::SubscribeSystemLookChanged([&] { ++notices; });
    QPalette changed = saved;
    changed.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    Settle();
    // One palette change may bring more than one notice, so the exact number is left open.
    EXPECT_GE(notices, 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    // The callback holds a reference to the local notices, so it must be gone before the function
    // ends, and before the palette changes again.
    platform::UnsubscribeSystemLookChanged(id);
    QApplication::setPalette(saved);
    // With no look set, the button face falls back to a fixed 212, 208, 200.
    platform::SetSystemLook(nullptr);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
}
