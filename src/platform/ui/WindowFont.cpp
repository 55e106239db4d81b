// The font a window was given (WM_SETFONT), kept with the window.

#include "platform/ui/WindowFont.h"

#include "platform/gdi/FontMapping.h"

#include <QObject>
#include <QWidget>

namespace platform {

namespace {

const char kName[] = "analysis.windowFont";

class CFontHolder : public QObject {
public:
    explicit CFontHolder(QWidget* window) : QObject(window) { setObjectName(QLatin1String(kName)); }
    CFont font;
};

CFontHolder* HolderOf(const QWidget* window) {
    return window
               ? window->findChild<CFontHolder*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)
               : nullptr;
}

} // namespace

void SetWindowFont(QWidget* window, const CFont* font, bool redraw) {
    if (window == nullptr || font == nullptr || !font->Data()) {
        return;
    }
    CFontHolder* holder = HolderOf(window);
    if (holder == nullptr) {
        holder = new CFontHolder(window);
    }
    holder->font = CFont(font->Data());
    LOGFONT lf;
    font->GetLogFont(&lf);
    window->setFont(gdi::MakeQFont(lf, lf.lfHeight));
    if (redraw) {
        window->update();
    }
}

const CFont* GetWindowFont(const QWidget* window) {
    const CFontHolder* holder = HolderOf(window);
    return holder ? &holder->font : nullptr;
}

CFont WindowFontOrDefault(const QWidget* window) {
    if (const CFont* font = GetWindowFont(window)) {
        return CFont(font->Data());
    }
    CFont font;
    if (window != nullptr) {
        const LOGFONT lf = gdi::LogFontFromQFont(window->font(), window->logicalDpiY());
        font.CreateFontIndirect(&lf);
    }
    return font;
}

} // namespace platform
