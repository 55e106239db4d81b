/*
 * Delivers Qt events so that an exception thrown by an event handler stops at the delivery call
 * instead of unwinding into Qt's event loop. It is offered first to one process-wide handler; if
 * that is unset or declines, a line goes to stderr and a soft assert is reported.
 */
#include "platform/ui/CXApplication.h"

#include "platform/SoftAssert.h"

#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <cstdio>
#include <exception>

namespace platform {
namespace {

void ReportEscaped(const QObject* receiver, const QEvent* event, const char* what) {
    // A null event gives -1, which has no enumerator, so it prints as "? (-1)"; an application's
    // own event type also prints "?" beside its number.
    const int type = event != nullptr ? static_cast<int>(event->type()) : -1;
    const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    const char* className = receiver != nullptr ? receiver->metaObject()->className() : "null";
    // Held in a local so that the constData() pointer stays valid through the fprintf.
    const QByteArray objectName =
        receiver != nullptr ? receiver->objectName().toUtf8() : QByteArray();
    std::fprintf(stderr,
                 "qz2analysis: an event handler let an exception escape: %s (event %s (%d), "
                 "receiver %s \"%s\"); the event is dropped\n",
                 what, typeName != nullptr ? typeName : "?", type, className,
                 objectName.constData());
    // Counted with the broken preconditions, so tests and logs see it the same way.
    ReportSoftAssert("no exception escapes an event handler", __FILE__, __LINE__);
}

CXApplication::EscapedExceptionHandler& EscapedHandler() {
    static CXApplication::EscapedExceptionHandler handler;
    return handler;
}

bool DealtWith(std::exception_ptr escaped) {
    const CXApplication::EscapedExceptionHandler& handler = EscapedHandler();
    // An empty handler yields false, so the caller falls back to ReportEscaped.
    return handler && handler(std::move(escaped));
}

} // namespace

void CXApplication::SetEscapedExceptionHandler(EscapedExceptionHandler handler) {
    EscapedHandler() = std::move(handler);
}

CXApplication::CXApplication(int& argc, char** argv) : QApplication(argc, argv) {}

CXApplication::~CXApplication() = default;

bool CXApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // current_exception() keeps the thrown type, so the handler can rethrow it to tell types
        // apart.
        if (!DealtWith(std::current_exception())) {
            ReportEscaped(receiver, event, e.what());
        }
    } catch (...) {
        if (!DealtWith(std::current_exception())) {
            ReportEscaped(receiver, event, "an exception of unknown type");
        }
    }
    // Reached only after an exception, dealt with or not: the sender sees the event as not
    // handled.
    return false;
}

} // namespace platform
