// System colours and metrics by index, the classic look, and change notices.

#include "platform/gdi/SystemLook.h"

#include "platform/gdi/CBrush.h"

#include <array>
#include <vector>
#include <map>

namespace {

std::shared_ptr<const ISystemLook>& LookSlot() {
    static std::shared_ptr<const ISystemLook> look;
    return look;
}

const platform::CClassicSystemLook& Classic() {
    static const platform::CClassicSystemLook classic;
    return classic;
}

std::map<int, std::function<void()>>& Subscribers() {
    static std::map<int, std::function<void()>> subscribers;
    return subscribers;
}

constexpr int kColourCount = 31;

std::array<CBrush, kColourCount>& ColourBrushes() {
    static std::array<CBrush, kColourCount> brushes;
    return brushes;
}

} // namespace

COLORREF GetSysColor(int index) {
    return platform::CurrentSystemLook().SysColor(index);
}

int GetSystemMetrics(int index) {
    return platform::CurrentSystemLook().SystemMetric(index);
}

CBrush* GetSysColorBrush(int index) {
    if (index < 0 || index >= kColourCount) {
        return nullptr;
    }
    CBrush& brush = ColourBrushes()[static_cast<std::size_t>(index)];
    if (brush.GetSafeHandle() == nullptr) {
        brush.CreateSolidBrush(GetSysColor(index));
    }
    return &brush;
}

namespace platform {

COLORREF CClassicSystemLook::SysColor(int index) const {
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(212, 208, 200);
    case COLOR_BACKGROUND:
        return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION:
        return RGB(10, 36, 106);
    case COLOR_INACTIVECAPTION:
        return RGB(128, 128, 128);
    case COLOR_MENU:
        return RGB(212, 208, 200);
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
        return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
        return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
        return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
        return RGB(212, 208, 200);
    case COLOR_INACTIVEBORDER:
        return RGB(212, 208, 200);
    case COLOR_APPWORKSPACE:
        return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT:
        return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_BTNFACE:
        return RGB(212, 208, 200);
    case COLOR_BTNSHADOW:
        return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT:
        return RGB(212, 208, 200);
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
        return RGB(64, 64, 64);
    case COLOR_3DLIGHT:
        return RGB(212, 208, 200);
    case COLOR_INFOTEXT:
        return RGB(0, 0, 0);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    case COLOR_HOTLIGHT:
        return RGB(0, 0, 128);
    case COLOR_GRADIENTACTIVECAPTION:
        return RGB(166, 202, 240);
    case COLOR_GRADIENTINACTIVECAPTION:
        return RGB(192, 192, 192);
    case COLOR_MENUHILIGHT:
        return RGB(10, 36, 106);
    case COLOR_MENUBAR:
        return RGB(212, 208, 200);
    default:
        return 0;
    }
}

int CClassicSystemLook::SystemMetric(int index) const {
    switch (index) {
    case SM_CXSCREEN:
        return 1920;
    case SM_CYSCREEN:
        return 1080;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

void SetSystemLook(std::shared_ptr<const ISystemLook> look) {
    LookSlot() = std::move(look);
    NotifySystemLookChanged();
}

const ISystemLook& CurrentSystemLook() {
    const auto& look = LookSlot();
    return look ? *look : static_cast<const ISystemLook&>(Classic());
}

int SubscribeSystemLookChanged(std::function<void()> callback) {
    static int nextId = 1;
    const int id = nextId++;
    Subscribers().emplace(id, std::move(callback));
    return id;
}

void UnsubscribeSystemLookChanged(int id) {
    Subscribers().erase(id);
}

void NotifySystemLookChanged() {
    for (CBrush& brush : ColourBrushes()) {
        brush.DeleteObject();
    }
    // A callback may unsubscribe itself: walk a copy of the ids.
    std::vector<int> ids;
    for (const auto& [id, callback] : Subscribers()) {
        ids.push_back(id);
    }
    for (int id : ids) {
        auto it = Subscribers().find(id);
        if (it != Subscribers().end() && it->second) {
            it->second();
        }
    }
}

} // namespace platform
