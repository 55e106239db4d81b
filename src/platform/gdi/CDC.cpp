// Creation, objects, attributes, coordinates and clipping of the device context. The drawing
// calls are in CDCDraw.cpp, the text calls in CDCText.cpp.

#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCPrivate.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/WideLine.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

using gdi::RoundDiv;

// Binds a QPainter to an image, a selected bitmap or a paint device and keeps the drawing state
// around it. The selectable state sits in m_s, which SaveDC and RestoreDC copy whole; the scale
// and the effective clip are derived from it by UpdateScale and ApplyClip and must be recomputed
// when their inputs change. A context takes one target at a time, and DeleteDC returns it to the
// unattached state. Selecting another bitmap ends the painter and begins a new one on the new
// image.
CDC::CDC() {
    ResetState();
}

CDC::~CDC() {
    DeleteDC();
}

// Run by the constructor and by DeleteDC. Pen, brush and font are each kept twice: the shared data
// describes the object for drawing and recording, and the object pointer is what the next
// SelectObject returns as the previous one. Both must be set together.
void CDC::ResetState() {
    m_s = SState();
    m_s.pen = platform::StockPen(BLACK_PEN)->Data();
    m_s.penObject = platform::StockPen(BLACK_PEN);
    m_s.brush = platform::StockBrush(WHITE_BRUSH)->Data();
    m_s.brushObject = platform::StockBrush(WHITE_BRUSH);
    m_s.font = platform::StockFont(SYSTEM_FONT)->Data();
    m_s.fontObject = platform::StockFont(SYSTEM_FONT);
    m_saved.clear();
    m_styleCounter = 0;
    UpdateScale();
}

// --- Creation ----------------------------------------------------------------------------------

bool CDC::CreateCompatibleDC(CDC* reference) {
    if (m_target != Target::None) {
        return false;
    }
    // A missing or unattached reference gives 96 dpi.
    const int dpiX = reference && reference->GetSafeHdc() ? reference->m_dpiX : 96;
    const int dpiY = reference && reference->GetSafeHdc() ? reference->m_dpiY : 96;
    // A new memory context starts with a 1x1 bitmap, as in GDI. It also means m_s.bitmap is set
    // whenever the target is Target::Bitmap, which SelectObject relies on when it clears the old
    // flag.
    m_defaultBitmap = std::make_shared<SBitmapData>();
    m_defaultBitmap->image = QImage(1, 1, QImage::Format_RGB32);
    m_defaultBitmap->image.fill(0xFF000000u);
    m_defaultBitmap->selected = true;
    m_s.bitmap = m_defaultBitmap;
    m_s.bitmapObject = nullptr;
    return BeginImage(&m_defaultBitmap->image, Target::Bitmap, dpiX, dpiY);
}

bool CDC::AttachImage(QImage* image) {
    if (m_target != Target::None || image == nullptr || image->isNull()) {
        return false;
    }
    // 3780 dots per metre give 96.01, rounded to 96. An image whose resolution comes out as 0
    // falls back to 96.
    const int dpiX = static_cast<int>(std::lround(image->dotsPerMeterX() * 0.0254));
    const int dpiY = static_cast<int>(std::lround(image->dotsPerMeterY() * 0.0254));
    return BeginImage(image, Target::Image, dpiX > 0 ? dpiX : 96, dpiY > 0 ? dpiY : 96);
}

bool CDC::AttachDevice(QPaintDevice* device, bool printing) {
    if (m_target != Target::None || device == nullptr) {
        return false;
    }
    // Images take the other path so that their pixels can also be reached directly through m_bits.
    // When printing, even an image is treated as a plain device.
    if (device->devType() == QInternal::Image && !printing) {
        return AttachImage(static_cast<QImage*>(device));
    }
    if (!m_painter.begin(device)) {
        return false;
    }
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_device = device;
    m_image = nullptr;
    m_bits = nullptr;
    m_target = Target::Device;
    m_printing = printing;
    m_dpiX = device->logicalDpiX();
    m_dpiY = device->logicalDpiY();
    m_deviceRect = CRect(0, 0, device->width(), device->height());
    m_systemClip = QRegion();
    // A newly begun painter knows nothing of the settings given to the one before, so the
    // remembered values go back to their starting marks.
    m_painterRop = -1;
    m_painterFontGeneration = ~0ull;
    m_painterTextPen = CLR_INVALID;
    m_pageStarted = false;
    m_pageEnded = false;
    // Needs m_dpiX and m_dpiY, as ApplyClip needs m_deviceRect and m_systemClip; hence both calls
    // come after those fields are set.
    UpdateScale();
    ApplyClip();
    return true;
}

bool CDC::BeginImage(QImage* image, Target kind, int dpiX, int dpiY, const QRegion& systemClip) {
    if (image == nullptr || image->isNull()) {
        return false;
    }
    const QImage::Format f = image->format();
    // Only these three formats hold one 32-bit word per pixel. For others m_bits stays null and
    // the painter is the only way to the pixels.
    const bool direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                        f == QImage::Format_ARGB32_Premultiplied;
    // Take the pixel pointer before the painter starts, so that both write the same buffer.
    std::uint32_t* bits = direct ? reinterpret_cast<std::uint32_t*>(image->bits()) : nullptr;
    if (!m_painter.begin(image)) {
        return false;
    }
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_device = image;
    m_image = image;
    m_bits = bits;
    // Counted in pixels, not bytes, to match the type of m_bits: a row of 400 bytes gives 100.
    m_stride = direct ? image->bytesPerLine() / 4 : 0;
    m_target = kind;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_deviceRect = CRect(0, 0, image->width(), image->height());
    m_systemClip = systemClip;
    m_painterRop = -1;
    m_painterFontGeneration = ~0ull;
    m_painterTextPen = CLR_INVALID;
    UpdateScale();
    ApplyClip();
    return true;
}

// Leaves m_target and m_s alone, so SelectObject and RestoreDC can end one image and go on with
// the next. DeleteDC and EndDoc reset the target themselves.
void CDC::EndPainting() {
    if (m_painter.isActive()) {
        m_painter.end();
    }
    m_device = nullptr;
    m_image = nullptr;
    m_bits = nullptr;
    m_stride = 0;
}

void CDC::DeleteDC() {
    // The painter must end while m_s still holds the bitmap, since it paints into that bitmap's
    // image.
    EndPainting();
    if (m_s.bitmap) {
        // Without this the bitmap would count as taken, and no other context could select it.
        m_s.bitmap->selected = false;
    }
    for (SState& saved : m_saved) {
        if (saved.bitmap) {
            saved.bitmap->selected = false;
        }
    }
    m_target = Target::None;
    m_printing = false;
    m_deviceCaps.clear();
    m_defaultBitmap.reset();
    // Destroys the objects handed out by GetCurrentPen and its siblings; pointers from them end
    // with this call. ResetState then replaces those that m_s still holds.
    m_views.clear();
    m_fontCache.reset();
    ResetState();
}

void CDC::SetInitialFont(const CFont& font) {
    if (!font.Data()) {
        return;
    }
    // Shares the font's data but not the object: fontObject becomes a view owned by this context,
    // so the caller's CFont may go away. The data must be set first, because GetCurrentFont looks
    // it up.
    m_s.font = font.Data();
    m_s.fontObject = GetCurrentFont();
}

QRect CDC::TakeDrawnBounds() {
    const QRect r = m_drawnBounds;
    // The next call reports only what was drawn after this one.
    m_drawnBounds = QRect();
    return r;
}

void CDC::SetTextMeasurer(const gdi::ITextMeasurer* measurer) {
    // Only the pointer is kept, so the measurer must live as long as the context uses it. The font
    // cache is dropped so that nothing from the previous measurer stays in use.
    m_textMeasurer = measurer;
    m_fontCache.reset();
}

void CDC::SetDeviceCaps(int index, int value) {
    // GetDeviceCaps looks here before it works out a value of its own.
    m_deviceCaps[index] = value;
    // A resolution also feeds the metric map modes, so the scale has to follow. Zero or negative
    // values are stored for GetDeviceCaps but never reach m_dpiX or m_dpiY, which are used as
    // divisors.
    if (value > 0 && (index == LOGPIXELSX || index == LOGPIXELSY)) {
        (index == LOGPIXELSX ? m_dpiX : m_dpiY) = value;
        UpdateScale();
    }
}

// --- Objects -----------------------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen) {
    // A pen without data is refused and the current one stays selected; brushes and fonts follow
    // the same rule.
    if (pen == nullptr || !pen->Data()) {
        return nullptr;
    }
    CPen* previous = m_s.penObject;
    // Sharing the data keeps the pen usable here even after its CPen drops it. The raw object
    // pointer below has no such protection, so the object should outlive its selection.
    m_s.pen = pen->Data();
    m_s.penObject = pen;
    m_styleCounter = 0;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (brush == nullptr || !brush->Data()) {
        return nullptr;
    }
    CBrush* previous = m_s.brushObject;
    m_s.brush = brush->Data();
    m_s.brushObject = brush;
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    if (font == nullptr || !font->Data()) {
        return nullptr;
    }
    CFont* previous = m_s.fontObject;
    m_s.font = font->Data();
    m_s.fontObject = font;
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Only memory contexts can change their bitmap; images and devices are fixed when attached.
    if (m_target != Target::Bitmap || bitmap == nullptr || !bitmap->Data()) {
        return nullptr;
    }
    const std::shared_ptr<SBitmapData>& data = bitmap->Data();
    // Another object with the same data, or the same object again: the painter can go on. This has
    // to precede the test of the selected flag, which this very context has set.
    if (data == m_s.bitmap) {
        CBitmap* previous = m_s.bitmapObject;
        m_s.bitmapObject = bitmap;
        return previous ? previous : GetCurrentBitmap();
    }
    if (data->selected) {
        return nullptr; // selected into another context
    }
    // Taken before m_s.bitmap changes. The initial 1x1 bitmap has no CBitmap of its own, so a view
    // stands for it and can be selected back later.
    CBitmap* previous = m_s.bitmapObject ? m_s.bitmapObject : GetCurrentBitmap();
    // The order matters: finish painting on the old image, hand over the flags, then start on the
    // new one.
    EndPainting();
    m_s.bitmap->selected = false;
    data->selected = true;
    m_s.bitmap = data;
    m_s.bitmapObject = bitmap;
    // Resolution stays that of the context, whatever the bitmap carries. ApplyClip runs inside and
    // fits the clip to the new size.
    BeginImage(&data->image, Target::Bitmap, m_dpiX, m_dpiY);
    return previous;
}

int CDC::SelectObject(CRgn* region) {
    // Returns the type of the resulting clip, not a previous region.
    return SelectClipRgn(region, RGN_COPY);
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->GetKind()) {
    case CGdiObject::Kind::Pen:
        return SelectObject(static_cast<CPen*>(object));
    case CGdiObject::Kind::Brush:
        return SelectObject(static_cast<CBrush*>(object));
    case CGdiObject::Kind::Font:
        return SelectObject(static_cast<CFont*>(object));
    case CGdiObject::Kind::Bitmap:
        return SelectObject(static_cast<CBitmap*>(object));
    case CGdiObject::Kind::Region:
        SelectClipRgn(static_cast<CRgn*>(object));
        // The clip keeps a copy of the region, so there is no earlier object to return.
        return nullptr;
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    return SelectObject(GetStockObject(index));
}

namespace {

// Finds or makes the object that stands for some shared data, keyed by the data's address. The
// view holds a share of the data, so the address can't be reused for anything else while the entry
// exists; that also makes the cast to T hold. Repeated calls give the same pointer until DeleteDC
// clears the map.
template <typename T, typename Data>
T* ViewFor(std::map<const void*, std::unique_ptr<CGdiObject>>& views, const Data& data) {
    if (!data) {
        return nullptr;
    }
    auto it = views.find(data.get());
    if (it == views.end()) {
        it = views.emplace(data.get(), std::make_unique<T>(data)).first;
    }
    return static_cast<T*>(it->second.get());
}

} // namespace

CPen* CDC::GetCurrentPen() {
    return ViewFor<CPen>(m_views, m_s.pen);
}
CBrush* CDC::GetCurrentBrush() {
    return ViewFor<CBrush>(m_views, m_s.brush);
}
CFont* CDC::GetCurrentFont() {
    return ViewFor<CFont>(m_views, m_s.font);
}
CBitmap* CDC::GetCurrentBitmap() {
    return ViewFor<CBitmap>(m_views, m_s.bitmap);
}

int CDC::SaveDC() {
    // Levels count from 1, so the new size is also the number to pass to RestoreDC.
    m_saved.push_back(m_s);
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int savedDC) {
    const int count = static_cast<int>(m_saved.size());
    // Negative values count back from the newest: with three saved states, -1 means level 3 and -3
    // means level 1. Zero is refused by the next test.
    const int level = savedDC < 0 ? count + savedDC + 1 : savedDC;
    if (level < 1 || level > count) {
        return false;
    }
    // Holds the outgoing bitmap, since the assignment to m_s may release another share while the
    // painter is still active on its image.
    const std::shared_ptr<SBitmapData> oldBitmap = m_s.bitmap;
    m_s = m_saved[static_cast<std::size_t>(level - 1)];
    // Drops the restored level and those above it: going back to level 2 of 3 leaves one saved
    // state.
    m_saved.resize(static_cast<std::size_t>(level - 1));
    if (m_target == Target::Bitmap && m_s.bitmap != oldBitmap && m_s.bitmap) {
        // The saved state names another bitmap, so the painter has to move to it, just as in
        // SelectObject.
        EndPainting();
        if (oldBitmap) {
            oldBitmap->selected = false;
        }
        m_s.bitmap->selected = true;
        BeginImage(&m_s.bitmap->image, Target::Bitmap, m_dpiX, m_dpiY);
    }
    // Needed even when the bitmap is unchanged: map mode, extents and clip came back with m_s, and
    // the values derived from them are stale.
    UpdateScale();
    ApplyClip();
    return true;
}

// --- Attributes --------------------------------------------------------------------------------

COLORREF CDC::SetTextColor(COLORREF colour) {
    const COLORREF previous = m_s.textColour;
    // Only the three colour bytes are kept; SetBkColor does the same.
    m_s.textColour = colour & 0x00FFFFFF;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    const COLORREF previous = m_s.bkColour;
    m_s.bkColour = colour & 0x00FFFFFF;
    return previous;
}

int CDC::SetBkMode(int mode) {
    // An invalid mode changes nothing and returns 0. The setters for ROP2, polygon filling and
    // stretching report failure the same way.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    const int previous = m_s.bkMode;
    m_s.bkMode = mode;
    return previous;
}

int CDC::SetROP2(int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        return 0;
    }
    const int previous = m_s.rop2;
    m_s.rop2 = rop2;
    return previous;
}

UINT CDC::SetTextAlign(UINT align) {
    const UINT previous = m_s.textAlign;
    m_s.textAlign = align;
    return previous;
}

int CDC::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) {
        return 0;
    }
    const int previous = m_s.polyFillMode;
    m_s.polyFillMode = mode;
    return previous;
}

int CDC::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        return 0;
    }
    const int previous = m_s.stretchMode;
    m_s.stretchMode = mode;
    return previous;
}

CPoint CDC::SetBrushOrg(int x, int y) {
    const CPoint previous = m_s.brushOrg;
    m_s.brushOrg = CPoint(x, y);
    // The painter holds its own origin, so an active one must be told as well.
    if (m_painter.isActive()) {
        m_painter.setBrushOrigin(x, y);
    }
    return previous;
}

// --- Coordinates -------------------------------------------------------------------------------

int CDC::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        return 0;
    }
    const int previous = m_s.mapMode;
    if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
        // The scale in force becomes the starting extents.
        m_s.windowExt = CSize(static_cast<int>(m_wExtX), static_cast<int>(m_wExtY));
        m_s.viewportExt = CSize(static_cast<int>(m_vExtX), static_cast<int>(m_vExtY));
    }
    m_s.mapMode = mode;
    UpdateScale();
    return previous;
}

void CDC::UpdateScale() {
    // Turns the map mode into window and viewport extents, whose ratio is the scale for all
    // conversions. It must run after a change of mode, extents or resolution; the origins are
    // applied separately. In the switch, units is the number of logical units per inch and stays 0
    // for modes without a fixed size.
    long long units = 0;
    switch (m_s.mapMode) {
    case MM_LOMETRIC:
        units = 254;
        break;
    case MM_HIMETRIC:
        units = 2540;
        break;
    case MM_LOENGLISH:
        units = 100;
        break;
    case MM_HIENGLISH:
        units = 1000;
        break;
    case MM_TWIPS:
        units = 1440;
        break;
    default:
        break;
    }
    if (m_s.mapMode == MM_TEXT) {
        m_wExtX = m_vExtX = m_wExtY = m_vExtY = 1;
    } else if (units != 0) {
        // Units per inch against device pixels per inch; y grows upwards.
        m_wExtX = units;
        m_vExtX = m_dpiX;
        m_wExtY = units;
        m_vExtY = -static_cast<long long>(m_dpiY);
    } else {
        // No extent may be 0, because each one serves as a divisor in one direction or the other.
        m_wExtX = m_s.windowExt.cx != 0 ? m_s.windowExt.cx : 1;
        m_wExtY = m_s.windowExt.cy != 0 ? m_s.windowExt.cy : 1;
        m_vExtX = m_s.viewportExt.cx != 0 ? m_s.viewportExt.cx : 1;
        m_vExtY = m_s.viewportExt.cy != 0 ? m_s.viewportExt.cy : 1;
        if (m_s.mapMode == MM_ISOTROPIC) {
            // Equal physical units on both axes: shrink the larger scale to the smaller one.
            const double sx = std::abs(static_cast<double>(m_vExtX) / m_wExtX) / m_dpiX;
            const double sy = std::abs(static_cast<double>(m_vExtY) / m_wExtY) / m_dpiY;
            if (sx > sy) {
                m_vExtX =
                    static_cast<long long>(std::llround((m_vExtX < 0 ? -1.0 : 1.0) * sy * m_dpiX *
                                                        std::abs(static_cast<double>(m_wExtX))));
                // Rounding may reach 0, which would make the way back to logical units divide by
                // zero.
                if (m_vExtX == 0) {
                    m_vExtX = 1;
                }
            } else if (sy > sx) {
                m_vExtY =
                    static_cast<long long>(std::llround((m_vExtY < 0 ? -1.0 : 1.0) * sx * m_dpiY *
                                                        std::abs(static_cast<double>(m_wExtY))));
                if (m_vExtY == 0) {
                    m_vExtY = 1;
                }
            }
        }
    }
    // Equal extents on both axes mean a scale of 1, whatever their size, and let the conversions
    // skip the division.
    m_identityScale = m_vExtX == m_wExtX && m_vExtY == m_wExtY;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint previous = m_s.viewportOrg;
    // No UpdateScale here or in the other origin calls: conversions read the origins straight from
    // m_s.
    m_s.viewportOrg = CPoint(x, y);
    return previous;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    const CPoint previous = m_s.viewportOrg;
    m_s.viewportOrg.Offset(dx, dy);
    return previous;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint previous = m_s.windowOrg;
    m_s.windowOrg = CPoint(x, y);
    return previous;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    const CPoint previous = m_s.windowOrg;
    m_s.windowOrg.Offset(dx, dy);
    return previous;
}

CSize CDC::SetWindowExt(int cx, int cy) {
    // The extents in force, which in MM_ISOTROPIC may differ from those last asked for.
    const CSize previous = GetWindowExt();
    // In the other modes the extents follow from the mode and can't be set.
    if (m_s.mapMode != MM_ISOTROPIC && m_s.mapMode != MM_ANISOTROPIC) {
        return previous;
    }
    if (cx == 0 || cy == 0) {
        return previous;
    }
    m_s.windowExt = CSize(cx, cy);
    UpdateScale();
    return previous;
}

CSize CDC::SetViewportExt(int cx, int cy) {
    const CSize previous = GetViewportExt();
    if (m_s.mapMode != MM_ISOTROPIC && m_s.mapMode != MM_ANISOTROPIC) {
        return previous;
    }
    if (cx == 0 || cy == 0) {
        return previous;
    }
    // Stores the request as given; the isotropic shrinking touches only m_vExtX and m_vExtY. A
    // later SetWindowExt therefore starts again from the full viewport.
    m_s.viewportExt = CSize(cx, cy);
    UpdateScale();
    return previous;
}

CSize CDC::GetWindowExt() const {
    return CSize(static_cast<int>(m_wExtX), static_cast<int>(m_wExtY));
}

CSize CDC::GetViewportExt() const {
    return CSize(static_cast<int>(m_vExtX), static_cast<int>(m_vExtY));
}

int CDC::XToDevice(int x) const {
    // Widened to 64 bits so that neither the subtraction nor the product with the extent overflows
    // an int.
    const long long d = static_cast<long long>(x) - m_s.windowOrg.x;
    return m_s.viewportOrg.x +
           static_cast<int>(m_identityScale ? d : RoundDiv(d * m_vExtX, m_wExtX));
}

int CDC::YToDevice(int y) const {
    // In MM_LOENGLISH at 96 dpi, y = 50 becomes 50 * -96 / 100 = -48; with a viewport origin of
    // 200 that is row 152.
    const long long d = static_cast<long long>(y) - m_s.windowOrg.y;
    return m_s.viewportOrg.y +
           static_cast<int>(m_identityScale ? d : RoundDiv(d * m_vExtY, m_wExtY));
}

int CDC::XToLogical(int x) const {
    // The inverse of XToDevice: origins change places and so do the two extents.
    const long long d = static_cast<long long>(x) - m_s.viewportOrg.x;
    return m_s.windowOrg.x + static_cast<int>(m_identityScale ? d : RoundDiv(d * m_wExtX, m_vExtX));
}

int CDC::YToLogical(int y) const {
    const long long d = static_cast<long long>(y) - m_s.viewportOrg.y;
    return m_s.windowOrg.y + static_cast<int>(m_identityScale ? d : RoundDiv(d * m_wExtY, m_vExtY));
}

CRect CDC::RectToDevice(const CRect& r) const {
    CRect d(XToDevice(r.left), YToDevice(r.top), XToDevice(r.right), YToDevice(r.bottom));
    // An upward y axis swaps top and bottom: logical 25 to 50 in MM_LOENGLISH at 96 dpi gives -24
    // to -48. Clipping and QRect need them in order.
    d.NormalizeRect();
    return d;
}

int CDC::WidthToDevice(int w) const {
    // A width ignores the origins and comes out non-negative even on a mirrored axis.
    return static_cast<int>(
        std::llabs(m_identityScale ? w : RoundDiv(static_cast<long long>(w) * m_vExtX, m_wExtX)));
}

int CDC::HeightToDevice(int h) const {
    return static_cast<int>(
        std::llabs(m_identityScale ? h : RoundDiv(static_cast<long long>(h) * m_vExtY, m_wExtY)));
}

QRegion CDC::RegionToDevice(const QRegion& region) const {
    if (m_identityScale) {
        // Without scaling the whole region just shifts, which keeps its shape exactly.
        return region.translated(m_s.viewportOrg.x - m_s.windowOrg.x,
                                 m_s.viewportOrg.y - m_s.windowOrg.y);
    }
    QRegion out;
    for (const QRect& r : region) {
        // QRect's right and bottom name the last pixel inside, CRect's the first one outside,
        // hence the added 1.
        const CRect d = RectToDevice(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        // Small rectangles may round to nothing when scaled down.
        if (!d.IsRectEmpty()) {
            out += QRect(d.left, d.top, d.Width(), d.Height());
        }
    }
    return out;
}

void CDC::LPtoDP(CPoint* points, int count) const {
    if (points == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = CPoint(XToDevice(points[i].x), YToDevice(points[i].y));
    }
}

void CDC::LPtoDP(CRect* rect) const {
    // Corners are converted one by one and, unlike in RectToDevice, not put in order, so top may
    // exceed bottom when the y axis points up.
    if (rect == nullptr) {
        return;
    }
    *rect = CRect(XToDevice(rect->left), YToDevice(rect->top), XToDevice(rect->right),
                  YToDevice(rect->bottom));
}

void CDC::LPtoDP(CSize* size) const {
    if (size == nullptr) {
        return;
    }
    *size = CSize(WidthToDevice(size->cx), HeightToDevice(size->cy));
}

void CDC::DPtoLP(CPoint* points, int count) const {
    if (points == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = CPoint(XToLogical(points[i].x), YToLogical(points[i].y));
    }
}

void CDC::DPtoLP(CRect* rect) const {
    if (rect == nullptr) {
        return;
    }
    *rect = CRect(XToLogical(rect->left), YToLogical(rect->top), XToLogical(rect->right),
                  YToLogical(rect->bottom));
}

void CDC::DPtoLP(CSize* size) const {
    if (size == nullptr) {
        return;
    }
    // Like WidthToDevice in reverse: no origins, and the sign is dropped at the end.
    const long long cx =
        m_identityScale ? size->cx : RoundDiv(static_cast<long long>(size->cx) * m_wExtX, m_vExtX);
    const long long cy =
        m_identityScale ? size->cy : RoundDiv(static_cast<long long>(size->cy) * m_wExtY, m_vExtY);
    *size = CSize(static_cast<int>(std::llabs(cx)), static_cast<int>(std::llabs(cy)));
}

// --- Clipping ----------------------------------------------------------------------------------

void CDC::ApplyClip() {
    const QRect device(m_deviceRect.left, m_deviceRect.top, m_deviceRect.Width(),
                       m_deviceRect.Height());
    // An empty system clip means there is none, not that everything is clipped away.
    QRegion clip = m_systemClip.isEmpty() ? QRegion(device) : m_systemClip.intersected(device);
    // Here emptiness does count: a set but empty region hides everything, while an unset one clips
    // nothing.
    if (m_s.clip) {
        clip &= *m_s.clip;
    }
    m_clip = clip;
    m_clipBounds = clip.boundingRect();
    // An empty clip also counts as a rectangle, so m_clipEmpty has to be tested apart.
    m_clipIsRect = clip.rectCount() <= 1;
    m_clipEmpty = clip.isEmpty();
    if (m_painter.isActive()) {
        // A clip over the whole device limits nothing, so the painter can work without one.
        if (m_clipIsRect && m_clipBounds == device) {
            m_painter.setClipping(false);
        } else {
            m_painter.setClipRegion(clip);
        }
    }
}

namespace {

int RegionType(const QRegion& r) {
    if (r.isEmpty()) {
        return NULLREGION;
    }
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

int CDC::SelectClipRgn(CRgn* region, int mode) {
    if (m_target == Target::None) {
        return RGN_ERROR;
    }
    // With RGN_COPY a null region removes the clip; the combining modes need an operand and fail.
    if (region == nullptr || region->GetSafeHandle() == nullptr) {
        if (mode != RGN_COPY) {
            return RGN_ERROR;
        }
        m_s.clip.reset();
    } else {
        // Without a clip the combining modes start from the full device area.
        const QRegion current = m_s.clip ? *m_s.clip
                                         : QRegion(m_deviceRect.left, m_deviceRect.top,
                                                   m_deviceRect.Width(), m_deviceRect.Height());
        const QRegion& r = region->Region();
        switch (mode) {
        case RGN_COPY:
            // The region is taken in device pixels as it stands, whereas IntersectClipRect and
            // ExcludeClipRect convert logical coordinates.
            m_s.clip = r;
            break;
        case RGN_AND:
            m_s.clip = current.intersected(r);
            break;
        case RGN_OR:
            m_s.clip = current.united(r);
            break;
        case RGN_XOR:
            m_s.clip = current.xored(r);
            break;
        case RGN_DIFF:
            m_s.clip = current.subtracted(r);
            break;
        default:
            // Leaves before m_s.clip is touched, so an unknown mode changes nothing.
            return RGN_ERROR;
        }
    }
    ApplyClip();
    // Judges the effective clip, including the device bounds and the system clip.
    return RegionType(m_clip);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    if (m_target == Target::None) {
        return RGN_ERROR;
    }
    const CRect d = RectToDevice(CRect(left, top, right, bottom));
    const QRegion r = d.IsRectEmpty() ? QRegion() : QRegion(d.left, d.top, d.Width(), d.Height());
    // With no earlier clip the rectangle alone is enough, as ApplyClip cuts it to the device. An
    // empty rectangle gives an empty region and hides everything.
    m_s.clip = m_s.clip ? m_s.clip->intersected(r) : r;
    ApplyClip();
    return RegionType(m_clip);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    if (m_target == Target::None) {
        return RGN_ERROR;
    }
    const CRect d = RectToDevice(CRect(left, top, right, bottom));
    const QRegion current = m_s.clip ? *m_s.clip
                                     : QRegion(m_deviceRect.left, m_deviceRect.top,
                                               m_deviceRect.Width(), m_deviceRect.Height());
    // Excluding an empty rectangle removes nothing, but the clip is now set explicitly.
    m_s.clip = d.IsRectEmpty() ? current
                               : current.subtracted(QRegion(d.left, d.top, d.Width(), d.Height()));
    ApplyClip();
    return RegionType(m_clip);
}

int CDC::GetClipBox(CRect* rect) const {
    if (m_target == Target::None) {
        return RGN_ERROR;
    }
    if (rect != nullptr) {
        if (m_clipEmpty) {
            *rect = CRect();
        } else {
            // Back to exclusive right and bottom edges before the conversion to logical units.
            CRect d(m_clipBounds.left(), m_clipBounds.top(), m_clipBounds.right() + 1,
                    m_clipBounds.bottom() + 1);
            DPtoLP(&d);
            *rect = d;
        }
    }
    return RegionType(m_clip);
}

bool CDC::PtVisible(int x, int y) const {
    // m_clip survives EndDoc, so the target must be tested first.
    return m_target != Target::None && m_clip.contains(ToDevice(CPoint(x, y)));
}

bool CDC::RectVisible(const CRect& rect) const {
    if (m_target == Target::None) {
        return false;
    }
    const CRect d = RectToDevice(rect);
    return !d.IsRectEmpty() && m_clip.intersects(QRect(d.left, d.top, d.Width(), d.Height()));
}

// --- Device capabilities and printing ----------------------------------------------------------

int CDC::GetDeviceCaps(int index) const {
    if (m_target == Target::None) {
        return 0;
    }
    // Values from SetDeviceCaps win over everything below, including the resolution.
    if (const auto set = m_deviceCaps.find(index); set != m_deviceCaps.end()) {
        return set->second;
    }
    // Only a printing context reports page geometry; elsewhere the physical page values are 0.
    auto* paged = m_printing ? dynamic_cast<QPagedPaintDevice*>(m_device) : nullptr;
    switch (index) {
    case LOGPIXELSX:
        return m_dpiX;
    case LOGPIXELSY:
        return m_dpiY;
    case HORZRES:
        return m_deviceRect.Width();
    case VERTRES:
        return m_deviceRect.Height();
    case HORZSIZE:
        // 960 pixels at 96 dpi are 10 inches, so 254 mm.
        return static_cast<int>(std::lround(m_deviceRect.Width() * 25.4 / m_dpiX));
    case VERTSIZE:
        return static_cast<int>(std::lround(m_deviceRect.Height() * 25.4 / m_dpiY));
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case TECHNOLOGY:
        return m_printing ? DT_RASPRINTER : DT_RASDISPLAY;
    case RASTERCAPS:
        return RC_BITBLT; // every device here takes images
    case PHYSICALWIDTH:
        return paged ? paged->pageLayout().fullRectPixels(m_dpiX).width() : 0;
    case PHYSICALHEIGHT:
        return paged ? paged->pageLayout().fullRectPixels(m_dpiY).height() : 0;
    // The offset is where the printable area starts within the full page, in pixels.
    case PHYSICALOFFSETX:
        return paged ? paged->pageLayout().paintRectPixels(m_dpiX).left() : 0;
    case PHYSICALOFFSETY:
        return paged ? paged->pageLayout().paintRectPixels(m_dpiY).top() : 0;
    default:
        return 0;
    }
}

int CDC::StartDoc(std::string_view) {
    // The painter was already begun by AttachDevice, so there is nothing to start; 1 only signals
    // success.
    return m_target == Target::Device ? 1 : -1;
}

int CDC::StartPage() {
    if (m_target != Target::Device) {
        return -1;
    }
    // The first page exists as soon as the painter begins. Only a page that follows an EndPage
    // needs newPage, and a device without pages fails at the second one.
    if (m_pageEnded) {
        auto* paged = dynamic_cast<QPagedPaintDevice*>(m_device);
        if (paged == nullptr || !paged->newPage()) {
            return -1;
        }
        m_pageEnded = false;
    }
    m_pageStarted = true;
    return 1;
}

int CDC::EndPage() {
    // A page must have been started, so a second EndPage in a row fails.
    if (m_target != Target::Device || !m_pageStarted) {
        return -1;
    }
    m_pageStarted = false;
    m_pageEnded = true;
    return 1;
}

int CDC::EndDoc() {
    if (m_target != Target::Device) {
        return -1;
    }
    EndPainting();
    // Further page calls now fail. The selected objects and saved states stay until DeleteDC.
    m_target = Target::None;
    return 1;
}

int CDC::AbortDoc() {
    return EndDoc();
}

// --- Recording ---------------------------------------------------------------------------------

SDrawRecord CDC::MakeRecord(SDrawRecord::Op op) const {
    // Copies pen, brush and font by value, so the record doesn't change with later selections. Of
    // the brush only the LOGBRUSH goes in, not the pattern image.
    SDrawRecord r;
    r.op = op;
    if (m_s.pen) {
        r.pen = *m_s.pen;
    }
    if (m_s.brush) {
        r.brush = m_s.brush->logBrush;
    }
    if (m_s.font) {
        r.font = *m_s.font;
    }
    r.textColour = m_s.textColour;
    r.bkColour = m_s.bkColour;
    r.bkMode = m_s.bkMode;
    r.rop2 = m_s.rop2;
    r.mapMode = m_s.mapMode;
    return r;
}
