#pragma once
// A device context: the framework's drawing calls over an image, a bitmap, a printer or a
// window's surface, with the framework's pixel rules. Lines of one-pixel pens leave their end
// pixel undrawn. On images, bitmaps and window surfaces a pen of w >= 2 device pixels that
// writes its own colour (R2_COPYPEN, R2_BLACK, R2_WHITE, R2_NOTCOPYPEN; any style, drawn solid)
// covers exactly the pixels whose centre lies strictly within w/2 of the segment, the segment
// running between pixel centres for odd w and between pixel corners for even w, so that a
// horizontal line is w pixels thick and ends and joins are round (WideLine.h); other raster
// operations and printers stroke wide pens with QPainter's round caps and joins.
// Rectangles, round rectangles and ellipses fill their box without its right column and bottom
// row, the pen drawn inside; coordinates are integer logical units mapped by the mapping mode
// (MM_LOMETRIC and MM_HIMETRIC grow upwards); colours are COLORREF 0x00BBGGRR. A context that
// was never attached to a device draws nothing and answers failure.
//
// Thread: the user-interface thread (fonts need the GUI application).

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/DrawRecord.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/ResourceImages.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QPaintDevice;
class QImage;
namespace gdi {
class CWideLinePen;
class ITextMeasurer;
struct STextLayout;
} // namespace gdi

// The framework's DrawItem record, handed to owner-drawn controls.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x1;
inline constexpr UINT ODA_SELECT = 0x2;
inline constexpr UINT ODA_FOCUS = 0x4;
inline constexpr UINT ODS_SELECTED = 0x1;
inline constexpr UINT ODS_GRAYED = 0x2;
inline constexpr UINT ODS_DISABLED = 0x4;
inline constexpr UINT ODS_CHECKED = 0x8;
inline constexpr UINT ODS_FOCUS = 0x10;

class CDC;
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    CDC* hDC = nullptr; // not owned
    CRect rcItem;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // --- Creation ----------------------------------------------------------------------------
    // A memory context with the reference's resolution (96 dpi without one); it draws into the
    // bitmap selected into it (a 1x1 black bitmap until then).
    bool CreateCompatibleDC(CDC* reference);
    // Draws into the image, which must outlive the context (32-bit formats draw pixel-exact).
    bool AttachImage(QImage* image);
    // Draws on a printer or PDF writer (or any paint device); printing marks a printer context.
    bool AttachDevice(QPaintDevice* device, bool printing);
    // Ends drawing and forgets the device; selected objects are released.
    void DeleteDC();
    // This context when it can draw, else null.
    CDC* GetSafeHdc() const { return m_target != Target::None ? const_cast<CDC*>(this) : nullptr; }
    bool IsPrinting() const { return m_printing; }
    // Pixels of a context that holds them (image, bitmap, window surface); null for printers.
    const QImage* GetImage() const { return m_image; }

    // --- Objects -----------------------------------------------------------------------------
    // Each returns the object selected before, or null (nothing changes) for a missing object or
    // one without data.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap); // memory contexts only
    // Selects a copy of the region as the clipping region; gives the region type.
    int SelectObject(CRgn* region);
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    // The current objects (owned by the context, valid while it lives).
    CPen* GetCurrentPen();
    CBrush* GetCurrentBrush();
    CFont* GetCurrentFont();
    CBitmap* GetCurrentBitmap();
    // SaveDC gives the level (1, 2, ...); RestoreDC(-1) goes back one level, RestoreDC(n) to
    // level n.
    int SaveDC();
    bool RestoreDC(int savedDC);

    // --- Attributes --------------------------------------------------------------------------
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_s.textColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_s.bkColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_s.bkMode; }
    int SetROP2(int rop2);
    int GetROP2() const { return m_s.rop2; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_s.textAlign; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_s.polyFillMode; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_s.stretchMode; }
    CPoint SetBrushOrg(int x, int y);

    // --- Coordinates -------------------------------------------------------------------------
    int SetMapMode(int mode);
    int GetMapMode() const { return m_s.mapMode; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_s.viewportOrg; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(CPoint p) { return SetWindowOrg(p.x, p.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const { return m_s.windowOrg; }
    // Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC.
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    CSize GetWindowExt() const;
    CSize GetViewportExt() const;
    void LPtoDP(CPoint* points, int count = 1) const;
    void LPtoDP(CRect* rect) const;
    void LPtoDP(CSize* size) const;
    void DPtoLP(CPoint* points, int count = 1) const;
    void DPtoLP(CRect* rect) const;
    void DPtoLP(CSize* size) const;

    // --- Clipping ----------------------------------------------------------------------------
    // The clipping region is in device units, as the framework's is. Each gives the type of the
    // resulting region.
    int SelectClipRgn(CRgn* region, int mode = RGN_COPY);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const CRect& rect) {
        return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const CRect& rect) {
        return ExcludeClipRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    // The bounds of what can be drawn, in logical units.
    int GetClipBox(CRect* rect) const;
    bool PtVisible(int x, int y) const;
    bool RectVisible(const CRect& rect) const;

    int GetDeviceCaps(int index) const;

    // --- Lines -------------------------------------------------------------------------------
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    // Draws from the current position up to, but not including, (x, y), and moves there.
    bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_s.position; }
    bool Polyline(const CPoint* points, int count);
    // Lines from the current position through the points, as LineTo to each in turn (and
    // recorded so, one Line each); the last point becomes the current position.
    bool PolylineTo(const CPoint* points, int count);
    bool Polygon(const CPoint* points, int count);

    // --- Shapes ------------------------------------------------------------------------------
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    bool RoundRect(const CRect& r, CPoint ellipse) {
        return RoundRect(r.left, r.top, r.right, r.bottom, ellipse.x, ellipse.y);
    }
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    // Ellipse of the box moved by each offset in turn, pixel for pixel. On pixel targets with a
    // one-to-one mapping, a rectangular clip, a solid or null brush and a raster operation that
    // writes the pen's own colour, the ellipse is rasterised once and its rows are stamped;
    // otherwise (printers, recording contexts) every ellipse is drawn and recorded.
    bool EllipseStamps(const CRect& box, const CPoint* offsets, int count);
    // The outline of the box's ellipse (as Ellipse draws it) counter-clockwise on the device
    // from where the ray from its centre through start meets it to where the ray through end
    // does; equal rays draw the whole ellipse. Only the pen; the current position stays.
    bool Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
    bool Arc(const CRect& box, CPoint start, CPoint end) {
        return Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
    }
    void FillRect(const CRect& rect, CBrush* brush);
    // Also makes the colour the background colour, as the framework's does.
    void FillSolidRect(const CRect& rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FrameRect(const CRect& rect, CBrush* brush);
    // Top and left lines in topLeft, bottom and right lines (with their corners) in
    // bottomRight; leaves the background colour at bottomRight.
    void Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void InvertRect(const CRect& rect);
    bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF SetPixel(CPoint p, COLORREF colour) { return SetPixel(p.x, p.y, colour); }
    // CLR_INVALID outside the device or for a context without pixels.
    COLORREF GetPixel(int x, int y) const;

    // --- Regions (logical units) --------------------------------------------------------------
    bool FillRgn(CRgn* region, CBrush* brush);
    bool FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    bool PaintRgn(CRgn* region);
    bool InvertRgn(CRgn* region);

    // --- Gradients, edges, frame controls -----------------------------------------------------
    // GRADIENT_FILL_RECT_H or _V over GRADIENT_RECT meshes; a rectangle's corners may come in
    // any order. False for a bad vertex index or mode.
    bool GradientFill(const TRIVERTEX* vertices, unsigned long vertexCount,
                      const GRADIENT_RECT* mesh, unsigned long meshCount, UINT mode);
    // Edges of the system's 3D colours; BF_ADJUST shrinks *rect by the edge drawn.
    bool DrawEdge(CRect* rect, UINT edge, UINT flags);
    // A dotted frame that a second call removes.
    void DrawFocusRect(const CRect& rect);
    // Check boxes (DFCS_FLAT: a one-pixel shadow frame instead of the sunken edge), radio
    // buttons, push buttons, caption buttons and scroll arrows.
    bool DrawFrameControl(CRect* rect, UINT type, UINT state);

    // --- Text (UTF-8 or QString) --------------------------------------------------------------
    bool TextOut(int x, int y, std::string_view text) { return TextOut(x, y, Q(text)); }
    bool TextOut(int x, int y, const char* text) { return TextOut(x, y, Q(text)); }
    bool TextOut(int x, int y, const QString& text);
    bool ExtTextOut(int x, int y, UINT options, const CRect* rect, std::string_view text) {
        return ExtTextOut(x, y, options, rect, Q(text));
    }
    bool ExtTextOut(int x, int y, UINT options, const CRect* rect, const QString& text);
    // Gives the text's height in logical units (with DT_VCENTER or DT_BOTTOM, from the top of
    // the rectangle to the bottom of the text); with DT_CALCRECT only measures, moving the
    // rectangle's right and bottom sides.
    int DrawText(std::string_view text, CRect* rect, UINT format) {
        return DrawText(Q(text), rect, format);
    }
    int DrawText(const char* text, CRect* rect, UINT format) {
        return DrawText(Q(text), rect, format);
    }
    int DrawText(const QString& text, CRect* rect, UINT format);
    int DrawText(const QString& text, const CRect& rect, UINT format) {
        CRect r = rect;
        return DrawText(text, &r, format & ~DT_CALCRECT);
    }
    int DrawText(std::string_view text, const CRect& rect, UINT format) {
        return DrawText(Q(text), rect, format);
    }
    int DrawText(const char* text, const CRect& rect, UINT format) {
        return DrawText(Q(text), rect, format);
    }
    CSize GetTextExtent(std::string_view text) const { return GetTextExtent(Q(text)); }
    CSize GetTextExtent(const char* text) const { return GetTextExtent(Q(text)); }
    CSize GetTextExtent(const QString& text) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;

    // --- Images -------------------------------------------------------------------------------
    bool BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                std::uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, std::uint32_t rop);
    bool DrawIcon(int x, int y, const HICON& icon);
    // width, height 0: the icon's natural size.
    bool DrawIconEx(int x, int y, const HICON& icon, int width, int height);
    // Draws a Qt image scaled into the logical rectangle (a flipped rectangle flips the image).
    bool DrawImage(const CRect& target, const QImage& image);

    // --- Printing ------------------------------------------------------------------------------
    int StartDoc(std::string_view documentName);
    int StartPage();
    int EndPage(); // the next StartPage begins a new sheet
    int EndDoc();
    int AbortDoc();

protected:
    enum class Target { None, Image, Bitmap, Device };

    // Starts drawing on the image with the given resolution; systemClip (device units) limits
    // every drawing (a window's paint region), an empty region meaning the whole image.
    bool BeginImage(QImage* image, Target kind, int dpiX, int dpiY,
                    const QRegion& systemClip = QRegion());
    void EndPainting();
    void SetRecorder(IDrawRecorder* recorder) { m_recorder = recorder; }
    // Selects the font into the state without recording (windows start with their own font).
    void SetInitialFont(const CFont& font);
    // The device bounding box of what was drawn since the last call (for window surfaces).
    QRect TakeDrawnBounds();
    // Texts are measured (and placed) by the measurer from now on instead of the selected
    // font's metrics, in device pixels; null goes back to the font. Not owned: it must outlive
    // its use. The glyphs are still drawn in the selected font.
    void SetTextMeasurer(const gdi::ITextMeasurer* measurer);
    void SetPrinting(bool printing) { m_printing = printing; }
    // GetDeviceCaps(index) answers value until the device is deleted; LOGPIXELSX and
    // LOGPIXELSY (above 0) also become the resolution the mapping modes scale by.
    void SetDeviceCaps(int index, int value);

private:
    struct SState {
        std::shared_ptr<const LOGPEN> pen;
        CPen* penObject = nullptr;
        std::shared_ptr<const SBrushData> brush;
        CBrush* brushObject = nullptr;
        std::shared_ptr<const LOGFONT> font;
        CFont* fontObject = nullptr;
        std::shared_ptr<SBitmapData> bitmap;
        CBitmap* bitmapObject = nullptr;
        COLORREF textColour = 0;
        COLORREF bkColour = 0xFFFFFF;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        UINT textAlign = TA_LEFT | TA_TOP;
        int polyFillMode = ALTERNATE;
        int stretchMode = BLACKONWHITE;
        CPoint brushOrg;
        int mapMode = MM_TEXT;
        CPoint windowOrg;
        CPoint viewportOrg;
        CSize windowExt{1, 1};
        CSize viewportExt{1, 1};
        std::optional<QRegion> clip; // the program's clipping region, device units
        CPoint position;
    };
    struct SFontCache;

    static QString Q(std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    static QString Q(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

    void ResetState();
    void ApplyClip();
    bool Drawable() const { return m_target != Target::None && !m_clipEmpty; }

    // Coordinates
    void UpdateScale();
    int XToDevice(int x) const;
    int YToDevice(int y) const;
    int XToLogical(int x) const;
    int YToLogical(int y) const;
    QPoint ToDevice(CPoint p) const {
        if (m_identityScale) {
            // Inline for the common mapping: every line's points come this way.
            return QPoint(m_s.viewportOrg.x +
                              static_cast<int>(static_cast<long long>(p.x) - m_s.windowOrg.x),
                          m_s.viewportOrg.y +
                              static_cast<int>(static_cast<long long>(p.y) - m_s.windowOrg.y));
        }
        return QPoint(XToDevice(p.x), YToDevice(p.y));
    }
    // Device rectangle of a logical one, normalised, right and bottom excluded.
    CRect RectToDevice(const CRect& r) const;
    int WidthToDevice(int w) const;
    int HeightToDevice(int h) const;
    QRegion RegionToDevice(const QRegion& region) const;

    // Pixels
    void FillDeviceRegion(const QRegion& region, const SBrushData* brush, int rop2);
    void FillDeviceRect(const CRect& r, COLORREF colour, int rop2);
    void RasterLine(QPoint from, QPoint to, bool continueStyle);
    // The pixels of a one-pixel line, counter the style's position at its start; inside: the
    // whole line lies in a rectangular clip.
    void WalkRasterLine(QPoint from, QPoint to, int counter, bool inside);
    // n pixels of a solid copy-mode line along a row (xMajor) or a column, from (x, y) in the
    // step direction; only the other coordinate is checked against the clip.
    void FillAxisRun(long long x, long long y, long long n, bool xMajor, long long step,
                     std::uint32_t pen, bool inside);
    void DeviceLine(QPoint from, QPoint to);
    // Lines from from through the points (logical units), as DeviceLine of each in turn.
    void DevicePolyline(CPoint from, const CPoint* points, int count);
    // DevicePolyline of a solid one-pixel pen that writes its own colour, in a rectangular clip;
    // from in device pixels, the points logical.
    void ThinSolidPolyline(QPoint from, const CPoint* points, int count);
    // Whether a pen of the width (device pixels) is written straight into the pixels.
    [[nodiscard]] bool WritesWideLines(int width) const;
    void WideRasterLine(QPoint from, QPoint to, int width);
    // Lines through QPainter: printers, and raster operations that read the pixels.
    void PainterLine(QPoint from, QPoint to, int width);
    // The pen of that width kept for this thread's contexts, with the stamps it has made.
    static gdi::CWideLinePen& WidePen(int width);
    // A shape of a pen that is not null: the brush inside, the pen's outline around it.
    void DrawShapeRegion(const QRegion& shape);
    [[nodiscard]] bool PenIsNull() const { return m_s.pen->lopnStyle == PS_NULL; }
    void ClosedOutline(const std::vector<QPoint>& corners);
    // Whether EllipseStamps may stamp: see there.
    [[nodiscard]] bool CanStampShapes() const;
    // A stamp's pixels: runs along rows, each of one colour (right excluded), and the rows of
    // touching runs merged, with each row's offset from the stamp's origin in the pixels.
    struct SStampRun {
        int y;
        int left;
        int right;
        std::uint32_t pixel;
    };
    struct SStampRow {
        int y;
        int left;
        qsizetype offset;
        std::vector<std::uint32_t> pixels;
        bool uniform; // one colour: filled rather than copied
    };
    [[nodiscard]] std::vector<SStampRow> MergeStampRuns(std::vector<SStampRun>& runs) const;
    // Copies the rows at every offset, clipped; bounds is the stamp's box at offset (0, 0).
    void StampRuns(const std::vector<SStampRow>& rows, const QRect& bounds, const CPoint* offsets,
                   int count);
    // Inline, without QRect::united's call: this runs for every line drawn.
    void NoteDrawn(const QRect& r) {
        if (r.isEmpty()) {
            return;
        }
        if (m_drawnBounds.isEmpty()) {
            m_drawnBounds = r;
            return;
        }
        m_drawnBounds.setCoords(std::min(m_drawnBounds.left(), r.left()),
                                std::min(m_drawnBounds.top(), r.top()),
                                std::max(m_drawnBounds.right(), r.right()),
                                std::max(m_drawnBounds.bottom(), r.bottom()));
    }
    void NoteDrawn(const CRect& r) { NoteDrawn(QRect(r.left, r.top, r.Width(), r.Height())); }
    QPainter* PreparePainter(int rop2);
    QBrush MakeQBrush(const SBrushData& brush) const;

    // Text
    const SFontCache& Font() const;
    void SetTextPainterState(QPainter& painter, const SFontCache& font);
    // An unrotated text with its origin at x on the baseline, as QPainter::drawText draws it.
    void PaintText(QPainter& painter, const SFontCache& font, const QString& text, int x,
                   int baseline);
    void DrawTextLine(const QString& text, int x, int baseline, int width,
                      const std::vector<int>& underlined);
    // An opaque unrotated text copied from the thread's kept cells (gdi::CTextCells) into the
    // pixels, cut by a rectangular clip; false when it is not kept, and nothing is drawn then.
    [[nodiscard]] bool CopyTextCell(const QPainter& painter, const SFontCache& font,
                                    const QString& text, int x, int baseline, int width);
    QSize DeviceTextSize(const QString& text) const;

    // Building blocks shared by several calls (none of them records)
    void DoFillRect(const CRect& rect, const SBrushData* brush);
    void DoFillSolidRect(const CRect& rect, COLORREF colour);
    void DoFrameRect(const CRect& rect, const SBrushData* brush);
    void DoDrawEdge(CRect* rect, UINT edge, UINT flags);
    int DoDrawText(const QString& text, CRect* rect, UINT format);
    // A single line without prefixes, tabs or breaks drawn without a layout; nullopt when the
    // text needs one. Gives the logical height DrawText answers.
    std::optional<int> DrawPlainLine(const QString& text, const CRect& device, UINT format);
    void DrawLaidOutLines(const gdi::STextLayout& layout, const CRect& device);
    int LogicalHeight(int deviceHeight) const;
    bool DoBlt(const CRect& dest, CDC* source, const CRect& sourceRect, std::uint32_t rop);
    // The parts of DoBlt: pixel for pixel between 32-bit pixels of one size, and through the
    // painter otherwise (false without one).
    void BltPixels(const CRect& dest, const CDC& source, const CRect& sourceRect,
                   std::uint32_t rop);
    bool BltWithPainter(const CRect& dest, const QImage& sourceImage, const CRect& sourceRect,
                        std::uint32_t rop);
    // The parts of DrawFrameControl, on a device rectangle that is not empty.
    void DrawDeviceEdge(CRect device, UINT edge, UINT flags);
    void DrawCheckBoxControl(const CRect& device, UINT state);
    void DrawRadioControl(const CRect& device, UINT state);
    void DrawScrollArrow(const CRect& device, UINT state, COLORREF glyph);
    void DrawCaptionGlyph(const CRect& device, UINT state, COLORREF glyph);

    // Recording
    SDrawRecord MakeRecord(SDrawRecord::Op op) const;
    // Records a call on a logical rectangle, with the brush it names when not the selected one.
    void RecordRect(SDrawRecord::Op op, const CRect& rect, const LOGBRUSH* brush = nullptr) {
        if (!m_recorder) {
            return;
        }
        SDrawRecord r = MakeRecord(op);
        r.rect = rect;
        if (brush != nullptr) {
            r.brush = *brush;
        }
        Emit(std::move(r));
    }
    // The start of the shapes on a bounding rectangle: records the call (corner: RoundRect's
    // ellipse size) and gives the rectangle in device pixels. False when nothing is drawn: no
    // target (the call fails) or an empty rectangle (it succeeds).
    bool BeginShape(SDrawRecord::Op op, const CRect& rect, const CPoint* corner, CRect& device);
    // The start of the region calls: false for a missing region (nothing recorded); records
    // the call (with the brush and the frame size when given); false when there is no target.
    bool BeginRegionCall(SDrawRecord::Op op, const CRgn* region, const LOGBRUSH* brush,
                         const CPoint* size);
    void Emit(SDrawRecord record) {
        if (m_recorder) {
            m_recorder->Record(std::move(record));
        }
    }

    Target m_target = Target::None;
    bool m_printing = false;
    QPaintDevice* m_device = nullptr;
    QImage* m_image = nullptr;       // the pixels drawn into, when there are pixels
    std::uint32_t* m_bits = nullptr; // 32-bit pixels of m_image
    qsizetype m_stride = 0;          // pixels per row
    QPainter m_painter;
    int m_dpiX = 96;
    int m_dpiY = 96;
    CRect m_deviceRect;
    QRegion m_systemClip;
    QRegion m_clip;     // effective clip in device units
    QRect m_clipBounds; // bounding box of m_clip
    bool m_clipIsRect = true;
    bool m_clipEmpty = false;
    int m_painterRop = -1; // composition last applied to the painter
    // Text font and pen last given to the painter (anything else that sets the pen resets
    // m_painterTextPen).
    mutable std::uint64_t m_fontGeneration = 0;
    std::uint64_t m_painterFontGeneration = ~0ull;
    COLORREF m_painterTextPen = CLR_INVALID;
    bool m_pageStarted = false;
    bool m_pageEnded = false;
    IDrawRecorder* m_recorder = nullptr;
    QRect m_drawnBounds;
    const gdi::ITextMeasurer* m_textMeasurer = nullptr;
    std::map<int, int> m_deviceCaps;      // answers set by SetDeviceCaps
    std::vector<QPoint> m_polylinePoints; // DevicePolyline's points in device pixels

    // Scale of the mapping: device = viewportOrg + (logical - windowOrg) * vExt / wExt.
    long long m_vExtX = 1, m_wExtX = 1, m_vExtY = 1, m_wExtY = 1;
    bool m_identityScale = true;

    SState m_s;
    std::vector<SState> m_saved;
    int m_styleCounter = 0;
    mutable std::unique_ptr<SFontCache> m_fontCache;
    // Stable objects for GetCurrentPen and the others, one per shared data.
    std::map<const void*, std::unique_ptr<CGdiObject>> m_views;
    std::shared_ptr<SBitmapData> m_defaultBitmap;
};
