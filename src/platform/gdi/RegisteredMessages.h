#pragma once
// The names of every message the program registers (RegisterWindowMessage), each with the
// window that sends it and the one that handles it. Senders and handlers take the name from
// here, so that one text gives one id everywhere. The part after the dash makes a name unique;
// the identity of slot 2 is not a well-formed GUID and is kept exactly as it is.

#include <array>
#include <string_view>

namespace gdi {

inline constexpr const char* kMsgColourChanged =
    "WM_WNDCHOOSECOLOR_COLORCHANGED-{E450E4DA-DAA6-44a3-91A7-5C866AC1BAB8}";
inline constexpr const char* kMsgSimpleList1Click = "WM_XLISTCTRLSIMPLE1_LBUTTONDOWN";
inline constexpr const char* kMsgSimpleList2Click = "WM_XLISTCTRLSIMPLE2_LBUTTONDOWN";
inline constexpr const char* kMsgLapRightClick =
    "WM_RCLICK_GIRO-{D25C5893-89DB-4a07-A596-02CA28ED868D}";
inline constexpr const char* kMsgRangeRightClick =
    "WM_RCLICK_GIROTRATTO-{D25C5893-89DB-4a07-A596-02CA28ED868D}";
inline constexpr const char* kMsgLegend3DColourChanged =
    "WM_XLISTCTRL3D_CAMBIATO_COLORE-{FD9313C8-FAF7-46d3-9877-9AF2E5A647D0}";
inline constexpr const char* kMsgListCheckBoxClicked = "WM_XLISTCTRL_CHECKBOX_CLICKED";
inline constexpr const char* kMsgListClickSelected = "WM_XLISTCTRL_CLICK_SELECTED";
inline constexpr const char* kMsgListRightButtonDown = "WM_XLISTCTRL_RBUTTONDOWN";
inline constexpr const char* kMsgListButtonCellClick = "WM_XLISTCTRL_BTN_LBUTTONDOWN";
inline constexpr const char* kMsgRepeatButtonClicked =
    "WM_XBUTTON_CLICCATO-{BB644504-0241-4ba6-B82A-949C1C292A66}";
inline constexpr const char* kMsgOtherInstanceQuery =
    "ALTRA_ISTANZA-{75E82CA0-002E-47bb-BAAB-EFC2373EC66D}";
inline constexpr const char* kMsgIdentitySlot0 =
    "ALTRA_ISTANZA-{71884BB4-E2BC-496d-83FD-46DE3457D8D6}";
inline constexpr const char* kMsgIdentitySlot1 =
    "ALTRA_ISTANZA-{A445FBF2-6DDA-601B-8219-DEDEF173416C}";
inline constexpr const char* kMsgIdentitySlot2 =
    "ALTRA_ISTANZA-{345acff4-5110-34E5AB5DE-778923BBCEA1}";
inline constexpr const char* kMsgIdentitySlot3 =
    "ALTRA_ISTANZA-{89E5F7F2-4CFE-4056-8CBD-88F4BC5B30D9}";
inline constexpr const char* kMsgLogoClick =
    "WM_ON_LOGO_CLICK-{63D1FB51-0AF0-466d-843B-7672E7ECB329}";
inline constexpr const char* kMsgTabClose =
    "WM_XTABCTRL_CLOSETAB-{75B956B2-B2BB-4a03-956B-7A7104C35E77}";
inline constexpr const char* kMsgTabChanged =
    "WM_XTABCTRL_CAMBIATOTAB-{FC4E1BD9-C4E0-4aef-9FFD-69D73295D917}";
inline constexpr const char* kMsgGridKeyUpDown =
    "MessageForKeyUpAdnDown-{63D1FB51-0AF0-466d-843B-7672E7ECB329}";
inline constexpr const char* kMsgThreadFinished =
    "WM_ON_THREAD_FINISHED-{63D1FB51-0AF0-466d-843B-7672E7ECB329}";

struct SRegisteredMessage {
    std::string_view name;
    std::string_view sender;
    std::string_view handler;
};

inline constexpr std::array<SRegisteredMessage, 21> kRegisteredMessages{{
    {kMsgColourChanged, "colour chooser, on a picked colour",
     "settings pages of the channel report, lap times and split times"},
    {kMsgSimpleList1Click, "simple list control, first list of its owner", "lap replay view"},
    {kMsgSimpleList2Click, "simple list control, second list of its owner", "lap replay view"},
    {kMsgLapRightClick, "lap slider, on a right click", "management panel (lap popup menu)"},
    {kMsgRangeRightClick, "time and distance range sliders, on a right click", "test laps panel"},
    {kMsgLegend3DColourChanged, "3D legend list, on a colour change", "channel colour dialog"},
    {kMsgListCheckBoxClicked, "extended list, on a check-box click", "any parent that wants it"},
    {kMsgListClickSelected, "extended list, on a click on a selected row",
     "any parent that wants it"},
    {kMsgListRightButtonDown, "extended list, on a right click", "any parent that wants it"},
    {kMsgListButtonCellClick, "extended list, on a click on a button cell",
     "test channels dialog and plot settings dialog"},
    {kMsgRepeatButtonClicked, "auto-repeat button, on a press and each repeat", "none"},
    {kMsgOtherInstanceQuery, "single-instance check and logger-setup search, to every window",
     "main frame, which answers with this program's identity"},
    {kMsgIdentitySlot0, "this program's frame, answering the query", "the querying program"},
    {kMsgIdentitySlot1, "another program of the maker, answering the query",
     "this program's search"},
    {kMsgIdentitySlot2, "another program of the maker, answering the query",
     "this program's search"},
    {kMsgIdentitySlot3, "another program of the maker, answering the query",
     "this program's search"},
    {kMsgLogoClick, "logo window, on a click", "main frame (maker's web address)"},
    {kMsgTabClose, "tab control, on a tab's close mark",
     "main frame, tests browser view and analysis-view base"},
    {kMsgTabChanged, "tab control, on a change of the current tab", "none"},
    {kMsgGridKeyUpDown, "grid control, on the up and down arrow keys",
     "the two beacon-source dialogs"},
    {kMsgThreadFinished, "documentation update checker, at the end of a check",
     "the window it was given"},
}};

} // namespace gdi
