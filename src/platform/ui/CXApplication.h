#pragma once
// The program's application object: the entry point of every event. An exception that an event
// handler lets escape is caught there, reported and the event dropped, so the program and the
// tests the user has open go on instead of ending.

#include <QApplication>

#include <exception>
#include <functional>

class QEvent;
class QObject;

namespace platform {

class CXApplication : public QApplication {
    Q_OBJECT
public:
    CXApplication(int& argc, char** argv);
    ~CXApplication() override;

    // Delivers the event; when its handler throws, writes the exception, the event type and
    // the receiver's class and object name to standard error, counts it as a soft assert and
    // answers false (the event was not handled).
    bool notify(QObject* receiver, QEvent* event) override;

    // Given each escaped exception first (the application object reports it to the user);
    // true when it was dealt with, so the default report is left out. Empty: none.
    using EscapedExceptionHandler = std::function<bool(std::exception_ptr)>;
    static void SetEscapedExceptionHandler(EscapedExceptionHandler handler);
};

} // namespace platform
