// The vehicle chooser: what each picture button sets and shows (pictures read from the program
// folder, seen as pixels), the vehicle texts by key, the check box stored as the chooser flag,
// and pictures that are missing or damaged.

#include "app/ui/CDlg_SplashScreen.h"

#include "channels/CVehicleTypeSetting.h"
#include "controls/CStaticPicture.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/IniFile.h"
#include "platform/ui/WindowFont.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Chooser = CDlg_SplashScreen;

// Colours of the small button pictures. They differ from each other and from the large pictures by
// far more than the tolerance in Near, so one pixel tells which file was drawn.
const QColor kOff(128, 128, 128);
const QColor kOn(0, 200, 0);

// The large pictures, each in its own colour.
struct SLarge {
    const char* name;
    QColor colour;
};
const SLarge kLarge[] = {
    {"VehicleTypeKartNoMarce.jpg", QColor(200, 0, 0)},
    {"VehicleTypeKartSiMarce.jpg", QColor(0, 0, 200)},
    {"VehicleTypeAutoFormula.jpg", QColor(200, 200, 0)},
    {"VehicleTypeAutoTouring.jpg", QColor(0, 200, 200)},
    {"VehicleTypeBikeStrada.jpg", QColor(200, 0, 200)},
    {"VehicleTypeBikeCross.jpg", QColor(100, 50, 0)},
    {"VehicleTypeBoat.jpg", QColor(0, 50, 100)},
    {"VehicleTypeDragsterJr.jpg", QColor(250, 150, 50)},
    {"VehicleTypeFullScaleDr.jpg", QColor(50, 150, 250)},
    {"VehicleTypeSnowMobile.jpg", QColor(150, 250, 50)},
};

void WritePicture(const std::string& path, const QColor& colour) {
    // A flat colour stays the same when the picture is scaled to its control, and quality 100
    // keeps the JPEG loss small.
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG", 100)) << path;
}

QColor LargeColour(const std::string& name) {
    for (const SLarge& l : kLarge) {
        if (name == l.name) {
            return l.colour;
        }
    }
    // An unknown name gives an invalid colour, so the file names in the test cases must match the
    // table above exactly.
    return {};
}

// JPEG is lossy, so colours are compared with a margin of 12 per channel: 128 against 140 still
// matches, 141 does not.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
}

// What a user sees in the middle of a control.
QColor Centre(QWidget* control) {
    // The control is rendered into an image, and the middle is taken from that image's own size,
    // which stays right when the screen scaling differs from 1.
    const QImage shown = control->grab().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saving an image does not create folders, so this one must exist before the first picture
        // is written.
        QDir().mkpath(QString::fromStdString(folder.File("QZIMG")));
        // The names come from the chooser's own button table, so a button added there gets its two
        // pictures without a change here.
        for (const Chooser::SButton& b : Chooser::kButtons) {
            WritePicture(folder.File(std::string("QZIMG/") + b.offPicture), kOff);
            WritePicture(folder.File(std::string("QZIMG/") + b.onPicture), kOn);
        }
        for (const SLarge& l : kLarge) {
            WritePicture(folder.File(std::string("QZIMG/") + l.name), l.colour);
        }
        // Each vehicle text is its own key, so that the test sees which key was used.
        std::vector<std::pair<std::string, std::string>> keys;
        for (const char* key :
             {"IDC_STATIC_KART_SIMARCE_PURPOSED", "IDC_STATIC_KART_NOMARCE_PURPOSED",
              "IDC_STATIC_AUTO_TURISMO_PURPOSED", "IDC_STATIC_AUTO_FORMULA_PURPOSED",
              "IDC_STATIC_MOTO_CROSS_PURPOSED", "IDC_STATIC_MOTO_SPORT_PURPOSED",
              "IDC_STATIC_BOAT_PURPOSED"}) {
            keys.emplace_back(key, key);
        }
        // Texts and ini contents cached by an earlier test would otherwise hide the file written
        // next.
        lang::ResetForTests();
        platform::IniFlushCache();
        testsupport::WriteLanguageFile(languages.Path(), "xx.lng", 1, "Test", "TST",
                                       {{Chooser::kLanguageTable, keys}});
        lang::SetLanguageFolder(languages.Path());
        lang::SetCurrentLanguage(1);
        ASSERT_NE(__LANG_Init_ALL(2), 0);
    }
    void TearDown() override { lang::ResetForTests(); }

    // Runs the chooser; act runs once it is shown.
    int Run(std::function<void(Chooser&)> act) {
        Chooser dialog(setting, 0);
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, &dialog, act] {
            if (QApplication::activeModalWidget() == &dialog && dialog.isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(dialog);
                // Closes a dialog that act left open. The value 99 cannot be mistaken for the
                // IDCANCEL that the ordinary ways of closing return.
                if (dialog.isVisible()) {
                    dialog.EndDialog(99);
                }
            }
        });
        timer->start();
        return dialog.DoModal();
    }

    testsupport::TempProgramFolder folder;
    testsupport::TempDir languages;
    // Starts as a boat, which the test with damaged pictures relies on. Each test gets a fresh
    // fixture, so changes do not carry over.
    CVehicleTypeSetting setting{CVehicleTypeSetting::kBoat, 0};
};

CStaticPicture* Picture(Chooser& d, int id) {
    auto* p = qobject_cast<CStaticPicture*>(d.GetDlgItem(id));
    EXPECT_NE(p, nullptr) << id;
    return p;
}

TEST_F(ChooserTest, EachPictureButtonSetsTypeThenVariantAndShowsTheChoice) {
    struct SCase {
        int button;
        int32_t type;
        int32_t variant;
        const char* large;
        const char* text;
    };
    const SCase cases[] = {
        {2115, 0, 0, "VehicleTypeKartNoMarce.jpg", "IDC_STATIC_KART_NOMARCE_PURPOSED"},
        {2122, 0, 1, "VehicleTypeKartSiMarce.jpg", "IDC_STATIC_KART_SIMARCE_PURPOSED"},
        {2116, 1, 0, "VehicleTypeAutoFormula.jpg", "IDC_STATIC_AUTO_FORMULA_PURPOSED"},
        {2123, 1, 1, "VehicleTypeAutoTouring.jpg", "IDC_STATIC_AUTO_TURISMO_PURPOSED"},
        {2117, 2, 0, "VehicleTypeBikeStrada.jpg", "IDC_STATIC_MOTO_SPORT_PURPOSED"},
        {2124, 2, 1, "VehicleTypeBikeCross.jpg", "IDC_STATIC_MOTO_CROSS_PURPOSED"},
        {2121, 3, 0, "VehicleTypeBoat.jpg", "IDC_STATIC_BOAT_PURPOSED"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.button);
        // Start from another type whose variant 1 is set, so that the order type-then-variant
        // shows: the variant is set on the new type.
        setting.SetType(c.type == 0 ? 1 : 0);
        (void)setting.SetVariant(1);
        Run([&](Chooser& d) {
            QTest::mouseClick(d.GetDlgItem(c.button), Qt::LeftButton);
            EXPECT_EQ(setting.GetType(), c.type);
            EXPECT_EQ(setting.GetVariant(), c.variant);
            // The path shows which picture was chosen, and the pixel after it shows that the file
            // was really read and drawn.
            EXPECT_EQ(Picture(d, Chooser::kLargePicture)->GetPicturePath(),
                      folder.Path() + "/QZIMG/" + c.large);
            EXPECT_TRUE(Near(Centre(d.GetDlgItem(Chooser::kLargePicture)), LargeColour(c.large)));
            for (const Chooser::SButton& b : Chooser::kButtons) {
                SCOPED_TRACE(b.id);
                // Only the clicked button may show its "on" picture; the loop also catches one
                // left lit from the previous type.
                const bool on = b.id == c.button;
                EXPECT_EQ(Picture(d, b.id)->GetPicturePath(),
                          folder.Path() + "/QZIMG/" + (on ? b.onPicture : b.offPicture));
                EXPECT_TRUE(Near(Centre(d.GetDlgItem(b.id)), on ? kOn : kOff));
            }
            EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(Chooser::kVehicleText))->text(), c.text);
        });
    }
}

TEST_F(ChooserTest, TypesWithoutButtonsShowTheirPictureAndFixedText) {
    struct SCase {
        int32_t type;
        int32_t variant;
        const char* large; // empty: none
        const char* text;
    };
    // Type 4 asked for variant 3 shows the same as variant 0, and type 7 has neither picture nor
    // text.
    const SCase cases[] = {
        {4, 0, "VehicleTypeDragsterJr.jpg", "ZentorAnalysis is set for Jr. Dragster analysis"},
        {4, 1, "VehicleTypeFullScaleDr.jpg",
         "ZentorAnalysis is set for Full Scale Dragster analysis"},
        {4, 2, "VehicleTypeSnowMobile.jpg",
         "ZentorAnalysis is set for Grass Drag Snowmobile analysis"},
        {4, 3, "VehicleTypeDragsterJr.jpg", "ZentorAnalysis is set for Jr. Dragster analysis"},
        {7, 0, "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.variant);
        setting.SetType(c.type);
        (void)setting.SetVariant(c.variant);
        Run([&](Chooser& d) {
            const std::string expected =
                *c.large != '\0' ? folder.Path() + "/QZIMG/" + c.large : std::string();
            EXPECT_EQ(Picture(d, Chooser::kLargePicture)->GetPicturePath(), expected);
            EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(Chooser::kVehicleText))->text(), c.text);
            // No button stands for these types, so all of them must be off.
            for (const Chooser::SButton& b : Chooser::kButtons) {
                EXPECT_EQ(Picture(d, b.id)->GetPicturePath(),
                          folder.Path() + "/QZIMG/" + b.offPicture);
            }
        });
    }
}

TEST_F(ChooserTest, ClosingStoresTheBoxWhichStartsCheckedAtEveryOpening) {
    struct SCase {
        const char* how;
        bool uncheck;
        std::function<void(Chooser&)> close;
        uint8_t stored;
    };
    // The ways to close the dialog: the button with the id IDCANCEL, a click on the large picture,
    // and Escape.
    const SCase cases[] = {
        {"Continue, unchecked", true,
         [](Chooser& d) { qobject_cast<QPushButton*>(d.GetDlgItem(IDCANCEL))->click(); }, 0},
        {"large picture, unchecked", true,
         [](Chooser& d) {
             QTest::mouseClick(d.GetDlgItem(Chooser::kLargePicture), Qt::LeftButton);
         },
         0},
        {"Escape, checked", false, [](Chooser& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.how);
        // The stored flag starts at the opposite of the expected result, so a close that stores
        // nothing fails. In the Escape case it is 0 at opening, and the box must be checked all
        // the same.
        setting.SetShowSplash(c.uncheck ? 1 : 0);
        bool startedChecked = false;
        EXPECT_EQ(Run([&](Chooser& d) {
                      auto* box =
                          qobject_cast<QCheckBox*>(d.GetDlgItem(Chooser::kShowAtStartCheck));
                      // Read before the box is changed, since it is the opening state that counts.
                      startedChecked = box->isChecked();
                      box->setChecked(!c.uncheck);
                      c.close(d);
                  }),
                  IDCANCEL);
        EXPECT_TRUE(startedChecked);
        EXPECT_EQ(setting.GetShowSplash(), c.stored);
    }
}

TEST_F(ChooserTest, TextsUseArialAt20And15PixelsInTheCharacterSet) {
    // The second argument is the character set expected in the fonts below. Calling show is enough
    // here, as nothing has to be clicked or answered.
    Chooser dialog(setting, 161);
    dialog.show();
    const struct {
        int id;
        int height;
    } fonts[] = {{Chooser::kVehicleText, -20}, {Chooser::kHintText, -15}};
    // A negative height asks GDI for the character height in pixels, without the internal leading,
    // so -20 means 20 pixels.
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.id);
        const CFont* font = platform::GetWindowFont(dialog.GetDlgItem(f.id));
        ASSERT_NE(font, nullptr);
        LOGFONT description;
        ASSERT_TRUE(font->GetLogFont(&description));
        EXPECT_EQ(description.lfHeight, f.height);
        EXPECT_EQ(description.lfFaceName, "Arial");
        EXPECT_EQ(description.lfCharSet, 161);
    }
    // The language file written in SetUp has no entry for this text, so the English wording is
    // what shows.
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(Chooser::kHintText))->text(),
              "Click on images below to change analysis setting");
}

TEST_F(ChooserTest, MissingOrDamagedPicturesDrawNothing) {
    const std::string large = folder.File("QZIMG/VehicleTypeBoat.jpg");
    // The setting is a boat, so this "on" picture and the large boat picture are the two the
    // dialog needs at opening: one is removed and the other damaged.
    std::remove(folder.File("QZIMG/TastoBoat_on.jpg").c_str());
    {
        // Truncating replaces the good picture that SetUp wrote. The inner block closes the
        // stream, so the bytes are on disk before the dialog reads the file.
        std::ofstream damaged(large, std::ios::binary | std::ios::trunc);
        damaged << "\xFF\xD8\xFF\xE0 not a picture";
    }
    Run([&](Chooser& d) {
        // Where no picture can be drawn, the control shows the system's button face colour, so
        // that is the expected pixel.
        const QColor face = QColor::fromRgb(GetRValue(GetSysColor(COLOR_BTNFACE)),
                                            GetGValue(GetSysColor(COLOR_BTNFACE)),
                                            GetBValue(GetSysColor(COLOR_BTNFACE)));
        EXPECT_TRUE(Near(Centre(d.GetDlgItem(Chooser::kLargePicture)), face));
        EXPECT_TRUE(Near(Centre(d.GetDlgItem(2121)), face));
        EXPECT_TRUE(Near(Centre(d.GetDlgItem(2115)), kOff)); // the others still draw
    });
}

} // namespace
