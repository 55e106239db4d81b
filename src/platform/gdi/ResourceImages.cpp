// Icons and bitmaps by resource id from the Qt resource system.

#include "platform/gdi/ResourceImages.h"

#include "resources/ResourceInit.h"

#include <QHash>
#include <QPixmap>

namespace platform {

HICON LoadIconResource(UINT resourceId) {
    static QHash<UINT, HICON> cache;
    auto it = cache.constFind(resourceId);
    if (it != cache.constEnd()) {
        return *it;
    }
    resources::InitResources();
    const QString path = QStringLiteral(":/icons/%1").arg(resourceId);
    const QImage image(path);
    HICON icon;
    if (!image.isNull()) {
        auto data = std::make_shared<SIconData>();
        // Made from the image read above: an icon made from the file name would ask the MIME
        // database, whose first use fixes what the process sees of the desktop's types.
        data->icon = QIcon(QPixmap::fromImage(image));
        data->size = CSize(image.width(), image.height());
        icon = std::move(data);
    }
    cache.insert(resourceId, icon);
    return icon;
}

QImage LoadBitmapResource(UINT resourceId) {
    resources::InitResources();
    return QImage(QStringLiteral(":/bitmaps/%1").arg(resourceId));
}

QIcon LoadToolbarPicture(UINT commandId) {
    static QHash<UINT, QIcon> cache;
    auto it = cache.constFind(commandId);
    if (it != cache.constEnd()) {
        return *it;
    }
    resources::InitResources();
    QIcon icon;
    for (const int size : {16, 32}) {
        const QImage image(QStringLiteral(":/toolbar/%1/%2").arg(size).arg(commandId));
        // From the image, for the same reason as LoadIconResource's.
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    cache.insert(commandId, icon);
    return icon;
}

HICON IconFromQIcon(const QIcon& icon) {
    if (icon.isNull()) {
        return {};
    }
    auto data = std::make_shared<SIconData>();
    data->icon = icon;
    const QList<QSize> sizes = icon.availableSizes();
    const QSize first = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
    data->size = CSize(first.width(), first.height());
    return data;
}

} // namespace platform
