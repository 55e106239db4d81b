// The build step that draws the program's own pictures: the vehicle chooser's QZIMG pictures
// (large vehicle pictures and the "_off"/"_on" picture buttons) and the two logos, each a
// coloured card with a caption, written as JPEG files under the output folder; and the track
// report settings' illustrations, written as GIF files.
// Usage: pictures <output folder>

#include "GifWriter.h"
#include "TrackReportPictures.h"

#include "app/ui/CDlg_SplashScreen.h"
#include "channels/CVehicleTypeSetting.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// One JPEG still to be drawn. The colour of a vehicle picture is derived from its caption, so it
// is filled in after the caption.
struct SPicture {
    std::string path; // relative to the output folder
    QSize size;
    QString caption;
    QColor colour;
};

// "QZIMG/TastoKartNoMarce_on.jpg" -> "Kart No Marce".
QString CaptionOf(const std::string& path) {
    // Drops the folder and the last extension, leaving "TastoKartNoMarce_on" in the example; the
    // prefix and the suffix are then cut from that.
    QString name = QFileInfo(QString::fromStdString(path)).completeBaseName();
    for (const char* prefix : {"Tasto", "VehicleType"}) {
        if (name.startsWith(QLatin1String(prefix))) {
            name = name.mid(static_cast<int>(std::char_traits<char>::length(prefix)));
        }
    }
    for (const char* suffix : {"_off", "_on"}) {
        if (name.endsWith(QLatin1String(suffix))) {
            name.chop(static_cast<int>(std::char_traits<char>::length(suffix)));
        }
    }
    QString spaced;
    for (int i = 0; i < name.size(); ++i) {
        // A space goes before every capital except a leading one, so a run of capitals is split
        // into single letters.
        if (i > 0 && name[i].isUpper()) {
            spaced += QLatin1Char(' ');
        }
        spaced += name[i];
    }
    return spaced;
}

// One hue per vehicle, the same for its button and its large picture.
QColor ColourOf(const QString& caption, bool on) {
    unsigned sum = 0;
    // Only the first word counts, so "Kart" and "Kart No Marce" share a hue. For "Kart" the sum
    // runs 75, 2422, 75196, 2331192, and 2331192 % 360 gives hue 192. Unsigned arithmetic lets a
    // long word wrap around harmlessly. Changing the caption rules can therefore change the
    // colours too.
    for (const QChar c : caption.split(QLatin1Char(' ')).value(0)) {
        sum = sum * 31u + c.unicode();
    }
    const int hue = static_cast<int>(sum % 360u);
    // The hue stays the same in both states; the "off" state is only greyer and darker.
    return QColor::fromHsv(hue, on ? 200 : 40, on ? 230 : 150);
}

std::vector<SPicture> Pictures() {
    std::vector<SPicture> pictures;
    for (const CDlg_SplashScreen::SButton& b : CDlg_SplashScreen::kButtons) {
        for (const bool on : {false, true}) {
            const std::string path = std::string("QZIMG/") + (on ? b.onPicture : b.offPicture);
            pictures.push_back({path, QSize(96, 64), CaptionOf(path), {}});
            pictures.back().colour = ColourOf(pictures.back().caption, on);
        }
    }
    // A set, so a path returned for several type and variant pairs is drawn only once.
    std::set<std::string> large;
    // Counts through the type constants as consecutive integers from kKart to kDrag; a type
    // outside that range gets no large picture here.
    for (int32_t type = CVehicleTypeSetting::kKart; type <= CVehicleTypeSetting::kDrag; ++type) {
        for (int32_t variant = 0; variant <= 3; ++variant) {
            large.insert(CDlg_SplashScreen::LargePictureOf(type, variant));
        }
    }
    for (const std::string& path : large) {
        pictures.push_back({path, QSize(480, 240), CaptionOf(path), {}});
        pictures.back().colour = ColourOf(pictures.back().caption, true);
    }
    // The logos take fixed captions and colours instead of deriving them from their file names.
    pictures.push_back({"VEKLogo.jpg", QSize(53, 23), QStringLiteral("QZ"), QColor(0, 70, 140)});
    pictures.push_back(
        {"logo_600_dpi.jpg", QSize(600, 200), QStringLiteral("QZ Analysis"), QColor(0, 70, 140)});
    return pictures;
}

QImage Draw(const SPicture& picture) {
    QImage image(picture.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the outline, which is centred on the card's edge, from being
    // clipped by the image border.
    const QRectF card = QRectF(image.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient gradient(card.topLeft(), card.bottomLeft());
    gradient.setColorAt(0, picture.colour.lighter(130));
    gradient.setColorAt(1, picture.colour.darker(120));
    painter.setBrush(gradient);
    painter.setPen(QPen(picture.colour.darker(160), 1));
    const qreal radius = picture.size.height() / 8.0;
    painter.drawRoundedRect(card, radius, radius);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Text is a fifth of the height but at least 8 pixels: 240 gives 48, 64 gives 12, and the
    // 23-pixel logo would get 4 and is raised to 8.
    font.setPixelSize(std::max(8, picture.size.height() / 5));
    painter.setFont(font);
    // Black text needs a colour that is both bright and pale. An "on" card has value 230 but
    // saturation 200, and an "off" card has value 150, so both get white.
    painter.setPen(picture.colour.value() > 180 && picture.colour.saturation() < 80 ? Qt::black
                                                                                    : Qt::white);
    // Wrapping breaks at the spaces CaptionOf put in, so a long name can run over several lines.
    painter.drawText(card.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap,
                     picture.caption);
    return image;
}

// Written under a temporary name, read back and compared pixel for pixel, then renamed, so that
// a broken run or a faulty encoding leaves no file.
bool WriteGif(const QDir& out, const pictures::SDrawnPicture& picture) {
    const QString path = out.filePath(QString::fromStdString(picture.path));
    std::string error;
    const std::vector<std::uint8_t> bytes = pictures::EncodeGif(picture.image, error);
    // An empty result means the encoder failed, and its message is printed.
    if (bytes.empty() || !QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), error.c_str());
        return false;
    }
    const QString temporary = path + QStringLiteral(".part");
    QFile file(temporary);
    // The chain stops at the first failure. A short write counts as one, and the flush brings out
    // errors that buffering would otherwise hide.
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.flush();
    // Closed before the read-back so that the check sees the finished file.
    file.close();
    // The format is named because the ".part" ending does not tell it. Both sides are converted to
    // RGB32, since images of different formats can compare unequal; an unreadable file gives a
    // null image, which also fails the comparison.
    const QImage back = QImage(temporary, "GIF").convertToFormat(QImage::Format_RGB32);
    if (!written || back != picture.image.convertToFormat(QImage::Format_RGB32)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        QFile::remove(temporary);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old picture has to go first, and
    // only after the new one has passed its check.
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictures <output folder>\n");
        return 2;
    }
    // Qt needs the application object before fonts can be used, so it is created before any
    // drawing and lives until main returns.
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The first failure ends the run with exit code 1, leaving the pictures already finished in
    // place; a wrong argument count gives 2.
    for (const SPicture& picture : Pictures()) {
        const QString path = out.filePath(QString::fromStdString(picture.path));
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            std::fprintf(stderr, "cannot make the folder of %s\n", qPrintable(path));
            return 1;
        }
        // Written under a temporary name, then renamed, so that a broken run leaves no half file.
        const QString temporary = path + QStringLiteral(".part");
        // JPEG is lossy, so the read-back only checks that the file decodes, not that its pixels
        // match. The format is passed explicitly because of the temporary ending.
        if (!Draw(picture).save(temporary, "JPG", 90) || QImage(temporary).isNull()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            QFile::remove(temporary);
            return 1;
        }
        QFile::remove(path);
        if (!QFile::rename(temporary, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    for (const pictures::SDrawnPicture& picture : pictures::DrawTrackReportPictures()) {
        if (!WriteGif(out, picture)) {
            return 1;
        }
    }
    return 0;
}
