#pragma once
// The 2D overlay a GL view draws last in every frame: told the view's size, drawn in overlay
// pixels (origin bottom left, y up), and asked first for a click.

class IGLOverlayContext {
public:
    virtual ~IGLOverlayContext() = default;
    // Lays the overlay out again when the size changed.
    virtual void SetSize(int width, int height) = 0;
    virtual void Draw(int renderMode) = 0;
    // Selects the entry under the point (client pixels, y from the top): 1 when one was hit.
    virtual int SelectButtonAt(int x, int y) = 0;
};
