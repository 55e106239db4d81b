// The program's registered message names: exact texts, one id each for the run.

#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// As the senders and the other programs of the maker spell them.
constexpr const char* kExpectedNames[] = {
    "WM_WNDCHOOSECOLOR_COLORCHANGED-{E450E4DA-DAA6-44a3-91A7-5C866AC1BAB8}",
    "WM_XLISTCTRLSIMPLE1_LBUTTONDOWN",
    "WM_XLISTCTRLSIMPLE2_LBUTTONDOWN",
    "WM_RCLICK_GIRO-{D25C5893-89DB-4a07-A596-02CA28ED868D}",
    "WM_RCLICK_GIROTRATTO-{D25C5893-89DB-4a07-A596-02CA28ED868D}",
    "WM_XLISTCTRL3D_CAMBIATO_COLORE-{FD9313C8-FAF7-46d3-9877-9AF2E5A647D0}",
    "WM_XLISTCTRL_CHECKBOX_CLICKED",
    "WM_XLISTCTRL_CLICK_SELECTED",
    "WM_XLISTCTRL_RBUTTONDOWN",
    "WM_XLISTCTRL_BTN_LBUTTONDOWN",
    "WM_XBUTTON_CLICCATO-{BB644504-0241-4ba6-B82A-949C1C292A66}",
    "ALTRA_ISTANZA-{75E82CA0-002E-47bb-BAAB-EFC2373EC66D}",
    "ALTRA_ISTANZA-{71884BB4-E2BC-496d-83FD-46DE3457D8D6}",
    "ALTRA_ISTANZA-{A445FBF2-6DDA-601B-8219-DEDEF173416C}",
    "ALTRA_ISTANZA-{345acff4-5110-34E5AB5DE-778923BBCEA1}",
    "ALTRA_ISTANZA-{89E5F7F2-4CFE-4056-8CBD-88F4BC5B30D9}",
    "WM_ON_LOGO_CLICK-{63D1FB51-0AF0-466d-843B-7672E7ECB329}",
    "WM_XTABCTRL_CLOSETAB-{75B956B2-B2BB-4a03-956B-7A7104C35E77}",
    "WM_XTABCTRL_CAMBIATOTAB-{FC4E1BD9-C4E0-4aef-9FFD-69D73295D917}",
    "MessageForKeyUpAdnDown-{63D1FB51-0AF0-466d-843B-7672E7ECB329}",
    "WM_ON_THREAD_FINISHED-{63D1FB51-0AF0-466d-843B-7672E7ECB329}",
};

} // namespace

// The two tables are compared by position, so the order of the messages counts as much as their
// texts: an entry added to one must be added at the same index in the other.
TEST(RegisteredMessages, NamesAreTheExactTexts) {
    // The loop below indexes kExpectedNames by the size of the other table, so a size mismatch has
    // to end the test here, before a read past the shorter array.
    ASSERT_EQ(std::size(kExpectedNames), gdi::kRegisteredMessages.size());
    for (std::size_t i = 0; i < gdi::kRegisteredMessages.size(); ++i) {
        SCOPED_TRACE(kExpectedNames[i]);
        EXPECT_EQ(gdi::kRegisteredMessages[i].name, std::string(kExpectedNames[i]));
        // The sender and handler texts are only required to be present; their wording is not
        // pinned.
        EXPECT_FALSE(gdi::kRegisteredMessages[i].sender.empty());
        EXPECT_FALSE(gdi::kRegisteredMessages[i].handler.empty());
    }
    // The malformed identity keeps its irregular groups: 8, 4, 9 and 12 characters.
    EXPECT_EQ(gdi::kRegisteredMessages[14].name.substr(14),
              std::string("{345acff4-5110-34E5AB5DE-778923BBCEA1}"));
}

// Ids seen so far collect in a set, so a clash between two names shows at the second one.
TEST(RegisteredMessages, EveryNameRegistersToItsOwnStableId) {
    std::set<UINT> ids;
    for (const gdi::SRegisteredMessage& m : gdi::kRegisteredMessages) {
        SCOPED_TRACE(std::string(m.name));
        const UINT id = RegisterWindowMessage(m.name);
        // Zero is what RegisterWindowMessage returns when it fails.
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second) << "id shared with another name";
        // The second registration passes a fresh string copy, so the id has to follow from the
        // text and not from where the text is stored.
        EXPECT_EQ(RegisterWindowMessage(std::string(m.name)), id);
    }
}
