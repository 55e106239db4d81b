/*
 * Drives the colour chooser with synthetic mouse events and checks its stored colours, its painted
 * rows and the message it sends after an edit. The Chooser fixture shows a page whose placeholder
 * label has been replaced by a three-row chooser; a test first sets the answer of the faked colour
 * dialog, then presses and releases inside a row. The fake logs the colour each dialog starts
 * with, and Page logs each report, so one edit can be followed from the click to the message. The
 * last two tests build their own widgets, for a chooser that has an owner but no parent and for
 * one with no rows.
 */
#include "controls/CWndChooseColor.h"

#include "platform/ui/WindowRelations.h"
#include "support/FakeUiServices.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A settings page with a static placeholder (id 1500) in its layout, recording the colour
// messages it receives.
class Page : public QWidget {
public:
    Page() {
        auto* layout = new QVBoxLayout(this);
        auto* placeholder = new QLabel(this);
        placeholder->setObjectName("1500");
        placeholder->setMinimumSize(90, 60);
        layout->addWidget(placeholder);
        // The handler captures this and appends to received, so it relies on the page staying at
        // one address for as long as messages can arrive.
        SetMessageHandler(this, CWndChooseColor::ColourChangedMessage(),
                          [this](const CWindowMessageEvent& m) -> LRESULT {
                              // wParam carries the address of the colour array and lParam the
                              // control id; the same colours also travel as a vector payload.
                              const auto* all = reinterpret_cast<const COLORREF*>(m.wParam);
                              const auto* copy = m.Payload<std::vector<COLORREF>>();
                              // EXPECT rather than ASSERT, because ASSERT returns without a value
                              // and this lambda has to return an LRESULT.
                              EXPECT_NE(copy, nullptr);
                              // Exactly three colours are read through the raw pointer, so this
                              // page suits only choosers with at least three rows. They are
                              // copied, which keeps received independent of the sender's array.
                              received.push_back({std::vector<COLORREF>(all, all + 3),
                                                  static_cast<int>(m.lParam)});
                              return 0;
                          });
    }
    struct Message {
        std::vector<COLORREF> colours;
        int id;
    };
    std::vector<Message> received;
};

class Chooser : public ::testing::Test {
protected:
    void SetUp() override {
        // Created without a parent; the subclass call below puts it under m_page, whose destructor
        // then deletes it, so the fixture never does.
        m_chooser = new CWndChooseColor(3);
        ASSERT_TRUE(m_chooser->SubclassAndSetColours(1500, m_colours, &m_page));
        m_page.resize(120, 110);
        m_page.show();
        // The row rectangles follow from the widget's height, so the layout has to be settled
        // before a test asks for them or aims the mouse.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
        QApplication::processEvents();
    }
    void Mouse(QEvent::Type type, CPoint p) {
        const QPoint at(p.x, p.y);
        // Qt reports the buttons still held after the event: on a release the left button is the
        // cause, but none is down any more.
        QMouseEvent event(type, QPointF(at), QPointF(m_chooser->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_chooser, &event);
    }
    CPoint Middle(unsigned row) { return m_chooser->GetRowRect(row).CenterPoint(); }
    // Whether the row shows any pixel of the colour (the label's dots) away from its edges.
    bool RowShows(const QImage& image, unsigned row, COLORREF colour) {
        CRect r = m_chooser->GetRowRect(row);
        // Three pixels are cut from each side so that a border or a neighbouring row cannot supply
        // the match.
        r.DeflateRect(3, 3);
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (image.pixelColor(x, y) == Colour(colour)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Declared before m_page, so the fake services exist before any widget does and outlive them
    // all.
    testsupport::FakeUiServices m_ui;
    COLORREF m_colours[3] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(20, 40, 200)};
    Page m_page;
    CWndChooseColor* m_chooser = nullptr;
};

TEST_F(Chooser, RowsWithoutLabelsShowDotsInTheInverseColour) {
    EXPECT_EQ(m_chooser->parentWidget(), &m_page);
    EXPECT_EQ(GetDlgItem(&m_page, 1500), m_chooser);
    // The placeholder's minimum height was 60, and the chooser that took its place must not be
    // smaller.
    EXPECT_GE(m_chooser->height(), 60);
    const QImage image = m_chooser->grab().toImage();
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_chooser->GetLabel(i), "...");
        // Each channel is inverted and the mask clears the unused high byte: red RGB(255, 0, 0)
        // gives RGB(0, 255, 255).
        EXPECT_EQ(m_chooser->GetLabelColour(i), (~m_colours[i]) & 0xFFFFFFu);
        const CRect r = m_chooser->GetRowRect(i);
        // A point near the top left corner lies clear of the dots in the middle, so it shows the
        // row's own colour.
        EXPECT_EQ(image.pixelColor(r.left + 5, r.top + 4), Colour(m_colours[i]));
        EXPECT_TRUE(RowShows(image, i, m_chooser->GetLabelColour(i)));
    }
    // Equal rows over the whole height, by integer arithmetic.
    const int h = m_chooser->height();
    // The bottom is twice the rounded row height, not two thirds of the whole: with a height of 92
    // it is 30 + 30 = 60, where 2 * 92 / 3 would give 61.
    EXPECT_EQ(m_chooser->GetRowRect(1), CRect(0, h / 3, m_chooser->width(), h / 3 + h / 3));
    // A row owns its top edge, so y = h / 3 is already row 1, while a point above the widget gives
    // -1.
    EXPECT_EQ(m_chooser->RowFromPoint(CPoint(5, h / 3)), 1);
    EXPECT_EQ(m_chooser->RowFromPoint(CPoint(5, -1)), -1);
}

TEST_F(Chooser, ChosenColourIsStoredAndReported) {
    m_ui.colourAnswer = RGB(1, 2, 3);
    // Read before the edit, because the label colour is expected to stay as it was and not to
    // follow the new colour, whose inverse would be RGB(254, 253, 252).
    const COLORREF oldInverse = m_chooser->GetLabelColour(1);
    Mouse(QEvent::MouseButtonPress, Middle(1));
    EXPECT_EQ(m_chooser->GetPressedRow(), 1);
    Mouse(QEvent::MouseButtonRelease, Middle(1));
    ASSERT_EQ(m_ui.colourInitials.size(), 1u);
    // The dialog starts from the row's colour before the edit.
    EXPECT_EQ(m_ui.colourInitials[0], RGB(0, 128, 0));
    EXPECT_EQ(m_chooser->GetColour(1), RGB(1, 2, 3));
    EXPECT_EQ(m_chooser->GetLabelColour(1), oldInverse);
    EXPECT_EQ(m_chooser->GetPressedRow(), -1);
    ASSERT_EQ(m_page.received.size(), 1u);
    EXPECT_EQ(m_page.received[0].id, 1500);
    // The report holds all three colours, with only the edited row changed.
    EXPECT_EQ(m_page.received[0].colours,
              (std::vector<COLORREF>{RGB(255, 0, 0), RGB(1, 2, 3), RGB(20, 40, 200)}));

    // A double click edits too; a cancelled dialog changes nothing and tells nobody.
    m_ui.colourAnswer.reset();
    Mouse(QEvent::MouseButtonDblClick, Middle(2));
    // The count rises to two, which shows that the dialog did open; the unchanged colour and
    // message count then come from the cancel, not from a missed click.
    EXPECT_EQ(m_ui.colourInitials.size(), 2u);
    EXPECT_EQ(m_chooser->GetColour(2), RGB(20, 40, 200));
    EXPECT_EQ(m_page.received.size(), 1u);
}

TEST_F(Chooser, ReleaseOnAnotherRowOrOutsideEditsNothing) {
    m_ui.colourAnswer = RGB(9, 9, 9);
    Mouse(QEvent::MouseButtonPress, Middle(0));
    Mouse(QEvent::MouseButtonRelease, Middle(2));
    Mouse(QEvent::MouseButtonPress, Middle(0));
    // The page is only 110 high, so y = 500 is below every row. The same point is used for the
    // double click, which needs no earlier press.
    Mouse(QEvent::MouseButtonRelease, CPoint(5, 500));
    Mouse(QEvent::MouseButtonDblClick, CPoint(5, 500));
    EXPECT_TRUE(m_ui.colourInitials.empty());
    EXPECT_EQ(m_chooser->GetPressedRow(), -1);
    EXPECT_TRUE(m_page.received.empty());
}

TEST_F(Chooser, GivenLabelsAndColoursAndSetters) {
    const QString labels[3] = {"Low", "Mid", "High"};
    const COLORREF labelColours[3] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)};
    // Supplying label colours and texts replaces the defaults, the inverse colours and the dots.
    m_chooser->SetColours(1500, m_colours, labelColours, labels);
    EXPECT_EQ(m_chooser->GetLabel(2), "High");
    EXPECT_EQ(m_chooser->GetLabelColour(2), RGB(255, 255, 255));
    m_chooser->SetColour(RGB(7, 7, 7), 0);
    EXPECT_EQ(m_chooser->GetColour(0), RGB(7, 7, 7));
    // Row 3 is one past the end: setting it is ignored, and reading it below gives 0.
    m_chooser->SetColour(RGB(7, 7, 7), 3);
    EXPECT_EQ(m_chooser->GetColour(3), 0u);
    const QImage image = m_chooser->grab().toImage();
    const CRect r = m_chooser->GetRowRect(0);
    EXPECT_EQ(image.pixelColor(r.left + 5, r.top + 4), QColor(7, 7, 7));
}

TEST(ChooserOwner, WithoutParentTheOwnerHears) {
    testsupport::FakeUiServices ui;
    ui.colourAnswer = RGB(4, 5, 6);
    Page page;
    // Declared after the page, so the chooser is destroyed first and its owner is still alive at
    // that point.
    CWndChooseColor chooser(3);
    const COLORREF colours[3] = {1, 2, 3};
    chooser.SetColours(77, colours);
    platform::SetOwnerWindow(&chooser, &page);
    // EditColour opens the dialog directly, without a mouse. The report then goes to the owner
    // with id 77, the one given to SetColours.
    chooser.EditColour(2);
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].id, 77);
    EXPECT_EQ(page.received[0].colours, (std::vector<COLORREF>{1, 2, RGB(4, 5, 6)}));
}

TEST(ChooserEmpty, NoRowsPaintNothingAndEditNothing) {
    testsupport::FakeUiServices ui;
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    // An unusual background colour, so that anything the chooser paints over it would show in the
    // grabbed image.
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    page.setPalette(palette);
    page.resize(60, 60);
    auto* chooser = new CWndChooseColor(0, &page);
    chooser->setGeometry(0, 0, 60, 60);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // A null array is accepted here because there are no rows to read colours for.
    chooser->SetColours(7, nullptr);
    const QImage image = page.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 30), QColor(1, 2, 3));
    EXPECT_EQ(chooser->RowFromPoint(CPoint(30, 30)), -1);
    chooser->EditColour(0);
    EXPECT_TRUE(ui.colourInitials.empty());
    // The page has no control with id 1234 to replace, so the call reports failure.
    EXPECT_FALSE(chooser->SubclassAndSetColours(1234, nullptr, &page));
}

} // namespace
