#pragma once
// Our bitmap text for the GL layer, in place of GLUT's: the font ids 6, 7 and 8 are Liberation
// Sans at 10, 12 and 18 pixels (any other id is the first). Each character is rendered once with
// QPainter, without antialiasing, into a 1-bit mask, and drawn with glBitmap at the current
// raster position in the raster colour, advancing it by the character's advance. A character
// Liberation Sans lacks comes from the font system's fallback face (as a Japanese text does in
// any Qt text); one that no installed face has is skipped, drawn and measured as nothing. Needs a
// QGuiApplication; drawing needs a current GL context.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QFont;

class CGLBitmapFonts {
public:
    CGLBitmapFonts();
    ~CGLBitmapFonts();
    CGLBitmapFonts(const CGLBitmapFonts&) = delete;
    CGLBitmapFonts& operator=(const CGLBitmapFonts&) = delete;

    // The pixel size behind a font id.
    [[nodiscard]] static int PixelSize(int font);
    // The family the font system resolved for a font id ("Liberation Sans" when installed).
    [[nodiscard]] std::string Family(int font);

    // Draws one character (nothing, and no advance, for a character no face has).
    void DrawCharacter(int font, char32_t character);
    // Draws the characters of a UTF-8 text; malformed bytes are skipped.
    void DrawString(int font, std::string_view utf8);
    // The sum of the advances of the characters DrawString would draw.
    [[nodiscard]] int Length(int font, std::string_view utf8);
    // The advance of one character, 0 when no face has it.
    [[nodiscard]] int Advance(int font, char32_t character);

private:
    struct SGlyph {
        bool present = false;
        int width = 0;
        int height = 0;
        // The pen position inside the mask, from its lower left corner.
        float originX = 0.0f;
        float originY = 0.0f;
        int advance = 0;
        // Rows bottom to top, most significant bit first, each row padded to 4 bytes (GL's
        // default unpack alignment).
        std::vector<unsigned char> bits;
    };

    const SGlyph& Glyph(int font, char32_t character);
    const QFont& FontOf(int pixelSize);

    std::map<std::pair<int, char32_t>, SGlyph> m_glyphs;
    std::map<int, std::unique_ptr<QFont>> m_fonts;
};
