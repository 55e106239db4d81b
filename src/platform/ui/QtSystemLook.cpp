// System colours and metrics taken from the application's palette and style.

#include "platform/ui/QtSystemLook.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace platform {

namespace {

// Any alpha is dropped. Red lands in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// Announces palette and style changes of the application.
class CLookWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application object, this filter is handed the events of other objects too,
    // so the test on watched keeps a single widget's own StyleChange from being announced as a
    // change of the whole look.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && (event->type() == QEvent::ApplicationPaletteChange ||
                                event->type() == QEvent::StyleChange ||
                                event->type() == QEvent::ApplicationFontChange)) {
            NotifySystemLookChanged();
        }
        // False lets the event go on to its receiver; true would swallow the change before the
        // application handled it.
        return false;
    }
};

} // namespace

// The palette is fetched anew on each call and nothing is cached, so after a palette change the
// next call already returns the new colour.
COLORREF CQtSystemLook::SysColor(int index) const {
    const QPalette p = QApplication::palette();
    switch (index) {
    case COLOR_BTNFACE:
    case COLOR_MENUBAR:
    case COLOR_SCROLLBAR:
        return FromQColor(p.color(QPalette::Button));
    case COLOR_BTNTEXT:
        return FromQColor(p.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT:
        return FromQColor(p.color(QPalette::Light));
    case COLOR_3DLIGHT:
        return FromQColor(p.color(QPalette::Midlight));
    case COLOR_BTNSHADOW:
        return FromQColor(p.color(QPalette::Dark));
    case COLOR_3DDKSHADOW:
        return FromQColor(p.color(QPalette::Shadow));
    case COLOR_WINDOW:
        return FromQColor(p.color(QPalette::Base));
    case COLOR_WINDOWTEXT:
        return FromQColor(p.color(QPalette::Text));
    case COLOR_WINDOWFRAME:
        return FromQColor(p.color(QPalette::Shadow));
    case COLOR_HIGHLIGHT:
    case COLOR_MENUHILIGHT:
        return FromQColor(p.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return FromQColor(p.color(QPalette::HighlightedText));
    case COLOR_GRAYTEXT:
        // The Disabled group has to be named: color() with a role alone reads the palette's
        // current group, which would give ordinary text colour here.
        return FromQColor(p.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOBK:
        return FromQColor(p.color(QPalette::ToolTipBase));
    case COLOR_INFOTEXT:
        return FromQColor(p.color(QPalette::ToolTipText));
    case COLOR_MENU:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
        return FromQColor(p.color(QPalette::Window));
    case COLOR_MENUTEXT:
        return FromQColor(p.color(QPalette::WindowText));
    case COLOR_APPWORKSPACE:
        return FromQColor(p.color(QPalette::Mid));
    case COLOR_HOTLIGHT:
        return FromQColor(p.color(QPalette::Link));
    default:
        // An index with no palette role above gets the fixed classic colour, so the result stays
        // defined for it.
        return CClassicSystemLook().SysColor(index);
    }
}

// A case that finds no style or no screen breaks out of the switch instead of returning, and so
// ends at the classic value on the last line, as does an index not listed.
int CQtSystemLook::SystemMetric(int index) const {
    const QStyle* style = QApplication::style();
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SM_CXSCREEN:
        if (screen) {
            // Only the primary screen counts, in Qt's device-independent pixels: a 3840 pixel wide
            // screen at scale 2 reports 1920.
            return screen->geometry().width();
        }
        break;
    case SM_CYSCREEN:
        if (screen) {
            return screen->geometry().height();
        }
        break;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        if (style) {
            return style->pixelMetric(QStyle::PM_ScrollBarExtent);
        }
        break;
    case SM_CXSMICON:
    case SM_CYSMICON:
        if (style) {
            return style->pixelMetric(QStyle::PM_SmallIconSize);
        }
        break;
    case SM_CXICON:
    case SM_CYICON:
        if (style) {
            return style->pixelMetric(QStyle::PM_LargeIconSize);
        }
        break;
    case SM_CYCAPTION:
        if (style) {
            return style->pixelMetric(QStyle::PM_TitleBarHeight);
        }
        break;
    default:
        break;
    }
    return CClassicSystemLook().SystemMetric(index);
}

void InstallQtSystemLook() {
    static CLookWatcher* watcher = nullptr;
    // A repeated call adds no second filter, which would announce each change twice. Without an
    // application object the look is still set but nothing is watched, and a later call can
    // install the watcher. The application is its parent and deletes it.
    if (watcher == nullptr && qApp != nullptr) {
        watcher = new CLookWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
    SetSystemLook(std::make_shared<CQtSystemLook>());
}

} // namespace platform
