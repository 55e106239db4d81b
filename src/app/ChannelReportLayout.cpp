/*
 * Picks the channel report's column widths from the screen's logical resolution and keeps the
 * first answer worked out while a GUI application exists.
 */
#include "app/ChannelReportLayout.h"

#include "platform/SoftAssert.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace app {

static_assert(kChannelReportSeparator.size() == 124);

int DisplayDpi() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return 96;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96;
    }
    const double dpi = std::max(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    return static_cast<int>(std::lround(dpi));
}

SChannelReportWidths ChannelReportWidths() {
    static std::optional<SChannelReportWidths> widths;
    if (!widths) {
        // Leaving here with the 96 figures keeps widths empty, so a later call with the
        // application present still asks the screen.
        ANALYSIS_ASSERT(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr,
                        return ChannelReportWidthsAt(96));
        widths = ChannelReportWidthsAt(DisplayDpi());
    }
    return *widths;
}

} // namespace app
