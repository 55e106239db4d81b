// GoogleTest main for the gui tier's tests (fonts, images, GL): one offscreen QGuiApplication,
// created before any font is used, with the numbers of the C locale.

#include <QFont>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QFont font("DejaVu Sans");
    font.setPointSize(9);
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
