#pragma once
// Window messages as Qt events. A message is registered by name once for the whole run (the
// same name, in any letter case, gives the same id); SendMessage delivers it at once and gives
// the receiver's result, PostMessage queues it behind the events already waiting. A null target
// (hold targets in QPointer: it turns null when the window is gone) receives nothing. Records
// handed with a message travel by value in its payload. Receivers answer with a handler set
// here or by overriding event() for CWindowMessageEvent.
//
// Thread: the user-interface thread.

#include <QEvent>

#include <any>
#include <cstdint>
#include <functional>
#include <string_view>

class QObject;

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Key and button flags of mouse messages
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the mouse wheel, in the wheel messages' delta units.
inline constexpr int WHEEL_DELTA = 120;

// Button messages and states
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETIMAGE = 0x00F7;
inline constexpr LRESULT BST_PUSHED = 0x0004;

// Notification codes
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);

inline constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<unsigned>(low) & 0xFFFFu) |
                               ((static_cast<unsigned>(high) & 0xFFFFu) << 16));
}
inline constexpr unsigned LOWORD(std::uintptr_t v) {
    return static_cast<unsigned>(v & 0xFFFFu);
}
inline constexpr unsigned HIWORD(std::uintptr_t v) {
    return static_cast<unsigned>((v >> 16) & 0xFFFFu);
}

// The header of a WM_NOTIFY message: the sending control, its id and the notification code.
struct NMHDR {
    QObject* hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

class CWindowMessageEvent : public QEvent {
public:
    CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam, std::any payload = {});
    static QEvent::Type EventType();

    // The payload as a T, null when it holds something else.
    template <typename T> const T* Payload() const { return std::any_cast<T>(&payload); }

    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::any payload;
    LRESULT result = 0;
    bool handled = false;
};

// 0xC000..0xFFFF for a name; 0 for an empty name. The id stays the same for the whole run.
UINT RegisterWindowMessage(std::string_view name);

// The receiver's result, 0 when there is no receiver or nobody handles the message.
LRESULT SendMessage(QObject* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                    std::any payload = {});
// False when there is no target.
bool PostMessage(QObject* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                 std::any payload = {});

// WM_COMMAND with (control id, code) in wParam and the sender in lParam.
LRESULT SendCommand(QObject* target, int controlId, UINT code, QObject* sender);
// WM_NOTIFY with the sender's id in wParam; the header travels in the payload (and by address
// in lParam, valid during the call).
LRESULT SendNotify(QObject* target, QObject* sender, UINT code);

using MessageHandler = std::function<LRESULT(const CWindowMessageEvent& message)>;
// The handler answers that message for the target from now on (replacing an earlier one); the
// message is then not passed to the target's own event().
void SetMessageHandler(QObject* target, UINT message, MessageHandler handler);
void RemoveMessageHandler(QObject* target, UINT message);

// Control ids are the windows' object names.
int GetDlgCtrlID(const QObject* window);
void SetDlgCtrlID(QObject* window, int id);
// The direct child with that id, null when there is none.
QObject* GetDlgItem(const QObject* parent, int id);
