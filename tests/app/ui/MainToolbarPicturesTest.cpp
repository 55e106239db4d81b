// The main toolbar as the user sees it: a picture on every button of every set, 16 pixels and 32
// on screens of double density, the command's text as its tooltip, the text itself on a button
// whose command has no picture, and the logo shown at the right of the top bar beside them.

#include "AnalyzerAppFixture.h"

#include "app/core/CommandIds.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CStringheToolTip.h"
#include "app/ui/MainMenus.h"
#include "app/ui/ViewToolbars.h"
#include "controls/CLogo.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/SystemLook.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using testsupport::AnalyzerAppTest;

std::set<unsigned> CommandsOfEverySet() {
    std::set<unsigned> ids;
    for (const app::ViewToolbar set : app::kViewToolbars) {
        for (const unsigned id : app::ToolbarSet(set)) {
            if (id != app::kSeparator) {
                ids.insert(id);
            }
        }
    }
    return ids;
}

// How many pixels the drawing covers, partly covered ones by their share.
double Coverage(const QImage& image) {
    double covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            covered += qAlpha(image.pixel(x, y)) / 255.0;
        }
    }
    return covered;
}

// Where the picture stands at 1:1 in the shot: every opaque pixel of it in its own colour.
std::optional<QPoint> FindPicture(const QImage& shot, const QImage& picture) {
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
               std::abs(qBlue(a) - qBlue(b)) <= 2;
    };
    for (int oy = 0; oy + picture.height() <= shot.height(); ++oy) {
        for (int ox = 0; ox + picture.width() <= shot.width(); ++ox) {
            bool all = true;
            for (int y = 0; all && y < picture.height(); ++y) {
                for (int x = 0; all && x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    all = qAlpha(p) != 255 || near(p, shot.pixel(ox + x, oy + y));
                }
            }
            if (all) {
                return QPoint(ox, oy);
            }
        }
    }
    return std::nullopt;
}

QImage Shot(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QToolButton* ButtonOf(QToolBar* toolBar, unsigned id) {
    for (QAction* action : toolBar->actions()) {
        if (platform::CommandIdOf(action) == id) {
            return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        }
    }
    return nullptr;
}

// The text the tooltip of a command shows: its tooltip's, else its menu text without the "&".
QString ExpectedTooltip(const QAction* action) {
    const CStringheToolTip::STooltip* tip =
        CStringheToolTip::FindTooltip(platform::CommandIdOf(action));
    if (tip != nullptr) {
        return QString::fromUtf8(tip->text);
    }
    return QString(action->text()).remove(QLatin1Char('&'));
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

} // namespace

TEST(MainToolbarPictures, EveryCommandOfEverySetHasItsPictureAtBothDensities) {
    for (const unsigned id : CommandsOfEverySet()) {
        SCOPED_TRACE(id);
        const QIcon icon = platform::LoadToolbarPicture(id);
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        const QImage small = icon.pixmap(QSize(16, 16), 1.0).toImage();
        const QImage dense = icon.pixmap(QSize(16, 16), 2.0).toImage();
        EXPECT_EQ(small.size(), QSize(16, 16));
        EXPECT_EQ(dense.size(), QSize(32, 32));
        // Something drawn on a transparent ground, the same drawing at both densities.
        const double drawn = Coverage(small);
        EXPECT_GT(drawn, 16);
        EXPECT_LT(drawn, 16 * 16 - 16);
        EXPECT_NEAR(Coverage(dense) / 4.0, drawn, drawn * 0.15);
        EXPECT_TRUE(qAlpha(small.pixel(0, 0)) == 0 || qAlpha(small.pixel(15, 15)) == 0 ||
                    qAlpha(small.pixel(15, 0)) == 0 || qAlpha(small.pixel(0, 15)) == 0);
    }
    EXPECT_TRUE(platform::LoadToolbarPicture(cmd::kExit).isNull());
}

TEST(MainToolbarPictures, CommandsTellTheirPicturesApart) {
    // Zoom in and out of the graphs and of the 3D view share theirs; the others are their own.
    std::set<QByteArray> seen;
    for (const unsigned id : CommandsOfEverySet()) {
        if (id == cmd::kGps3DZoomIn || id == cmd::kGps3DZoomOut) {
            continue;
        }
        const QImage image = platform::LoadToolbarPicture(id).pixmap(QSize(16, 16), 1.0).toImage();
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                               static_cast<int>(image.sizeInBytes()));
        SCOPED_TRACE(id);
        EXPECT_TRUE(seen.insert(bytes).second);
    }
}

TEST_F(AnalyzerAppTest, MainToolbarShowsPicturesWithTheTextsAsTooltips) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    frame.showNormal();
    frame.resize(1280, 800);
    Settle();
    QToolBar* toolBar = frame.GetMainToolBar();
    EXPECT_EQ(toolBar->iconSize(), QSize(16, 16));
    int matched = 0;
    for (QAction* action : toolBar->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const unsigned id = platform::CommandIdOf(action);
        SCOPED_TRACE(id);
        QToolButton* button = ButtonOf(toolBar, id);
        ASSERT_NE(button, nullptr);
        // A picture's width, not a text's: "Load test" alone would need three times as much.
        EXPECT_LE(button->width(), 30);
        EXPECT_EQ(action->toolTip(), ExpectedTooltip(action));
        EXPECT_FALSE(action->isIconVisibleInMenu());
        const QIcon::Mode mode = button->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QImage picture = action->icon().pixmap(QSize(16, 16), 1.0, mode).toImage();
        const QImage shot = Shot(button);
        const std::optional<QPoint> at = FindPicture(shot, picture);
        ASSERT_TRUE(at.has_value());
        // In the middle of its button.
        EXPECT_NEAR(at->x() + 8, shot.width() / 2, 2);
        EXPECT_NEAR(at->y() + 8, shot.height() / 2, 2);
        ++matched;
    }
    EXPECT_EQ(matched, 21);

    // The tooltip a hovering user sees.
    QToolButton* load = ButtonOf(toolBar, cmd::kLoadTest);
    ASSERT_NE(load, nullptr);
    QHelpEvent help(QEvent::ToolTip, load->rect().center(),
                    load->mapToGlobal(load->rect().center()));
    QApplication::sendEvent(load, &help);
    EXPECT_EQ(QToolTip::text(), "Open a test");
    QToolTip::hideText();
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, ACommandWithoutPictureKeepsItsTextOnTheToolbar) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    frame.showNormal();
    frame.resize(1280, 800);
    QToolBar* toolBar = frame.GetMainToolBar();
    app::LoadToolbarSet(toolBar, {cmd::kLoadTest, cmd::kExit}, frame.GetRouter());
    Settle();
    QToolButton* exit = ButtonOf(toolBar, cmd::kExit);
    QToolButton* load = ButtonOf(toolBar, cmd::kLoadTest);
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(exit->icon().isNull());
    EXPECT_EQ(exit->text(), "Exit");
    EXPECT_GE(exit->width(), exit->fontMetrics().horizontalAdvance(QStringLiteral("Exit")));
    EXPECT_GT(exit->width(), load->width());
    // The text is drawn: dark pixels over the middle of the button, where a picture would be.
    const QImage shot = Shot(exit);
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            dark += qGray(shot.pixel(x, y)) < 110 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 10);
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, LogoShowsAtTheRightOfThePictureToolbarAt1280Pixels) {
    QImage red(CXMDIFrameWnd::kLogoWidth, CXMDIFrameWnd::kLogoHeight, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(folder.File("VEKLogo.jpg")), "JPG"));
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    frame.showNormal();
    frame.resize(1280, 800);
    Settle();
    QToolBar* toolBar = frame.GetMainToolBar();
    CLogo* logo = frame.GetLogo();
    ASSERT_NE(logo, nullptr);
    for (const app::ViewToolbar set : app::kViewToolbars) {
        SCOPED_TRACE(static_cast<int>(set));
        frame.SetViewToolbar(set, true);
        Settle();
        ASSERT_TRUE(logo->isVisible());
        EXPECT_EQ(logo->geometry().right(), frame.width() - 1 - GetSystemMetrics(SM_CXEDGE));
        // Clear of the last button, in the toolbar's row.
        const QWidget* last = toolBar->widgetForAction(toolBar->actions().back());
        ASSERT_NE(last, nullptr);
        const QRect button(last->mapTo(&frame, QPoint(0, 0)), last->size());
        EXPECT_LT(button.right(), logo->geometry().left());
        EXPECT_LT(logo->geometry().top(), button.bottom());
        const QColor middle = frame.grab().toImage().pixelColor(logo->geometry().center());
        EXPECT_GT(middle.red(), 200);
        EXPECT_LT(middle.green(), 60);
    }
    // Where the buttons reach under it, it gives way.
    frame.SetViewToolbarTimeDist(true);
    frame.resize(CMainFrame::kMinimumWidth, 600);
    Settle();
    EXPECT_FALSE(logo->isVisible());
    (void)application->ExitInstance();
}
