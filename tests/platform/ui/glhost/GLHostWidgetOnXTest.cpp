// The GL host widget on a real X server: its own Xvfb, the widget in a program of its own on
// the xcb platform (gl_host_on_x). The drawn colour reaches the framebuffer, a pick inside the
// widget finds the lap's name, and the view's GL state is set again when the widget moves to
// another top-level window (Qt then makes a new context). Skipped without Xvfb.

#include "support/TempDir.h"
#include "support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <map>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::string> Findings(const std::string& output) {
    std::map<std::string, std::string> found;
    std::istringstream lines(output);
    std::string word;
    while (lines >> word) {
        if (const std::size_t eq = word.find('='); eq != std::string::npos) {
            found[word.substr(0, eq)] = word.substr(eq + 1);
        }
    }
    return found;
}

TEST(GLHostWidgetOnX, DrawsPicksAndSetsItsStateInEveryNewContext) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    testsupport::VirtualXServer server(xvfb);
    if (server.Display().isEmpty()) {
        GTEST_SKIP() << "no X server started: " << server.Errors();
    }
    testsupport::TempDir runtime;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", server.Display());
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/gl_host_on_x"), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAllStandardOutput().toStdString();
    const std::string errors = child.readAllStandardError().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << output << errors;
    std::map<std::string, std::string> found = Findings(output);
    if (found["valid"] != "1") {
        GTEST_SKIP() << "no GL context on the X server: " << errors;
    }
    EXPECT_EQ(found["compatibility"], "1") << output;
    EXPECT_EQ(found["init1"], "1") << output;
    EXPECT_EQ(found["init2"], "2") << "a new top-level window makes a new context\n" << output;
    int red = 0;
    int green = 0;
    int blue = 0;
    ASSERT_EQ(std::sscanf(found["pixel"].c_str(), "%d,%d,%d", &red, &green, &blue), 3) << output;
    EXPECT_GT(red, 100) << output;
    EXPECT_LT(green, 40) << output;
    EXPECT_LT(blue, 40) << output;
    EXPECT_EQ(found["pick"], found["expected"]) << output;
    EXPECT_NE(found["pick"], "0") << output;
}

} // namespace
