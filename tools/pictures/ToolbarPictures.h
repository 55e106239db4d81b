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

// The picture at sizePx × sizePx pixels, transparent where nothing is drawn.
[[nodiscard]] QImage DrawToolbarPicture(const SToolbarPicture& picture, int sizePx);

} // namespace pictures
