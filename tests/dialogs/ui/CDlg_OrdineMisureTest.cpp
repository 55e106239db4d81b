// The channel-order dialog driven by its buttons offscreen; the orders read back from the
// profile and the hints recorded by the document's fake.

#include "dialogs/ui/CDlg_OrdineMisure.h"

#include "ChannelDialogFixture.h"

#include "profile/ILayout.h"

#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

using Dlg = CDlg_OrdineMisure;

namespace {

// Holds one dialog at a time over the document, profile and windows it inherits. Tests read the
// order in three places: Listed from the rows, Order from the dialog's own measures and Names from
// the profile.
class ChannelOrderTest : public dialogtest::ChannelDialogFixture {
protected:
    // The measures are made before the windows open, an order the other tests here keep as well.
    // The order of creation is the order the dialog first lists.
    void MakeFive() {
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            Measure(name);
        }
        OpenWindows();
    }
    // The dialog is shown without DoModal, so the test body can go on clicking. Opening again
    // builds the new dialog first and then destroys the previous one.
    Dlg& Open(IFinestra* window) {
        dialog = std::make_unique<Dlg>(doc, profile, window, nullptr);
        Show(*dialog);
        return *dialog;
    }
    // Controls carry their id in decimal as object name. The result is null when no child has both
    // that name and the type W, and the helpers below use it unchecked.
    template <typename W = QWidget> [[nodiscard]] W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    [[nodiscard]] QListWidget& List() const { return *Item<QListWidget>(Dlg::kChannelList); }
    [[nodiscard]] std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (int r = 0; r < List().count(); ++r) {
            names.push_back(List().item(r)->text().toStdString());
        }
        return names;
    }
    void Select(int row) {
        List().setCurrentRow(row);
        dialogtest::Settle();
    }
    void ClickId(int id) { Click(Item<QAbstractButton>(id)); }
    [[nodiscard]] bool Enabled(int id) const { return Item(id)->isEnabled(); }
    [[nodiscard]] std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const IMisura* m : dialog->GetOrder()) {
            names.push_back(m->GetName());
        }
        return names;
    }

    // As a member of the derived class it is destroyed before the inherited document and profile
    // it was built with.
    std::unique_ptr<Dlg> dialog;
};

} // namespace

TEST_F(ChannelOrderTest, MovesFollowTheSelectedItemAndItsPosition) {
    MakeFive();
    Open(graph);
    EXPECT_EQ(dialog->GetDialogId(), 453);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // On opening no row is selected, so no move is possible, and nothing has been moved, so there
    // is nothing to apply.
    for (const int id : {Dlg::kMoveTop, Dlg::kMoveUp, Dlg::kMoveDown, Dlg::kMoveBottom, Dlg::kApply,
                         static_cast<int>(IDOK)}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // Row 4 is the last of five, so the item can go to the top but is already at the bottom.
    Select(4);
    EXPECT_TRUE(Enabled(Dlg::kMoveTop));
    EXPECT_FALSE(Enabled(Dlg::kMoveBottom));

    // The selection travels with the item: E goes from row 4 to row 0, and the next click moves E
    // again.
    ClickId(Dlg::kMoveTop);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"E", "A", "B", "C", "D"}));
    EXPECT_EQ(Order(), Listed());
    EXPECT_EQ(List().currentRow(), 0);
    EXPECT_FALSE(Enabled(Dlg::kMoveUp));
    EXPECT_FALSE(Enabled(Dlg::kMoveTop));
    EXPECT_TRUE(Enabled(Dlg::kMoveDown));
    EXPECT_TRUE(Enabled(Dlg::kApply));
    EXPECT_TRUE(Enabled(IDOK));

    struct Step {
        int button;
        int row;
        std::vector<std::string> order;
    };
    // Each step builds on the one before, starting from E, A, B, C, D with E selected: down puts
    // it in row 1, bottom in row 4, up in row 3. The last order differs from the profile's, so an
    // early write would show.
    const Step steps[] = {
        {Dlg::kMoveDown, 1, {"A", "E", "B", "C", "D"}},
        {Dlg::kMoveBottom, 4, {"A", "B", "C", "D", "E"}},
        {Dlg::kMoveUp, 3, {"A", "B", "C", "E", "D"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        ClickId(s.button);
        EXPECT_EQ(Listed(), s.order);
        EXPECT_EQ(Order(), s.order);
        EXPECT_EQ(List().currentRow(), s.row);
    }
    // Nothing reaches the profile before Apply.
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(ChannelOrderTest, ApplyOrdersTheWindowOrEveryWindowOfTheLayoutAndStoresTheScope) {
    struct Case {
        const char* name;
        int storedScope;
        int clicked;
        std::vector<std::string> gpsOrder;
    };
    const std::vector<std::string> moved{"E", "A", "B", "C", "D"};
    const std::vector<std::string> before{"A", "B", "C", "D", "E"};
    const Case cases[] = {
        {"current view only", 0, Dlg::kCurrentView, before},
        {"all views", 1, Dlg::kAllViews, moved},
    };
    MakeFive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is shared by both passes, and the first leaves the graph window reordered,
        // so both windows go back to A to E.
        for (IFinestra* w : {gps, graph}) {
            std::vector<IMisura*> measures;
            for (const char* name : {"A", "B", "C", "D", "E"}) {
                measures.push_back(profile.FindMeasure(name));
            }
            profile.ApplyMeasureOrder(w, measures);
        }
        // Drops the hint of the previous pass, so that the check below sees only what this Apply
        // sends.
        doc.hints.clear();
        profile.SetRadioChannelsOrderApplyView(c.storedScope);
        Open(graph);
        // A stored 1 means the current view and 0 means all views. Each case stores the scope
        // opposite to the one it clicks, so the radio button really changes and the value read
        // back flips, from 0 to 1 and from 1 to 0.
        const int stored = c.storedScope == 1 ? Dlg::kCurrentView : Dlg::kAllViews;
        EXPECT_TRUE(Item<QAbstractButton>(stored)->isChecked());
        Select(4);
        ClickId(Dlg::kMoveTop);
        ClickId(c.clicked);
        ClickId(Dlg::kApply);
        EXPECT_EQ(Names(graph), moved);
        EXPECT_EQ(Names(gps), c.gpsOrder);
        EXPECT_EQ(profile.GetRadioChannelsOrderApplyView(), c.clicked == Dlg::kCurrentView ? 1 : 0);
        // One hint is sent per Apply, even when both windows were reordered.
        EXPECT_EQ(doc.hints, std::vector<ViewHint>{ViewHint::SegmentColoursChanged});
        EXPECT_FALSE(Enabled(Dlg::kApply));
        EXPECT_FALSE(Enabled(IDOK));
    }
}

TEST_F(ChannelOrderTest, ApplyAndExitAppliesAndExitDoesNot) {
    MakeFive();
    Open(graph);
    Select(0);
    ClickId(Dlg::kMoveBottom);
    ClickId(IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(doc.hints.empty());

    // The second dialog must start from A to E again. Had the cancelled move reached the profile,
    // moving row 0 to the bottom would give C, D, E, A, B instead.
    Open(graph);
    Select(0);
    ClickId(Dlg::kMoveBottom);
    ClickId(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"B", "C", "D", "E", "A"}));
}

TEST_F(ChannelOrderTest, OnlyExactSpeedAndTheExcludedFunctionsAreLeftOut) {
    // The name is compared with its case, so "Speed" is left out and "speed" stays. Lat and Lon,
    // made with 95 and 97, drop out too, and the rest keep their order.
    Measure("Speed");
    Measure("speed");
    Measure("Lat", 95);
    Measure("Lon", 97);
    Measure("Rpm");
    OpenWindows();
    Open(graph);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"speed", "Rpm"}));
}

TEST_F(ChannelOrderTest, AWindowWithNothingToOrderOpensNoDialog) {
    Measure("Speed");
    Measure("Lat", 95);
    OpenWindows();
    // Built directly because Open would show it. No callback is needed to end the dialog: with
    // every measure left out, DoModal returns by itself before the dialog is initialised.
    dialog = std::make_unique<Dlg>(doc, profile, graph, nullptr);
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsInitialised());
}
