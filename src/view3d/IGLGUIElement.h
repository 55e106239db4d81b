#pragma once
// An element of the 2D overlay of the GL views (overlay pixels, y upwards): a rectangle, a
// second rectangle and an integer pair for its owner, and the process-wide count of live
// elements.

struct SGLRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const SGLRect&) const = default;
};

struct SGLIntPair {
    int first = 0;
    int second = 0;
    bool operator==(const SGLIntPair&) const = default;
};

class IGLGUIElement {
public:
    virtual ~IGLGUIElement();
    IGLGUIElement(const IGLGUIElement&) = delete;
    IGLGUIElement& operator=(const IGLGUIElement&) = delete;

    virtual void SetRect(const SGLRect& rect) = 0;
    [[nodiscard]] virtual const SGLRect* GetRect() const { return &m_rect; }
    [[nodiscard]] virtual const SGLRect* GetSecondRect() const { return &m_secondRect; }
    [[nodiscard]] virtual const SGLIntPair* GetPair() const { return &m_pair; }
    virtual void SetPair(const SGLIntPair& pair) { m_pair = pair; }
    // Kept for elements that react to the overlay's idle pass; nothing by default.
    virtual void Update() {}
    virtual void Draw() = 0;

    [[nodiscard]] static int GetLiveCount();

protected:
    IGLGUIElement();
    SGLRect m_rect;

private:
    SGLRect m_secondRect;
    SGLIntPair m_pair;
    int m_reserved1 = 0;
    int m_reserved2 = 0;
};
