#pragma once
// The program's application object: the entry point of every event. An exception that an event
// handler lets escape is caught there, reported and the event dropped, so the program and the
// tests the user has open go on instead of ending.

#include <QApplication>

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
};

} // namespace platform
