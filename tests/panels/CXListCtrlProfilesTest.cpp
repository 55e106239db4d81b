/*
 * Checks the list that offers a profile's other layouts, together with the document calls and
 * parent commands it gives rise to. The fixture puts the list into a parent window that logs
 * commands, and a test first prepares the layouts with MakeLayouts, then calls SetDocument to fill
 * the rows. Clicks are simulated at row centres, and the results are read back from the rows, from
 * doc.calls and doc.chosenLayout, or from the parent's log. Row numbers and layout numbers differ,
 * because the current layout is left out of the list.
 */
#include "panels/CXListCtrlProfiles.h"

#include "PanelFixture.h"
#include "app/core/CommandIds.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/CPopupMenu.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <string>
#include <vector>

namespace {

class ProfilesListTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        parent.resize(300, 300);
        list = new CXListCtrlProfiles(&Profile(), 0, &parent);
        list->setGeometry(0, 0, 260, 250);
        paneltest::ShowWindow(parent);
    }

    // The profile with layouts "L1" .. "Ln", the current one given by its number.
    std::vector<ILayout*> MakeLayouts(int count, int current) {
        std::vector<ILayout*> layouts;
        Profile().GetLayouts(layouts);
        // Layouts are added here but not removed, so a later call in the same test needs a count
        // at least as large as before. The size is read again after each creation, as it ends the
        // loop.
        while (static_cast<int>(layouts.size()) < count) {
            (void)Profile().CreateLayout(nullptr);
            Profile().GetLayouts(layouts);
        }
        for (int k = 0; k < count; ++k) {
            layouts[static_cast<std::size_t>(k)]->SetName("L" + std::to_string(k + 1));
        }
        // The current layout is counted from 1, so 2 means layouts[1]; 0 would index out of range.
        Profile().SetCurrentLayout(layouts[static_cast<std::size_t>(current - 1)]);
        return layouts;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            texts.push_back(list->GetItemText(row, 0).toStdString());
        }
        return texts;
    }
    CPoint RowPoint(int row) const { return listtest::CellCentre(*list, row, 0); }
    void Click(int row, Qt::MouseButton button = Qt::LeftButton) {
        listtest::Click(*list, RowPoint(row), {}, button);
        paneltest::Settle();
    }

    testsupport::RecordingParentWindow parent;
    CXListCtrlProfiles* list = nullptr;
};

TEST_F(ProfilesListTest, OtherLayoutsAreListedWithTheirKeysUpToTheEighth) {
    struct SCase {
        int count;
        int current;
        std::vector<std::string> texts;
    };
    // Keys are counted over the rows, not the layouts: with L2 current, L3 moves up to key 2. Ten
    // layouts leave nine rows, and the ninth, L10, gets no key. The smaller count comes first
    // because MakeLayouts can only grow the profile.
    const std::vector<SCase> cases{
        {3, 2, {"[Ctrl+1] L1", "[Ctrl+2] L3"}},
        {10,
         1,
         {"[Ctrl+1] L2", "[Ctrl+2] L3", "[Ctrl+3] L4", "[Ctrl+4] L5", "[Ctrl+5] L6", "[Ctrl+6] L7",
          "[Ctrl+7] L8", "[Ctrl+8] L9", "L10"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<ILayout*> layouts = MakeLayouts(c.count, c.current);
        list->SetDocument(&doc);
        EXPECT_EQ(Texts(), c.texts);
        // Two fills leave one column.
        list->Refill();
        EXPECT_EQ(list->GetColumnCount(), 1);
        EXPECT_EQ(list->GetColumnWidth(0), 230);
        // The user data of a row is its layout's pointer. Row 0 is layouts[1] when L1 is current
        // and therefore missing, otherwise layouts[0].
        EXPECT_EQ(list->GetItemUserData(0),
                  reinterpret_cast<DWORD_PTR>(layouts[c.current == 1 ? 1 : 0]));
    }
}

TEST_F(ProfilesListTest, ClicksChooseTheLayoutAndARefillClearsTheChoice) {
    const std::vector<ILayout*> layouts = MakeLayouts(3, 2);
    list->SetDocument(&doc);
    EXPECT_EQ(doc.calls, std::vector<std::string>{"SetChosenLayout none"});
    // With L2 current the rows are L1 and L3, so row 1 stands for layouts[2].
    Click(1);
    EXPECT_EQ(doc.chosenLayout, layouts[2]);
    list->Refill();
    EXPECT_EQ(doc.chosenLayout, nullptr);

    doc.calls.clear();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       listtest::ViewportPoint(*list, RowPoint(0)));
    paneltest::Settle();
    // CallsOf picks out the loading call, since the double click also changes the chosen layout.
    EXPECT_EQ(doc.CallsOf("LoadLayout"), std::vector<std::string>{"LoadLayout L1"});
    EXPECT_EQ(doc.chosenLayout, layouts[0]);

    // A layout that left the profile since the refill is not handed out.
    (void)Profile().RemoveLayout(layouts[0]);
    EXPECT_EQ(list->GetSelectedLayout(), nullptr);
    EXPECT_EQ(doc.chosenLayout, nullptr);
}

TEST_F(ProfilesListTest, RightClickOffersLoadRemoveAndRenameToTheParent) {
    MakeLayouts(3, 1);
    list->SetDocument(&doc);
    std::vector<SMenuItem> items;
    int shown = 0;
    // The hook answers the popup with the rename command, so no menu waits for a user. What it
    // captures is declared before it and so outlives it.
    const CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
        items = menu.GetItems();
        ++shown;
        return static_cast<int>(cmd::kRenameProfile);
    });
    // Nothing without a selection: the click below the rows selects none.
    listtest::Click(*list, CPoint(20, RowPoint(1).y + 60), {}, Qt::RightButton);
    paneltest::Settle();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(parent.Log().Commands().empty());

    // The right click also selects: row 1 becomes the chosen layout, checked at the end as
    // layouts[2] because L1 is current.
    Click(1, Qt::RightButton);
    ASSERT_EQ(shown, 1);
    const std::vector<SMenuItem> expected{
        {static_cast<int>(cmd::kLoadProfile), "Load Profile", false, true},
        {static_cast<int>(cmd::kRemoveProfile), "Remove Profile", false, false},
        {static_cast<int>(cmd::kRenameProfile), "Rename Profile", false, false},
    };
    EXPECT_EQ(items, expected);
    // The list does not rename anything itself here; the picked command reaches the parent.
    EXPECT_EQ(parent.Log().Commands(), std::vector<unsigned>{cmd::kRenameProfile});
    std::vector<ILayout*> layouts;
    Profile().GetLayouts(layouts);
    EXPECT_EQ(doc.chosenLayout, layouts[2]);
}

} // namespace
