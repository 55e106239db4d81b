// The progress window on Qt, rendered offscreen: its texts and bar as the user sees them, the
// window shown and hidden by the calls in their order, painted again while work blocks the
// event loop, and safe once its main window is gone.

#include "platform/ui/QtProgressWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <memory>

namespace {

using platform::ProgressTextField;

// Runs several rounds because handling one event can post others, such as the layout and paint
// requests that follow a show.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // Grows only for paint events sent to the object this filter is installed on; paints of its
    // child widgets are not counted.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // Returning false passes the event on, so the watched widget still paints itself.
        return false;
    }
};

// Sum of the differences of the three channels, from 0 for equal colours to 765 for black against
// white; alpha is ignored.
int ColourDistance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The share of the bar's middle row painted in the highlight colour.
double FilledShare(QWidget& window) {
    auto* bar = window.findChild<QProgressBar*>("progressBar");
    const QImage image = window.grab().toImage();
    // The geometry is relative to the bar's parent, so it fits the grabbed image only while the
    // bar is a direct child of the window.
    const QRect r = bar->geometry();
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    int filled = 0;
    for (int x = r.left(); x <= r.right(); ++x) {
        // The tolerance lets slightly shaded pixels count as filled. With 50 matching columns in a
        // bar 200 wide the result is 0.25.
        if (ColourDistance(image.pixelColor(x, r.center().y()), highlight) < 90) {
            ++filled;
        }
    }
    return static_cast<double>(filled) / r.width();
}

// True when the label's area holds pixels of the text colour.
bool ShowsText(QWidget& window, const char* field) {
    auto* label = window.findChild<QLabel*>(field);
    const QImage image = window.grab().toImage();
    const QRect r = label->geometry();
    const QColor text = label->palette().color(QPalette::WindowText);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (ColourDistance(image.pixelColor(x, y), text) < 60) {
                return true;
            }
        }
    }
    return false;
}

class QtProgress : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<QWidget>();
        main->resize(800, 600);
        main->show();
        Settle();
    }
    // Held by pointer so that a test can destroy the main window while a progress window still
    // refers to it.
    std::unique_ptr<QWidget> main;
};

TEST_F(QtProgress, NoneWithoutAMainWindow) {
    EXPECT_EQ(platform::StartProgressWindow(nullptr), nullptr);
}

TEST_F(QtProgress, ShowsItsTextsAndTheBarAtTheFractionDone) {
    std::unique_ptr<platform::IProgressWindow> progress = platform::StartProgressWindow(main.get());
    ASSERT_NE(progress, nullptr);
    QWidget* window = static_cast<platform::QtProgressWindow&>(*progress).Widget();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), main.get());

    progress->ProgressSetText("", ProgressTextField::Caption);
    progress->ProgressSetText("Processing GPS data", ProgressTextField::Title);
    progress->ProgressSetText("", ProgressTextField::Detail);
    progress->ProgressSetText("Operation in progress...", ProgressTextField::Status);
    // Hide leaves the window usable, so the ProgressShow that follows brings it up; ProgressHide
    // further down ends it for good.
    progress->Hide(0);
    EXPECT_FALSE(window->isVisible());
    progress->ProgressShow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(main->frameGeometry().contains(window->geometry().center()));

    EXPECT_EQ(window->findChild<QLabel*>("1951")->text(), "Processing GPS data");
    EXPECT_EQ(window->findChild<QLabel*>("1955")->text(), "Operation in progress...");
    EXPECT_TRUE(ShowsText(*window, "1951"));
    EXPECT_TRUE(ShowsText(*window, "1955"));
    // The blank label also proves that ShowsText can return false, which gives the two checks
    // before it their meaning.
    EXPECT_FALSE(ShowsText(*window, "1950"));

    PaintCounter counter;
    // Installed after the window is up, so only paints caused by Repaint are counted. No events
    // are processed in between: the paint has to happen inside the call itself.
    window->installEventFilter(&counter);
    progress->Repaint(0.25);
    EXPECT_GT(counter.paints, 0) << "painted while the caller's work blocks the loop";
    const double quarter = FilledShare(*window);
    progress->Repaint(0.75);
    const double threeQuarters = FilledShare(*window);
    // The margin leaves room for the bar's frame and rounding: 0.17 to 0.33 passes here, 0.67 to
    // 0.83 below.
    EXPECT_NEAR(quarter, 0.25, 0.08);
    EXPECT_NEAR(threeQuarters, 0.75, 0.08);

    progress->ProgressHide(0);
    EXPECT_FALSE(window->isVisible());
    progress->ProgressShow();
    progress->ProgressSetText("late", ProgressTextField::Title);
    EXPECT_FALSE(window->isVisible()) << "an ended window stays hidden";
    EXPECT_EQ(window->findChild<QLabel*>("1951")->text(), "Processing GPS data");
}

TEST_F(QtProgress, EndsWithItsOwnerAndItsMainWindow) {
    {
        std::unique_ptr<platform::IProgressWindow> progress =
            platform::StartProgressWindow(main.get());
        progress->ProgressShow();
    }
    // Leaving the scope destroys the progress object, which must take its widget out of the main
    // window's children.
    EXPECT_TRUE(main->findChildren<QWidget*>("progressWindow").isEmpty());

    std::unique_ptr<platform::IProgressWindow> progress = platform::StartProgressWindow(main.get());
    progress->ProgressShow();
    // Deleting the main window deletes its child widget too, while the progress object lives on.
    // Widget() must then give null, and the calls below must get by without a widget.
    main.reset();
    EXPECT_EQ(static_cast<platform::QtProgressWindow&>(*progress).Widget(), nullptr);
    progress->ProgressSetText("after", ProgressTextField::Title);
    progress->Repaint(0.5);
    progress->Hide(0);
    progress->ProgressHide(0);
}

} // namespace
