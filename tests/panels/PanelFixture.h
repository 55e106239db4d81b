#pragma once
// What the panels' tests share: a temporary program folder with the application's services
// and profile, the recording document with tests made on disk, a recording parent window, and
// the pixels a shown window has on screen.

#include "data/CTLX.h"
#include "support/TempProgramFolder.h"
#include "support/app/DocumentHarness.h"
#include "support/panels/PanelTests.h"
#include "support/panels/RecordingPanelDocument.h"
#include "support/panels/RecordingParentWindow.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace paneltest {

// Runs what is queued.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Shows the window and waits until it can take input.
inline void ShowWindow(QWidget& window) {
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    Settle();
}

// What a window shows, read from its top-level window's image, in its client coordinates.
inline COLORREF PixelOf(QWidget& w, int x, int y) {
    QWidget* top = w.window();
    const QImage image = top->screen()->grabWindow(top->winId()).toImage();
    const QPoint at = w.mapTo(top, QPoint(x, y));
    const QRgb p = image.pixel(at);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

class PanelFixture : public ::testing::Test {
protected:
    // A test of the given laps, written under DATA and appended to the document.
    CTLX* AddTest(const testsupport::SPanelTestSpec& spec) {
        const int id = m_nextId++;
        return doc.AddTest(testsupport::MakePanelTest(app, folder.Path() + "/DATA", id,
                                                      "t" + std::to_string(id) + ".tlx", spec));
    }
    IProfile& Profile() { return *app.GetProfile(); }

    testsupport::TempProgramFolder folder;
    testsupport::HarnessApp app{folder.Path()};
    testsupport::RecordingPanelDocument doc;

private:
    int m_nextId = 0;
};

} // namespace paneltest
