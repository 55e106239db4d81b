#pragma once
// The main toolbar's pictures, one per command of its button sets (keyed by command id), drawn
// by code in one style on a transparent background at any size; the build delivers 16 and 32
// pixels.

#include <QImage>

#include <span>

namespace pictures {

class CToolbarPainter;

struct SToolbarPicture {
    unsigned commandId;
    const char* key; // the command's language key, naming the command to the reader
    void (*draw)(CToolbarPainter&);
};

// Every picture, by ascending command id.
[[nodiscard]] std::span<const SToolbarPicture> ToolbarPictures();

// The bitmaps of the chart views' button strips: each shows the toolbar picture of the command
// its button runs, so a command looks the same on the toolbar and on the strip.
struct SStripBitmap {
    unsigned bitmapId;
    unsigned commandId;
};

// Every strip bitmap, by ascending bitmap id; each command has its picture above.
[[nodiscard]] std::span<const SStripBitmap> StripBitmaps();
// The picture of a command, none when it has no picture.
[[nodiscard]] const SToolbarPicture* FindToolbarPicture(unsigned commandId);

// The picture at sizePx × sizePx pixels, transparent where nothing is drawn.
[[nodiscard]] QImage DrawToolbarPicture(const SToolbarPicture& picture, int sizePx);

} // namespace pictures
