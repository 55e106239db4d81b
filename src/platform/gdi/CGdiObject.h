#pragma once
// Base of the drawing objects (pens, brushes, fonts, bitmaps, regions). An object is "created"
// once it holds data; a device context that selects it shares that data, so an object destroyed
// while selected leaves the context drawing with what it had, never with freed memory.

class CGdiObject {
public:
    enum class Kind { Pen, Brush, Font, Bitmap, Region };

    virtual ~CGdiObject() = default;
    virtual Kind GetKind() const = 0;
    // Non-null while the object holds data; the value identifies the data it shares.
    virtual const void* GetSafeHandle() const = 0;
    // Drops the data (contexts that selected it keep their share); false when there was none.
    virtual bool DeleteObject() = 0;
};
