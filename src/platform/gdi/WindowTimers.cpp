// Window timers by id over QTimer, delivering WM_TIMER.

#include "platform/gdi/WindowTimers.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The running timers of one window, a child of that window.
class CTimerTable : public QObject {
public:
    explicit CTimerTable(QObject* window) : QObject(window) {
        setObjectName(QStringLiteral("analysis.timerTable"));
    }

    QHash<UINT, QTimer*> timers;
};

CTimerTable* TableOf(const QObject* window, bool create) {
    if (window == nullptr) {
        return nullptr;
    }
    for (QObject* child : window->children()) {
        if (child->objectName() == QLatin1String("analysis.timerTable")) {
            return static_cast<CTimerTable*>(child);
        }
    }
    return create ? new CTimerTable(const_cast<QObject*>(window)) : nullptr;
}

} // namespace

UINT SetTimer(QObject* window, UINT id, UINT elapseMs) {
    if (window == nullptr || id == 0) {
        return 0;
    }
    CTimerTable* table = TableOf(window, true);
    QTimer*& timer = table->timers[id];
    if (timer == nullptr) {
        timer = new QTimer(table);
        QPointer<QObject> target(window);
        QObject::connect(timer, &QTimer::timeout, table, [target, id] {
            if (target) {
                SendMessage(target.data(), WM_TIMER, id, 0);
            }
        });
    }
    timer->start(static_cast<int>(std::max<UINT>(elapseMs, 10)));
    return id;
}

bool KillTimer(QObject* window, UINT id) {
    CTimerTable* table = TableOf(window, false);
    if (table == nullptr) {
        return false;
    }
    QTimer* timer = table->timers.take(id);
    if (timer == nullptr) {
        return false;
    }
    timer->stop();
    timer->deleteLater(); // it may be the one whose tick is being handled
    return true;
}

namespace platform {

bool IsTimerSet(const QObject* window, UINT id) {
    const CTimerTable* table = TableOf(window, false);
    return table != nullptr && table->timers.contains(id);
}

bool FireTimerForTests(QObject* window, UINT id) {
    if (!IsTimerSet(window, id)) {
        return false;
    }
    SendMessage(window, WM_TIMER, id, 0);
    return true;
}

} // namespace platform
