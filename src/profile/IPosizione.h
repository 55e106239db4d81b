#pragma once
// Where a layout window sits: fractions of the area the application places its windows in.

class IPosizione {
public:
    virtual ~IPosizione();

    [[nodiscard]] virtual float GetX() const = 0;
    virtual void SetX(float x) = 0;
    [[nodiscard]] virtual float GetY() const = 0;
    virtual void SetY(float y) = 0;
    [[nodiscard]] virtual float GetCX() const = 0;
    virtual void SetCX(float cx) = 0;
    [[nodiscard]] virtual float GetCY() const = 0;
    virtual void SetCY(float cy) = 0;
    virtual void GetOrigin(float& x, float& y) const = 0;
    virtual void SetOrigin(float x, float y) = 0;
    virtual void GetRect(float& x, float& y, float& cx, float& cy) const = 0;
    virtual void SetRect(float x, float y, float cx, float cy) = 0;
};
