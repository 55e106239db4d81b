#include "platform/geom3d/CBallController.h"

#include <algorithm>
#include <cmath>

namespace {

const CVector3D kAxisX(1.0, 0.0, 0.0);
const CVector3D kAxisY(0.0, 1.0, 0.0);
const CVector3D kAxisZ(0.0, 0.0, 1.0);

// What a key does: a rotation about a screen axis, or a fixed orientation.
struct SKeyAction {
    enum class Kind { None, Rotate, Identity, Bottom };
    Kind kind = Kind::None;
    CVector3D axis;
    double sign = 0.0;
};

SKeyAction ActionOf(int key) {
    using Kind = SKeyAction::Kind;
    switch (key) {
    case geom3d::keys::kPageUp:
        return {Kind::Rotate, kAxisZ, 1.0};
    case geom3d::keys::kPageDown:
        return {Kind::Rotate, kAxisZ, -1.0};
    case geom3d::keys::kHome:
        return {Kind::Identity, {}, 0.0};
    case geom3d::keys::kEnd:
        return {Kind::Bottom, {}, 0.0};
    case geom3d::keys::kLeft:
        return {Kind::Rotate, kAxisY, 1.0};
    case geom3d::keys::kRight:
        return {Kind::Rotate, kAxisY, -1.0};
    case geom3d::keys::kUp:
        return {Kind::Rotate, kAxisX, 1.0};
    case geom3d::keys::kDown:
        return {Kind::Rotate, kAxisX, -1.0};
    default:
        return {};
    }
}

// The keypad's digits as the keys they stand for (numeric 9 is Page Up, and so on).
int KeyOfKeypadDigit(int digit) {
    constexpr int kByDigit[10] = {0,
                                  geom3d::keys::kEnd,
                                  geom3d::keys::kDown,
                                  geom3d::keys::kPageDown,
                                  geom3d::keys::kLeft,
                                  0,
                                  geom3d::keys::kRight,
                                  geom3d::keys::kHome,
                                  geom3d::keys::kUp,
                                  geom3d::keys::kPageUp};
    return digit >= 0 && digit <= 9 ? kByDigit[digit] : 0;
}

} // namespace

CBallController::CBallController(double radius, const CQuaternion& orientation) {
    SetRadius(radius);
    SetOrientation(orientation);
}

void CBallController::SetRadius(double radius) {
    if (std::isnan(radius)) {
        return;
    }
    m_radius = std::clamp(radius, 0.1, 1.0);
}

void CBallController::SetClientSize(int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    m_width = width;
    m_height = height;
}

double CBallController::BallRadiusPixels() const {
    return m_radius * std::min(m_width, m_height) / 2.0;
}

CVector3D CBallController::BallPoint(int x, int y) const {
    const double r = BallRadiusPixels();
    const double px = (x - m_width / 2.0) / r;
    const double py = (m_height / 2.0 - y) / r;
    const double d2 = px * px + py * py;
    if (d2 <= 1.0) {
        return {px, py, std::sqrt(1.0 - d2)};
    }
    // Outside the ball: the nearest point of its rim, so the drag turns about the view axis.
    const double d = std::sqrt(d2);
    return {px / d, py / d, 0.0};
}

void CBallController::BeginDrag(int x, int y) {
    if (m_width < 1 || m_height < 1) {
        return;
    }
    m_dragging = true;
    m_dragStartOrientation = m_orientation;
    m_dragStartPoint = BallPoint(x, y);
}

void CBallController::MoveDrag(int x, int y) {
    if (!m_dragging) {
        return;
    }
    // The scene turns in eye space by s: the modelview's rotation becomes R(s) · M0, that is
    // q = q0 · s⁻¹.
    const CQuaternion s = CQuaternion::FromTo(m_dragStartPoint, BallPoint(x, y));
    m_orientation = (m_dragStartOrientation * s.Conjugate()).Normalized();
}

void CBallController::EndDrag() {
    m_dragging = false;
}

void CBallController::RotateAboutScreenAxis(const CVector3D& axis, double degrees) {
    m_orientation = (m_orientation * CQuaternion::FromAxisAngle(axis, degrees)).Normalized();
}

bool CBallController::Key(int qtKey, bool keypad) {
    int key = qtKey;
    if (keypad && qtKey > geom3d::keys::kDigit0 && qtKey <= geom3d::keys::kDigit0 + 9) {
        key = KeyOfKeypadDigit(qtKey - geom3d::keys::kDigit0);
    }
    const SKeyAction action = ActionOf(key);
    switch (action.kind) {
    case SKeyAction::Kind::Rotate:
        RotateAboutScreenAxis(action.axis, action.sign * kKeyStepDegrees);
        return true;
    case SKeyAction::Kind::Identity:
        m_orientation = {};
        return true;
    case SKeyAction::Kind::Bottom:
        m_orientation = CQuaternion::FromAxisAngle(kAxisX, 180.0);
        return true;
    case SKeyAction::Kind::None:
        break;
    }
    return false;
}

bool CBallController::SetPreset(int preset) {
    struct SPreset {
        CVector3D axis;
        double degrees;
    };
    static const SPreset kPresets[kPresetCount] = {
        {kAxisX, 0.0},   {kAxisX, -180.0}, {kAxisX, 90.0},
        {kAxisX, -90.0}, {kAxisZ, -90.0},  {kAxisZ, 90.0},
    };
    if (preset < 0 || preset >= kPresetCount) {
        return false;
    }
    m_orientation = CQuaternion::FromAxisAngle(kPresets[preset].axis, kPresets[preset].degrees);
    return true;
}

Matrix4d CBallController::RotationMatrix() const {
    return m_orientation.Conjugate().Matrix();
}

geom3d::SBallOutline CBallController::Outline() const {
    geom3d::SBallOutline outline;
    outline.visible = m_dragging;
    outline.centreX = m_width / 2.0;
    outline.centreY = m_height / 2.0;
    outline.radius = BallRadiusPixels();
    outline.colour = m_colour;
    return outline;
}
