#pragma once
// A static text with its own font, colours, solid or gradient background, embossed or rotated
// text, blinking, and a click that notifies the parent or opens a web or mail link through the
// desktop shell. Attached to a dialog's static control (TakeOverControl / SubclassDlgItem) or
// created on its own.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CStatic.h"

#include <QCursor>

#include <optional>
#include <string>
#include <string_view>

// The notification code of a label that notifies instead of opening its link.
inline constexpr UINT NM_LINKCLICK = 0x8200;

namespace controls {

// The link as the shell gets it: http, https and mailto links (a "www." address as http);
// nothing for any other text, which is never opened.
std::optional<std::string> OpenableLink(std::string_view target);

} // namespace controls

class CLabel : public CStatic {
    Q_OBJECT
public:
    static constexpr UINT kBlinkTimerId = 1;
    static constexpr UINT kBlinkPeriodMs = 500;
    static constexpr int kMaxGradientBands = 100;

    enum class LinkKind { None = 0, Web = 1, Mail = 2 };
    enum class BlinkKind { None = 0, Text = 1, Background = 2 };

    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override;

    // Takes over the dialog's static control with that id and copies its font (the system font
    // when it has none) into the label's own.
    bool SubclassDlgItem(int id, QWidget* parent);
    // Creation on its own, then the same font copy.
    bool CreateLabel(std::string_view text, UINT style, const CRect& rect, QWidget* parent,
                     UINT id);

    // The setters; each answers the label for chaining.
    virtual CLabel& SetBackgroundFill(COLORREF colour, COLORREF secondColour, bool gradient);
    virtual CLabel& SetTextColour(COLORREF colour);
    virtual CLabel& SetLabelText(std::string_view text);
    virtual CLabel& SetBold(bool on);
    virtual CLabel& SetFaceName(std::string_view faceName, std::uint8_t charSet);
    virtual CLabel& SetUnderline(bool on);
    virtual CLabel& SetItalic(bool on);
    virtual CLabel& SetPointSize(int points);
    virtual CLabel& SetSunkenEdge(bool on);
    virtual CLabel& SetBorderLine(bool on);
    virtual CLabel& SetTransparentBack(bool on);
    virtual CLabel& BlinkText(bool on);
    virtual CLabel& BlinkBackground(bool on);
    virtual CLabel& SetWebLink(bool on, bool notifyInstead);
    virtual CLabel& SetHandCursor(const QCursor& cursor);
    virtual CLabel& SetEmbossed(bool on, bool raised);
    virtual CLabel& SetTextAngle(int degrees, bool rotated);
    virtual CLabel& SetEmbossColour(COLORREF colour);
    virtual CLabel& SetFontSpec(const LOGFONT& font);
    virtual CLabel& SetMailLink(bool on, bool notifyInstead);
    virtual CLabel& SetLinkTarget(std::string_view target);

    // Repaints the label now, then the part of the parent under it.
    void RedrawWithParent();

    // Fills rect from start to end colour in at most bands vertical bands (never more than the
    // rectangle is wide); the last band reaches the right edge.
    static void FillGradient(CDC* dc, const CRect& rect, COLORREF start, COLORREF end, int bands);

    const LOGFONT& GetLogFont() const { return m_logFont; }
    const CFont& GetLabelFont() const { return m_font; }
    COLORREF GetTextColour() const { return m_textColour; }
    bool HasOwnBackgroundBrush() const { return m_ownBrush.GetSafeHandle() != nullptr; }
    bool GetBlinkPhase() const { return m_blinkPhase; }
    bool IsBlinkTimerRunning() const { return m_timerRunning; }
    BlinkKind GetBlinkKind() const { return m_blinkKind; }
    LinkKind GetLinkKind() const { return m_linkKind; }
    const std::string& GetLinkTarget() const { return m_linkTarget; }

protected:
    void OnPaint(CDC& dc) override;
    bool OnEraseBkgnd(CDC& dc) override;
    void OnLButtonDown(CPoint point) override;
    bool event(QEvent* event) override;

private:
    void CopyControlFont();
    void RebuildFont();
    void PaintInto(CDC& dc, const CRect& client);
    // Stops the blink timer; with on, starts it again from the first phase, blinking kind.
    void RestartBlink(bool on, BlinkKind kind);

    COLORREF m_textColour;
    COLORREF m_embossColour = RGB(255, 255, 255);
    CBrush m_defaultBrush;
    CBrush m_ownBrush;
    int m_lookSubscription = 0;
    COLORREF m_backColour = 0;
    COLORREF m_secondColour = 0;
    bool m_gradient = false;
    LOGFONT m_logFont;
    CFont m_font;
    bool m_blinkPhase = false;
    bool m_timerRunning = false;
    BlinkKind m_blinkKind = BlinkKind::None;
    LinkKind m_linkKind = LinkKind::None;
    bool m_notifyInstead = false;
    std::string m_linkTarget;
    std::optional<QCursor> m_linkCursor;
    bool m_transparent = false;
    bool m_embossed = false;
    bool m_raised = false;
    bool m_rotated = false;
};
