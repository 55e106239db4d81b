/*
 * Keeps a cache of 1-bit glyph masks and serves both drawing and measuring from it. A request
 * turns the font id into a pixel size and looks up the size and character; on a miss the character
 * is rendered with QPainter and its pixels are packed into GL's bitmap layout. Drawing hands the
 * cached mask and advance to glBitmap, while measuring sums the same cached advances, so the two
 * agree. Font objects are built on first use and kept as well.
 */
#include "platform/gl/native/CGLBitmapFonts.h"

#include "platform/TextEncoding.h"
#include "platform/gl/GLConstants.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <GL/gl.h>

namespace {

// Room around the measured ink box: QFontMetrics' box is not exact for every glyph.
constexpr int kGlyphMargin = 2;

// A character above U+FFFF takes two UTF-16 units, so a string is made rather than a single QChar.
QString StringOf(char32_t character) {
    return QString::fromUcs4(&character, 1);
}

} // namespace

// Defined here because the header only forward-declares QFont, and std::unique_ptr needs the full
// type to delete it.
CGLBitmapFonts::CGLBitmapFonts() = default;
CGLBitmapFonts::~CGLBitmapFonts() = default;

int CGLBitmapFonts::PixelSize(int font) {
    switch (font) {
    case gl::kBitmapHelvetica12:
        return 12;
    case gl::kBitmapHelvetica18:
        return 18;
    default:
        return 10;
    }
}

std::string CGLBitmapFonts::Family(int font) {
    return QFontInfo(FontOf(PixelSize(font))).family().toStdString();
}

const QFont& CGLBitmapFonts::FontOf(int pixelSize) {
    auto& font = m_fonts[pixelSize];
    if (!font) {
        font = std::make_unique<QFont>(QStringLiteral("Liberation Sans"));
        font->setPixelSize(pixelSize);
        font->setStyleHint(QFont::SansSerif);
        font->setStyleStrategy(
            QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
        font->setHintingPreference(QFont::PreferFullHinting);
        font->setKerning(false);
    }
    return *font;
}

const CGLBitmapFonts::SGlyph& CGLBitmapFonts::Glyph(int font, char32_t character) {
    const int pixelSize = PixelSize(font);
    // Keyed by size rather than id, so the ids that fall back to 10 pixels share one set of
    // glyphs.
    const auto key = std::make_pair(pixelSize, character);
    if (const auto it = m_glyphs.find(key); it != m_glyphs.end()) {
        return it->second;
    }
    // Stored before the font is asked: a character no face has stays cached with present false and
    // is not looked up again.
    SGlyph& glyph = m_glyphs[key];
    const QFont& qfont = FontOf(pixelSize);
    const QFontMetrics metrics(qfont);
    if (!metrics.inFontUcs4(static_cast<uint>(character))) {
        return glyph;
    }
    const QString text = StringOf(character);
    glyph.present = true;
    glyph.advance = metrics.horizontalAdvance(text);
    const QRect ink = metrics.boundingRect(text);
    if (ink.isEmpty()) {
        return glyph; // a space: an advance without pixels
    }
    glyph.width = ink.width() + 2 * kGlyphMargin;
    glyph.height = ink.height() + 2 * kGlyphMargin;
    // An ink box at x 1, y -9 of 6 by 9 pixels gives a 10 by 13 mask with the pen at (1, 11);
    // originY below is then 13 - 11 = 2.
    const int penX = kGlyphMargin - ink.x();
    const int penY = kGlyphMargin - ink.y();
    QImage image(glyph.width, glyph.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(qfont);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(penX, penY), text);
    }
    // In GL's bitmap the rows run upwards; the pen sits on the baseline row just above the
    // image row penY.
    glyph.originX = static_cast<float>(penX);
    glyph.originY = static_cast<float>(glyph.height - penY);
    // Whole bytes for the bits, rounded up to 4: width 10 needs 2 bytes and takes 4, width 33
    // needs 5 and takes 8.
    const int stride = ((glyph.width + 7) / 8 + 3) / 4 * 4;
    glyph.bits.assign(static_cast<std::size_t>(stride) * glyph.height, 0);
    for (int row = 0; row < glyph.height; ++row) {
        const int imageRow = glyph.height - 1 - row;
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(imageRow));
        for (int column = 0; column < glyph.width; ++column) {
            if (qRed(pixels[column]) > 127) {
                // Column 10 sets bit 0x80 >> 2 = 0x20 in byte 1 of its row.
                glyph.bits[static_cast<std::size_t>(row * stride + column / 8)] |=
                    static_cast<unsigned char>(0x80 >> (column % 8));
            }
        }
    }
    return glyph;
}

void CGLBitmapFonts::DrawCharacter(int font, char32_t character) {
    const SGlyph& glyph = Glyph(font, character);
    if (!glyph.present) {
        return;
    }
    // A space has width and height 0 and no bits; glBitmap then draws nothing but still moves the
    // raster position.
    glBitmap(glyph.width, glyph.height, glyph.originX, glyph.originY,
             static_cast<float>(glyph.advance), 0.0f,
             glyph.bits.empty() ? nullptr : glyph.bits.data());
}

void CGLBitmapFonts::DrawString(int font, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // The loop has no step of its own: the decoder has to move i on, for malformed bytes too,
        // or the loop would not end.
        const char32_t c = platform::DecodeUtf8(utf8, i);
        if (c != platform::kBadUtf8) {
            DrawCharacter(font, c);
        }
    }
}

int CGLBitmapFonts::Advance(int font, char32_t character) {
    return Glyph(font, character).advance;
}

int CGLBitmapFonts::Length(int font, std::string_view utf8) {
    int length = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = platform::DecodeUtf8(utf8, i);
        if (c != platform::kBadUtf8) {
            length += Advance(font, c);
        }
    }
    return length;
}
