// Parent and owner windows, where controls send their messages.

#include "platform/ui/WindowRelations.h"

#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

const char kName[] = "analysis.ownerLink";

class COwnerLink : public QObject {
public:
    explicit COwnerLink(QWidget* window) : QObject(window) { setObjectName(QLatin1String(kName)); }
    QPointer<QWidget> owner;
};

COwnerLink* LinkOf(const QWidget* window) {
    return window ? window->findChild<COwnerLink*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

void SetOwnerWindow(QWidget* window, QWidget* owner) {
    if (window == nullptr) {
        return;
    }
    COwnerLink* link = LinkOf(window);
    if (link == nullptr) {
        if (owner == nullptr) {
            return;
        }
        link = new COwnerLink(window);
    }
    link->owner = owner;
}

QWidget* GetOwnerWindow(const QWidget* window) {
    const COwnerLink* link = LinkOf(window);
    return link ? link->owner.data() : nullptr;
}

QWidget* GetParentOrOwner(const QWidget* window) {
    if (window == nullptr) {
        return nullptr;
    }
    if (QWidget* parent = window->parentWidget()) {
        return parent;
    }
    return GetOwnerWindow(window);
}

LRESULT SendToParentOrOwner(QWidget* from, UINT message, WPARAM wParam, LPARAM lParam,
                            std::any payload) {
    return SendMessage(GetParentOrOwner(from), message, wParam, lParam, std::move(payload));
}

bool PostToParentOrOwner(QWidget* from, UINT message, WPARAM wParam, LPARAM lParam,
                         std::any payload) {
    return PostMessage(GetParentOrOwner(from), message, wParam, lParam, std::move(payload));
}

} // namespace platform
