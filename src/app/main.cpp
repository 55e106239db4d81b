// Entry point of the analysis program.

#include "app/core/AppConstants.h"
#include "app/core/AppSettings.h"
#include "app/CrashReport.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/ProgramParts.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CXApplication.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/QtSystemLook.h"
#include "platform/ui/QtUiServices.h"

#include <QApplication>
#include <QMessageBox>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef QZ2_VERSION
#define QZ2_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    // A fault re-executes the program in report mode: it files the report and ends.
    const int report = app::CrashReportMain(
        argc, argv, {"QZ2Analysis", "  -  3.41.00", "_Error.loe", "QZ2Analysis.ini"},
        [&argc, argv](const std::string& message) {
            QApplication reportApplication(argc, argv);
            QMessageBox::critical(nullptr, "QZ2Analysis", QString::fromStdString(message));
        });
    if (report >= 0) {
        return report;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("QZ2Analysis %s\n", QZ2_VERSION);
            return 0;
        }
    }
    std::string error;
    if (!platform::ResolveProgramFolder(argc, argv, error)) {
        std::fprintf(stderr, "qz2analysis: %s\n", error.c_str());
        return 2;
    }
    // Catches what an event handler lets escape, so the open tests are not lost with the process.
    platform::CXApplication app(argc, argv);
    // Qt takes the C library's locale from the environment; numbers in files must not.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("QZ2Analysis");
    QApplication::setApplicationVersion(QZ2_VERSION);
    platform::QtUiServices uiServices;
    platform::SetUiServices(&uiServices);
    platform::InstallQtSystemLook();
    lang::InstallWidgetFiller();

    const app::SAppSettings settings =
        app::ReadAppSettings(platform::ProgramFolder() + "/QZ2Analysis.ini");
    app::RegisterViewClasses();
    app::RegisterViewDialogs();
    app::RegisterSuspensionDialogs();
    app::RegisterGpsManagerDocument();
    int result = 1;
    {
        CAnalyzerApp application(settings.webAddress, settings.supportAddress);
        app::AddStartAndExitParticipants(application);
        if (application.InitInstance()) {
            (void)app.exec();
            result = application.ExitInstance();
        } else if (application.HandedToRunningInstance()) {
            // Another instance of this user and program folder runs: it was handed our test.
            result = 0;
        }
    }
    platform::SetUiServices(nullptr);
    return result;
}
