// Registered window messages delivered as Qt events, sent or posted.

#include "platform/gdi/WindowMessages.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QString>

#include <map>

namespace {

// Answers the messages that have a handler, for the object it watches.
class CMessageDispatcher : public QObject {
public:
    explicit CMessageDispatcher(QObject* target) : QObject(target) {
        setObjectName(QStringLiteral("analysis.messageDispatcher"));
        target->installEventFilter(this);
    }

    std::map<UINT, MessageHandler> handlers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || event->type() != CWindowMessageEvent::EventType()) {
            return false;
        }
        auto* message = static_cast<CWindowMessageEvent*>(event);
        auto it = handlers.find(message->message);
        if (it == handlers.end() || !it->second) {
            return false;
        }
        // Copy: the handler may replace itself.
        const MessageHandler handler = it->second;
        message->result = handler(*message);
        message->handled = true;
        return true;
    }
};

CMessageDispatcher* DispatcherOf(QObject* target, bool create) {
    for (QObject* child : target->children()) {
        if (child->objectName() == QLatin1String("analysis.messageDispatcher")) {
            return static_cast<CMessageDispatcher*>(child);
        }
    }
    return create ? new CMessageDispatcher(target) : nullptr;
}

} // namespace

CWindowMessageEvent::CWindowMessageEvent(UINT message_, WPARAM wParam_, LPARAM lParam_,
                                         std::any payload_)
    : QEvent(EventType()), message(message_), wParam(wParam_), lParam(lParam_),
      payload(std::move(payload_)) {}

QEvent::Type CWindowMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

UINT RegisterWindowMessage(std::string_view name) {
    if (name.empty()) {
        return 0;
    }
    static QHash<QString, UINT> ids;
    static UINT next = 0xC000;
    const QString key =
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
    auto it = ids.constFind(key);
    if (it != ids.constEnd()) {
        return *it;
    }
    if (next > 0xFFFF) {
        return 0; // the range is spent
    }
    const UINT id = next++;
    ids.insert(key, id);
    return id;
}

LRESULT SendMessage(QObject* target, UINT message, WPARAM wParam, LPARAM lParam, std::any payload) {
    if (target == nullptr) {
        return 0;
    }
    CWindowMessageEvent event(message, wParam, lParam, std::move(payload));
    QCoreApplication::sendEvent(target, &event);
    return event.result;
}

bool PostMessage(QObject* target, UINT message, WPARAM wParam, LPARAM lParam, std::any payload) {
    if (target == nullptr) {
        return false;
    }
    QCoreApplication::postEvent(
        target, new CWindowMessageEvent(message, wParam, lParam, std::move(payload)));
    return true;
}

LRESULT SendCommand(QObject* target, int controlId, UINT code, QObject* sender) {
    return SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(controlId), code),
                       reinterpret_cast<LPARAM>(sender));
}

LRESULT SendNotify(QObject* target, QObject* sender, UINT code) {
    NMHDR header;
    header.hwndFrom = sender;
    header.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(sender));
    header.code = code;
    return SendMessage(target, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header), header);
}

void SetMessageHandler(QObject* target, UINT message, MessageHandler handler) {
    if (target == nullptr) {
        return;
    }
    DispatcherOf(target, true)->handlers[message] = std::move(handler);
}

void RemoveMessageHandler(QObject* target, UINT message) {
    if (target == nullptr) {
        return;
    }
    if (CMessageDispatcher* d = DispatcherOf(target, false)) {
        d->handlers.erase(message);
    }
}

int GetDlgCtrlID(const QObject* window) {
    if (window == nullptr) {
        return 0;
    }
    bool ok = false;
    const int id = window->objectName().toInt(&ok);
    return ok ? id : 0;
}

void SetDlgCtrlID(QObject* window, int id) {
    if (window != nullptr) {
        window->setObjectName(QString::number(id));
    }
}

QObject* GetDlgItem(const QObject* parent, int id) {
    if (parent == nullptr) {
        return nullptr;
    }
    return parent->findChild<QObject*>(QString::number(id), Qt::FindDirectChildrenOnly);
}
