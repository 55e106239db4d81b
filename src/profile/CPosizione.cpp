/*
 * Keeps a window's rectangle as four floats and moves them to and from the current markup element.
 */
#include "profile/CPosizione.h"

#include "profile/ProfileFloat.h"
#include "profile/ProfileKeys.h"

namespace k = profile::keys::posizione;

// A destructor needs a body even in an interface, because derived destructors call it.
IPosizione::~IPosizione() = default;

void CPosizione::GetOrigin(float& x, float& y) const {
    x = m_x;
    y = m_y;
}

void CPosizione::SetOrigin(float x, float y) {
    m_x = x;
    m_y = y;
}

void CPosizione::GetRect(float& x, float& y, float& cx, float& cy) const {
    x = m_x;
    y = m_y;
    cx = m_cx;
    cy = m_cy;
}

void CPosizione::SetRect(float x, float y, float cx, float cy) {
    m_x = x;
    m_y = y;
    m_cx = cx;
    m_cy = cy;
}

void CPosizione::CopyFrom(const CPosizione& other) {
    SetRect(other.m_x, other.m_y, other.m_cx, other.m_cy);
}

void CPosizione::Load(IMarkup& markup) {
    // These fallbacks repeat the header's initial values, so an empty element loads as a new
    // object: 0.1, 0.1, 0.5, 0.4. Change both together.
    m_x = profile::ReadFloat(markup, k::kX.data(), 0.1f);
    m_y = profile::ReadFloat(markup, k::kY.data(), 0.1f);
    m_cx = profile::ReadFloat(markup, k::kCX.data(), 0.5f);
    m_cy = profile::ReadFloat(markup, k::kCY.data(), 0.4f);
}

void CPosizione::Save(IMarkup& markup) const {
    (void)profile::WriteFloat(markup, k::kX.data(), m_x);
    (void)profile::WriteFloat(markup, k::kY.data(), m_y);
    (void)profile::WriteFloat(markup, k::kCX.data(), m_cx);
    (void)profile::WriteFloat(markup, k::kCY.data(), m_cy);
}
