// Where dialogs open when their code places them nowhere: over an owner on the screen, else in
// the middle of the primary screen's work area; a position the code chose stays.

#include "platform/ui/CDialog.h"
#include "platform/ui/CRuntimeDlg.h"
#include "platform/ui/WindowStyles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

enum class Owner { None, Hidden, Minimised, Shown };
// A hidden or minimised owner counts as no owner: those cases expect ScreenCentre, and a shown
// owner gives OverOwner.
enum class Opens { ScreenCentre, OverOwner, WhereMoved };
enum class Kind { Dialog, RuntimeDialog, CentredRuntimeDialog };

constexpr QPoint kMovedTo{10, 20};

// Both centres within two pixels: the frame's border is split on both sides.
::testing::AssertionResult Near(const QPoint& actual, const QPoint& expected) {
    // The limit applies to each axis by itself: an offset of (1, -2) passes, while (3, 0) fails.
    const QPoint off = actual - expected;
    if (std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x() << ", " << actual.y() << ") instead of (" << expected.x() << ", "
           << expected.y() << ")";
}

// The caller owns the dialog, which is already on its way to the screen when it is returned.
// moveFirst acts on Kind::Dialog only; the run-time kinds ignore it.
std::unique_ptr<QDialog> ShowDialog(Kind kind, QWidget* owner, bool moveFirst) {
    if (kind == Kind::Dialog) {
        auto dialog = std::make_unique<CDialog>(100, owner);
        dialog->resize(160, 90);
        // The move has to come before show(), since the case is about a position that exists when
        // the dialog first opens.
        if (moveFirst) {
            dialog->move(kMovedTo);
        }
        dialog->show();
        return dialog;
    }
    auto dialog = std::make_unique<CRuntimeDlg>();
    (void)dialog->AddItem("DEFPUSHBUTTON", "", "OK", 0, 10, 10, 50, 14, IDOK);
    const UINT centred = kind == Kind::CentredRuntimeDialog ? DS_CENTER : 0;
    // WS_VISIBLE makes the dialog appear, as there is no show() call on this path. EXPECT is used
    // because gtest's ASSERT macros return without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(dialog->CreateRuntime("Placed", WS_POPUP | WS_VISIBLE | WS_CAPTION | centred, 0,
                                      CRect(), owner));
    return dialog;
}

} // namespace

TEST(DialogPlacement, OwnerlessDialogsOpenInTheMiddleOfTheScreen) {
    struct SCase {
        const char* name;
        Kind kind;
        Owner owner;
        bool moveFirst;
        Opens opens;
    };
    // The rows with DS_CENTER expect the same places as the run-time rows without it: the style
    // does not pull a dialog away from a shown owner.
    const SCase cases[] = {
        {"no owner", Kind::Dialog, Owner::None, false, Opens::ScreenCentre},
        {"hidden owner", Kind::Dialog, Owner::Hidden, false, Opens::ScreenCentre},
        {"minimised owner", Kind::Dialog, Owner::Minimised, false, Opens::ScreenCentre},
        {"shown owner", Kind::Dialog, Owner::Shown, false, Opens::OverOwner},
        {"moved by its code", Kind::Dialog, Owner::None, true, Opens::WhereMoved},
        {"moved by its code over a hidden owner", Kind::Dialog, Owner::Hidden, true,
         Opens::WhereMoved},
        {"run-time, no owner", Kind::RuntimeDialog, Owner::None, false, Opens::ScreenCentre},
        {"run-time, hidden owner", Kind::RuntimeDialog, Owner::Hidden, false, Opens::ScreenCentre},
        {"run-time, shown owner", Kind::RuntimeDialog, Owner::Shown, false, Opens::OverOwner},
        {"run-time centred, no owner", Kind::CentredRuntimeDialog, Owner::None, false,
         Opens::ScreenCentre},
        {"run-time centred, hidden owner", Kind::CentredRuntimeDialog, Owner::Hidden, false,
         Opens::ScreenCentre},
        {"run-time centred, shown owner", Kind::CentredRuntimeDialog, Owner::Shown, false,
         Opens::OverOwner},
    };
    // The available geometry leaves out space reserved by panels or a taskbar, so its centre can
    // differ from that of the full screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        // Away from the screen's middle, so that the two places differ.
        owner.setGeometry(40, 30, 400, 300);
        if (c.owner == Owner::Shown || c.owner == Owner::Minimised) {
            owner.show();
        }
        if (c.owner == Owner::Minimised) {
            owner.showMinimized();
        }
        QApplication::processEvents();
        // Guards the test itself: the owner's centre is (239, 179), and on a 480 by 360 screen
        // that would also be the middle, so the two expected places could not be told apart.
        ASSERT_FALSE(Near(owner.geometry().center(), available.center()));

        // Declared after the owner and so destroyed before it; a QWidget deletes the children it
        // still has, and the unique_ptr would then delete the dialog a second time.
        const std::unique_ptr<QDialog> dialog =
            ShowDialog(c.kind, c.owner == Owner::None ? nullptr : &owner, c.moveFirst);
        QApplication::processEvents();
        ASSERT_TRUE(dialog->isVisible());
        switch (c.opens) {
        case Opens::ScreenCentre:
            // The frame's centre is compared, not the client area's, because the title bar would
            // shift the latter downwards.
            EXPECT_TRUE(Near(dialog->frameGeometry().center(), available.center()));
            break;
        case Opens::OverOwner:
            EXPECT_TRUE(Near(dialog->frameGeometry().center(), owner.frameGeometry().center()));
            break;
        case Opens::WhereMoved:
            // pos() of a window includes its frame, as does move(), so this comparison needs no
            // tolerance.
            EXPECT_EQ(dialog->pos(), kMovedTo);
            break;
        }
        dialog->close();
    }
}
