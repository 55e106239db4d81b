// The build step that draws bitmap 147, the tests database's strip of 16-pixel images, white
// being the transparent colour: from image 10 the items of the five selection criteria (test
// type, vehicle, driver, championship, track), each kind a bullet of its own colour, not ticked
// at the even index and ticked at the odd one; 20 the mark of a loaded test, 21 of a test not
// loaded; 22 a map file. Images 0 to 9 are left empty. Written as an XPM file that the resources
// library compiles in.
// Usage: database_images <output file>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <array>
#include <cstdio>

namespace {

constexpr int kSize = 16;
constexpr int kImageCount = 23;
constexpr int kFirstCriterion = 10;
constexpr int kLoaded = 20;
constexpr int kNotLoaded = 21;
constexpr int kMapFile = 22;

// Pure white is the mask: every colour below stays clear of it.
const QColor kOutline(0x40, 0x40, 0x40);
const QColor kTick(0x00, 0x80, 0x00);
const QColor kLoadedFill(0x1E, 0x9E, 0x32);
const QColor kLoadedEdge(0x0B, 0x5E, 0x18);
const QColor kNotLoadedFill(0xE0, 0xE0, 0xE0);
const QColor kNotLoadedEdge(0x80, 0x80, 0x80);
const QColor kMapTrack(0x20, 0x60, 0xC0);

// Test type, vehicle, driver, championship, track.
const std::array<QColor, 5> kCriterionColours{QColor(0xE0, 0x80, 0x20), QColor(0x20, 0x60, 0xC0),
                                              QColor(0x90, 0x40, 0xB0), QColor(0xC8, 0xA0, 0x00),
                                              QColor(0x00, 0x90, 0x90)};

// One item of a criterion: a bullet with a dark edge, and over it, when ticked, a bold tick.
void DrawCriterion(QPainter& p, int left, const QColor& colour, bool ticked) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(colour);
    p.drawEllipse(QRect(left + 3, 3, 9, 9));
    if (!ticked) {
        return;
    }
    QPen tick(kTick, 3);
    tick.setCapStyle(Qt::SquareCap);
    tick.setJoinStyle(Qt::MiterJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    const QPolygon stroke{QPoint(left + 3, 8), QPoint(left + 6, 12), QPoint(left + 13, 3)};
    p.drawPolyline(stroke);
}

// A page with its top-right corner folded: filled for a loaded test, pale for one that is not.
void DrawTestMark(QPainter& p, int left, const QColor& fill, const QColor& edge) {
    const QPolygon page{QPoint(left + 3, 1), QPoint(left + 9, 1), QPoint(left + 12, 4),
                        QPoint(left + 12, 14), QPoint(left + 3, 14)};
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPolygon(page);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygon{QPoint(left + 9, 1), QPoint(left + 9, 4), QPoint(left + 12, 4)});
}

// A closed circuit seen from above.
void DrawMapFile(QPainter& p, int left) {
    p.setPen(QPen(kMapTrack, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(left + 2, 4, 11, 8), 3, 3);
}

QImage DrawStrip() {
    QImage strip(kSize * kImageCount, kSize, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    // No smoothing: every pixel is either the mask or one of the colours above.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int kind = 0; kind < static_cast<int>(kCriterionColours.size()); ++kind) {
        const int image = kFirstCriterion + 2 * kind;
        const QColor& colour = kCriterionColours[static_cast<std::size_t>(kind)];
        DrawCriterion(p, image * kSize, colour, false);
        DrawCriterion(p, (image + 1) * kSize, colour, true);
    }
    DrawTestMark(p, kLoaded * kSize, kLoadedFill, kLoadedEdge);
    DrawTestMark(p, kNotLoaded * kSize, kNotLoadedFill, kNotLoadedEdge);
    DrawMapFile(p, kMapFile * kSize);
    return strip;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: database_images <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Written under a temporary name, then renamed, so that a broken run leaves no half file.
    const QString temporary = path + QStringLiteral(".part");
    const QImage strip = DrawStrip();
    if (!strip.save(temporary, "XPM") || QImage(temporary).size() != strip.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        QFile::remove(temporary);
        return 1;
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
