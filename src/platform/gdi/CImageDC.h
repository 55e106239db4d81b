#pragma once
// A device context drawing into a QImage that the caller owns (tests render into one and read
// its pixels once the context is destroyed).

#include "platform/gdi/CDC.h"

class CImageDC : public CDC {
public:
    // The image's resolution (dots per metre) gives the context's LOGPIXELSX and LOGPIXELSY.
    explicit CImageDC(QImage& image) { AttachImage(&image); }
};
