// GetDC and ReleaseDC: drawing into a window outside its paint event.

#include "platform/ui/CClientDC.h"

#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowSurface.h"

#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

CClientDC::CClientDC(QWidget* window) : m_window(window) {
    // Without a surface the context gets no target and is not listed in clients, so its destructor
    // finds nothing to show.
    platform::CWindowSurface* surface = platform::CWindowSurface::Of(window, true);
    if (surface == nullptr) {
        return;
    }
    surface->EnsureContent();
    BeginImage(&surface->Image(), Target::Image, window->logicalDpiX(), window->logicalDpiY());
    SetInitialFont(platform::WindowFontOrDefault(window));
    // The surface keeps this raw pointer, so the destructor has to take it out again before the
    // context's memory goes.
    surface->clients.push_back(this);
}

// With m_window null, the destructor later skips both the surface lookup and the update.
void CClientDC::DetachFromWindow() {
    // The surface is being destroyed and forgets this context itself.
    DeleteDC();
    m_window = nullptr;
}

CClientDC::~CClientDC() {
    // The bounds are taken while the context still has its target, ahead of DeleteDC.
    const QRect drawn = TakeDrawnBounds();
    platform::CWindowSurface* surface =
        m_window ? platform::CWindowSurface::Of(m_window, false) : nullptr;
    if (surface != nullptr) {
        std::erase(surface->clients, this);
    }
    DeleteDC();
    if (surface == nullptr || drawn.isEmpty()) {
        return;
    }
    // Drawing may reach beyond the window, so it is cut to the window's present rectangle. Adding
    // it to presentOnly marks it as already drawn, as opposed to the invalid region.
    const QRect shown = drawn.intersected(m_window->rect());
    surface->presentOnly += shown;
    m_window->update(shown);
}

namespace {

struct SLentDC {
    std::unique_ptr<CClientDC> dc;
};

std::vector<SLentDC>& Lent() {
    static std::vector<SLentDC> lent;
    return lent;
}

} // namespace

CDC* GetDC(QWidget* window) {
    if (window == nullptr) {
        return nullptr;
    }
    // The list holds pointers, so when it grows the contexts stay where they are and addresses
    // handed out earlier remain valid.
    Lent().push_back({std::make_unique<CClientDC>(window)});
    return Lent().back().dc.get();
}

int ReleaseDC(QWidget*, CDC* dc) {
    auto& lent = Lent();
    auto it =
        std::find_if(lent.begin(), lent.end(), [dc](const SLentDC& l) { return l.dc.get() == dc; });
    // A null context, or one already released, is not in the list and gives 0; the window argument
    // plays no part.
    if (it == lent.end()) {
        return 0;
    }
    // Erasing destroys the context, and its destructor schedules the update that shows the
    // drawing.
    lent.erase(it);
    return 1;
}

void InvalidateRect(QWidget* window, const CRect* rect, bool erase) {
    if (window == nullptr) {
        return;
    }
    const QRect area =
        rect != nullptr ? QRect(rect->left, rect->top, rect->Width(), rect->Height()).normalized()
                        : window->rect();
    if (platform::CWindowSurface* surface = platform::CWindowSurface::Of(window, false)) {
        // An invalid area must be painted by the window itself, which overrides an earlier wish
        // merely to show it.
        surface->presentOnly -= area;
        surface->invalid += area;
        // The latest call decides about erasing wherever areas overlap.
        if (erase) {
            surface->noErase -= area;
        } else {
            surface->noErase += area;
        }
    }
    window->update(area);
}

void Invalidate(QWidget* window, bool erase) {
    InvalidateRect(window, nullptr, erase);
}

void UpdateWindow(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    platform::CWindowSurface* surface = platform::CWindowSurface::Of(window, false);
    // A surface with nothing invalid causes no repaint here; a window without a surface is
    // repainted whole.
    if (surface != nullptr && !surface->invalid.isEmpty()) {
        window->repaint(surface->invalid);
    } else if (surface == nullptr) {
        window->repaint();
    }
}
