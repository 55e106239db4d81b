#pragma once
// A window's position with its "Position" element (X, Y, CX, CY).

#include "profile/IPosizione.h"

class IMarkup;

class CPosizione : public IPosizione {
public:
    CPosizione() = default;

    float GetX() const override { return m_x; }
    void SetX(float x) override { m_x = x; }
    float GetY() const override { return m_y; }
    void SetY(float y) override { m_y = y; }
    float GetCX() const override { return m_cx; }
    void SetCX(float cx) override { m_cx = cx; }
    float GetCY() const override { return m_cy; }
    void SetCY(float cy) override { m_cy = cy; }
    void GetOrigin(float& x, float& y) const override;
    void SetOrigin(float x, float y) override;
    void GetRect(float& x, float& y, float& cx, float& cy) const override;
    void SetRect(float x, float y, float cx, float cy) override;

    void CopyFrom(const CPosizione& other);
    // Reads the four values inside the current element; missing ones take the defaults.
    void Load(IMarkup& markup);
    // Writes the four values inside the current element.
    void Save(IMarkup& markup) const;

private:
    float m_x = 0.1f;
    float m_y = 0.1f;
    float m_cx = 0.5f;
    float m_cy = 0.4f;
};
