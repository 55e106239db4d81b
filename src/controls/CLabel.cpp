/*
 * Runs a static text control that draws itself from stored settings. Font setters edit m_logFont
 * and let RebuildFont make m_font from it, while the others store a value or change a window
 * style. OnPaint picks a memory bitmap or the given device context and hands it to PaintInto,
 * which reads the stored settings afresh at each painting. Blink timer ticks come in through
 * event(), flip m_blinkPhase and repaint, so PaintInto alone decides what a phase looks like. A
 * left click notifies the parent or owner, or passes a link through OpenableLink to the shell.
 */
#include "controls/CLabel.h"

#include "platform/Shell.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowRelations.h"

#include <algorithm>
#include <cctype>

namespace controls {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The cast keeps bytes above 0x7F from turning negative, for which std::tolower is
        // undefined.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> OpenableLink(std::string_view target) {
    while (!target.empty() && target.front() == ' ') {
        target.remove_prefix(1);
    }
    while (!target.empty() && target.back() == ' ') {
        target.remove_suffix(1);
    }
    // The trimming above takes off spaces only, so a tab or line break refuses the whole target,
    // even at its very end.
    for (const char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
    }
    for (const std::string_view scheme : {"http://", "https://", "mailto:"}) {
        // The size test refuses a scheme with nothing behind it: "mailto:" alone has 7 characters,
        // which is not more than 7. An accepted target keeps its own spelling, capitals included.
        if (StartsWithNoCase(target, scheme) && target.size() > scheme.size()) {
            return std::string(target);
        }
    }
    // A bare web address, as the desktop of old took it.
    if (StartsWithNoCase(target, "www.") && target.size() > 4) {
        return "http://" + std::string(target);
    }
    return std::nullopt;
}

} // namespace controls

CLabel::CLabel(QWidget* parent)
    : CStatic(parent), m_textColour(GetSysColor(COLOR_WINDOWTEXT)),
      m_defaultBrush(GetSysColor(COLOR_BTNFACE)) {
    // The callback holds this, so the destructor has to unsubscribe it. It only swaps the brush;
    // the new face colour shows at the next painting.
    m_lookSubscription = platform::SubscribeSystemLookChanged([this] {
        m_defaultBrush.DeleteObject();
        m_defaultBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    });
    CopyControlFont();
}

CLabel::~CLabel() {
    platform::UnsubscribeSystemLookChanged(m_lookSubscription);
    if (m_timerRunning) {
        KillTimer(this, kBlinkTimerId);
    }
}

bool CLabel::SubclassDlgItem(int id, QWidget* parent) {
    if (!TakeOverControl(parent, id)) {
        return false;
    }
    CopyControlFont();
    return true;
}

bool CLabel::CreateLabel(std::string_view text, UINT style, const CRect& rect, QWidget* parent,
                         UINT id) {
    if (!Create(text, style, rect, parent, id)) {
        return false;
    }
    CopyControlFont();
    return true;
}

void CLabel::CopyControlFont() {
    const CFont* font = platform::GetWindowFont(this);
    if (font == nullptr) {
        font = platform::StockFont(SYSTEM_FONT);
    }
    LOGFONT lf;
    // When no font can be read, m_logFont keeps its earlier values and the label's font is rebuilt
    // from those.
    if (font != nullptr && font->GetLogFont(&lf)) {
        m_logFont = lf;
    }
    RebuildFont();
}

// A change to m_logFont has no effect on the painting until this has run, because PaintInto
// selects m_font. The old font is deleted first, so that the same CFont can take the new one.
void CLabel::RebuildFont() {
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
}

void CLabel::RedrawWithParent() {
    Invalidate(this, true);
    UpdateWindow(this);
    // A transparent label fills no background, so the parent has to repaint this area to wipe out
    // the former text.
    if (QWidget* parent = parentWidget()) {
        const QRect g = geometry();
        // The edges are summed from the width and height because QRect::right() is one less than
        // left plus width, while a CRect's right edge is exclusive.
        const CRect under(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
        InvalidateRect(parent, &under, true);
        UpdateWindow(parent);
    }
}

CLabel& CLabel::SetBackgroundFill(COLORREF colour, COLORREF secondColour, bool gradient) {
    m_backColour = colour;
    m_secondColour = secondColour;
    m_gradient = gradient;
    m_ownBrush.DeleteObject();
    // A gradient leaves the label without an own brush, so HasOwnBackgroundBrush() answers false
    // for it; PaintInto works from the two colours instead.
    if (!gradient) {
        m_ownBrush.CreateSolidBrush(colour);
    }
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetTextColour(COLORREF colour) {
    m_textColour = colour;
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetLabelText(std::string_view text) {
    SetWindowText(text);
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetBold(bool on) {
    m_logFont.lfWeight = on ? FW_BOLD : FW_NORMAL;
    RebuildFont();
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetFaceName(std::string_view faceName, std::uint8_t charSet) {
    m_logFont.lfCharSet = charSet;
    m_logFont.lfFaceName = CutFaceName(faceName);
    RebuildFont();
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetUnderline(bool on) {
    m_logFont.lfUnderline = on ? 1 : 0;
    RebuildFont();
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetItalic(bool on) {
    m_logFont.lfItalic = on ? 1 : 0;
    RebuildFont();
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetPointSize(int points) {
    // The size a font of that many points has on the screen.
    CFont sized;
    LOGFONT lf;
    // CreatePointFont counts in tenths of a point, so 12 points go in as 120. Only height and
    // width are taken over, which keeps weight, slant, underline and angle; if the font cannot be
    // made, the old size stays.
    if (sized.CreatePointFont(points * 10, m_logFont.lfFaceName) && sized.GetLogFont(&lf)) {
        m_logFont.lfHeight = lf.lfHeight;
        m_logFont.lfWidth = lf.lfWidth;
    }
    RebuildFont();
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetSunkenEdge(bool on) {
    ModifyStyleEx(on ? 0 : WS_EX_STATICEDGE, on ? WS_EX_STATICEDGE : 0, true);
    return *this;
}

CLabel& CLabel::SetBorderLine(bool on) {
    ModifyStyle(on ? 0 : WS_BORDER, on ? WS_BORDER : 0, true);
    return *this;
}

CLabel& CLabel::SetTransparentBack(bool on) {
    m_transparent = on;
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    RedrawWithParent();
    return *this;
}

// Stopping first means that a change from one kind to the other goes on with a single timer and a
// fresh phase. The phase starts as false, the off phase. If SetTimer answers 0, m_timerRunning
// stays false and there is nothing to kill later.
void CLabel::RestartBlink(bool on, BlinkKind kind) {
    if (m_timerRunning) {
        KillTimer(this, kBlinkTimerId);
        m_timerRunning = false;
    }
    if (on) {
        m_blinkPhase = false;
        m_timerRunning = SetTimer(this, kBlinkTimerId, kBlinkPeriodMs) != 0;
        m_blinkKind = kind;
    }
}

CLabel& CLabel::BlinkText(bool on) {
    RestartBlink(on, BlinkKind::Text);
    // For text, PaintInto looks only at the kind and the phase, so a stop during the off phase
    // would leave the text in its hidden colour if the kind stayed. Background blinking also tests
    // m_timerRunning and needs no reset.
    if (!on) {
        m_blinkKind = BlinkKind::None;
    }
    return *this;
}

CLabel& CLabel::BlinkBackground(bool on) {
    // Switching off leaves the kind as it was.
    RestartBlink(on, BlinkKind::Background);
    return *this;
}

CLabel& CLabel::SetWebLink(bool on, bool notifyInstead) {
    // Web and mail share m_linkKind: the last call wins, and switching one off also clears the
    // other. SS_NOTIFY is the style with which a static control reports clicks.
    m_linkKind = on ? LinkKind::Web : LinkKind::None;
    m_notifyInstead = notifyInstead;
    ModifyStyle(on ? 0 : SS_NOTIFY, on ? SS_NOTIFY : 0);
    return *this;
}

CLabel& CLabel::SetHandCursor(const QCursor& cursor) {
    m_linkCursor = cursor;
    setCursor(cursor);
    return *this;
}

CLabel& CLabel::SetEmbossed(bool on, bool raised) {
    m_embossed = on;
    m_raised = raised;
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetTextAngle(int degrees, bool rotated) {
    // LOGFONT angles are in tenths of a degree, so 45 becomes 450. The angle goes only into the
    // font; the rotated flag is what selects the other drawing path in PaintInto.
    m_logFont.lfEscapement = degrees * 10;
    m_logFont.lfOrientation = degrees * 10;
    m_rotated = rotated;
    RebuildFont();
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetEmbossColour(COLORREF colour) {
    m_embossColour = colour;
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetFontSpec(const LOGFONT& font) {
    m_logFont = font;
    m_logFont.lfFaceName = CutFaceName(font.lfFaceName);
    RebuildFont();
    RedrawWithParent();
    return *this;
}

CLabel& CLabel::SetMailLink(bool on, bool notifyInstead) {
    m_linkKind = on ? LinkKind::Mail : LinkKind::None;
    m_notifyInstead = notifyInstead;
    ModifyStyle(on ? 0 : SS_NOTIFY, on ? SS_NOTIFY : 0);
    return *this;
}

CLabel& CLabel::SetLinkTarget(std::string_view target) {
    m_linkTarget = std::string(target);
    return *this;
}

void CLabel::FillGradient(CDC* dc, const CRect& rect, COLORREF start, COLORREF end, int bands) {
    if (dc == nullptr) {
        return;
    }
    // With no more bands than pixels, each band is at least one pixel wide, and an empty rectangle
    // returns before the divisions below.
    bands = std::min(bands, rect.Width());
    if (bands <= 0) {
        return;
    }
    // Channels in 1/256 units.
    int red = GetRValue(start) * 256;
    int green = GetGValue(start) * 256;
    int blue = GetBValue(start) * 256;
    // The 1/256 units keep small differences from being rounded away. From 0 to 255 in 100 bands
    // the step is 65280 / 100 = 652; the last band has 99 * 652 = 64548, which is 252, so the end
    // colour itself is approached but not reached.
    const int redStep = (GetRValue(end) - GetRValue(start)) * 256 / bands;
    const int greenStep = (GetGValue(end) - GetGValue(start)) * 256 / bands;
    const int blueStep = (GetBValue(end) - GetBValue(start)) * 256 / bands;
    const int bandWidth = rect.Width() / bands;
    for (int i = 0; i < bands; ++i) {
        const int left = rect.left + i * bandWidth;
        // The last band takes up the rounding: 250 pixels in 100 bands give 2 pixels each, and the
        // last one runs from 198 to 250.
        const int right = i == bands - 1 ? rect.right : left + bandWidth;
        // One pixel wider on the right; the next band covers it again.
        dc->FillSolidRect(CRect(left, rect.top, right + 1, rect.bottom),
                          RGB(red / 256, green / 256, blue / 256));
        red += redStep;
        green += greenStep;
        blue += blueStep;
    }
}

bool CLabel::OnEraseBkgnd(CDC&) {
    // The painting covers the whole label.
    return true;
}

void CLabel::OnPaint(CDC& dc) {
    const CRect client = GetClientRect();
    // Copying a whole bitmap would cover what lies beneath a transparent label, so this one draws
    // directly.
    if (m_transparent) {
        PaintInto(dc, client);
        return;
    }
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
        PaintInto(dc, client);
        return;
    }
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    PaintInto(memory, client);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is declared after the memory context and so is destroyed before it; it must no
    // longer be selected by then.
    memory.SelectObject(oldBitmap);
}

void CLabel::PaintInto(CDC& dc, const CRect& client) {
    const std::string text = GetWindowText();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF textColour = m_textColour;
    CFont* oldFont = dc.SelectObject(&m_font);

    if (!m_transparent) {
        // Background blinking shows the plain face in its off phase.
        const bool backgroundOff =
            m_blinkKind == BlinkKind::Background && m_timerRunning && !m_blinkPhase;
        if (backgroundOff) {
            dc.FillRect(client, &m_defaultBrush);
        } else if (m_gradient) {
            FillGradient(&dc, client, m_backColour, m_secondColour, kMaxGradientBands);
        } else {
            dc.FillRect(client, HasOwnBackgroundBrush() ? &m_ownBrush : &m_defaultBrush);
        }
    }

    // In the off phase the text takes the colour of the label's own solid brush and so vanishes
    // into that fill; if the brush cannot be described, it turns black.
    if (m_blinkKind == BlinkKind::Text && !m_blinkPhase) {
        LOGBRUSH lb;
        textColour = m_ownBrush.GetLogBrush(&lb) ? lb.lbColor : RGB(0, 0, 0);
    }
    const COLORREF oldColour = dc.SetTextColor(textColour);

    const UINT style = GetStyle();
    const UINT type = style & SS_TYPEMASK;
    UINT format = DT_LEFT | DT_WORDBREAK;
    if (type == SS_CENTER) {
        format = DT_CENTER | DT_WORDBREAK;
    } else if (type == SS_RIGHT) {
        format = DT_RIGHT | DT_WORDBREAK;
    } else if (type == SS_LEFTNOWORDWRAP) {
        format = DT_LEFT;
    }
    if (text.find('\t') != std::string::npos) {
        format |= DT_EXPANDTABS;
    }
    if ((style & SS_CENTERIMAGE) != 0) {
        // This replaces the whole format, including the alignment and tab flags chosen above.
        // DT_VCENTER works only together with DT_SINGLELINE, so text with line breaks is centred
        // across but starts at the top.
        format = text.find("\r\n") != std::string::npos || text.find('\n') != std::string::npos
                     ? DT_CENTER
                     : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }

    if (m_rotated) {
        const UINT oldAlign = dc.SetTextAlign(TA_BASELINE);
        const CPoint oldOrigin = dc.GetViewportOrg();
        const CPoint centre = client.CenterPoint();
        // Moving the origin makes (0, 0) the middle of the label, where the text's baseline starts
        // and around which it turns. The format flags and embossing play no part on this path.
        dc.SetViewportOrg(oldOrigin.x + centre.x, oldOrigin.y + centre.y);
        dc.TextOut(0, 0, text);
        dc.SetViewportOrg(oldOrigin);
        dc.SetTextAlign(oldAlign);
    } else {
        CRect r = client;
        dc.DrawText(text, &r, format);
        if (m_embossed) {
            // The second drawing lies one pixel off and on top of the first, so the text colour
            // remains only where the two do not overlap.
            dc.SetTextColor(m_embossColour);
            CRect shifted = client;
            if (m_raised) {
                shifted.OffsetRect(1, 1);
            } else {
                shifted.OffsetRect(-1, -1);
            }
            dc.DrawText(text, &shifted, format);
        }
    }

    dc.SetBkMode(oldMode);
    // m_font must not stay selected, since RebuildFont deletes it at the next font change.
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldColour);
}

void CLabel::OnLButtonDown(CPoint point) {
    // This flag comes before the link kind, so a notifying label opens nothing itself.
    if (m_notifyInstead) {
        if (QWidget* receiver = platform::GetParentOrOwner(this)) {
            SendNotify(receiver, this, NM_LINKCLICK);
        }
    } else if (m_linkKind == LinkKind::Web) {
        const std::string target = m_linkTarget.empty() ? GetWindowText() : m_linkTarget;
        // Only web and mail links reach the shell; its failures are not reported.
        if (const auto link = controls::OpenableLink(target)) {
            (void)platform::Shell().Open(*link);
        }
    } else if (m_linkKind == LinkKind::Mail) {
        // Mail links use the label's text and ignore m_linkTarget. An empty text leaves just
        // "mailto:", which OpenableLink refuses.
        if (const auto link = controls::OpenableLink("mailto:" + GetWindowText())) {
            (void)platform::Shell().Open(*link);
        }
    }
    CStatic::OnLButtonDown(point);
}

bool CLabel::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // Only this label's own timer is taken here; other messages go on to the base class. One
        // full blink takes two ticks, 1000 ms.
        if (message->message == WM_TIMER && message->wParam == kBlinkTimerId) {
            m_blinkPhase = !m_blinkPhase;
            RedrawWithParent();
            message->handled = true;
            return true;
        }
    }
    return CStatic::event(event);
}
