// Plays the logger-setup program for tests: serves its local socket, answers the query with the
// query itself and appends to the file named by QZ2_STANDIN_RECORD its arguments, its working
// folder and every request it receives. Prints "serving" once it listens.

#include "app/core/InstanceNames.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/ui/LocalMessageServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Record(const std::string& line) {
    const char* path = std::getenv("QZ2_STANDIN_RECORD");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    for (int i = 1; i < argc; ++i) {
        Record(std::string("argument: ") + argv[i]);
    }
    Record("folder: " + QDir::currentPath().toStdString());
    const std::string query(gdi::kMsgOtherInstanceQuery);
    platform::LocalMessageServer server([&query](const std::string& request) {
        Record("request: " + request);
        return request == query ? query : std::string();
    });
    std::string error;
    const std::string path = app::LocalSocketPath(
        app::RuntimeFolder(), app::LoggerSetupSocketName(app::CurrentLoginName()));
    if (!server.Listen(path, error)) {
        std::printf("error: %s\n", error.c_str());
        return 2;
    }
    std::printf("serving\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, &application, &QCoreApplication::quit);
    return application.exec();
}
