#pragma once
// The trackball of the 3D view: the scene's orientation, turned by mouse drags (an arcball: the
// point of the ball under the button-down point follows the mouse), by keys and by six presets.
//
// Sign convention. The orientation q is the camera's: the modelview is multiplied by the inverse
// of its rotation, the transpose of q's matrix (RotationMatrix). With q the identity the view
// looks down on the ground, east to the right and north up. A key or preset rotation r is about
// the screen's fixed axes: a key makes q ← q · r (the modelview's rotation becomes r⁻¹ · M, so
// the scene turns by −step about the screen axis), a preset makes q ← r. So preset 2 (+90° about
// X) looks north from the south with up on top, preset 3 (−90° about X) looks south with heights
// downwards, preset 1 (180° about X) shows north downwards, and Page Up (+5° about Z) turns the
// scene clockwise on the screen. A drag turns the scene in eye space by the rotation taking the
// ball point under the button-down point to the ball point under the mouse.
//
// Window points are in device pixels with y downwards (the mouse's); input the user gives (a
// move without a begin, a size below 1, an unknown key, a preset outside 0 … 5) is ignored.

#include "platform/geom3d/CQuaternion.h"
#include "platform/geom3d/CVector3D.h"

#include <cstdint>

namespace geom3d {

// Qt's key codes (Qt::Key) of the keys the trackball takes; a test ties them to Qt's header.
namespace keys {
inline constexpr int kHome = 0x01000010;
inline constexpr int kEnd = 0x01000011;
inline constexpr int kLeft = 0x01000012;
inline constexpr int kUp = 0x01000013;
inline constexpr int kRight = 0x01000014;
inline constexpr int kDown = 0x01000015;
inline constexpr int kPageUp = 0x01000016;
inline constexpr int kPageDown = 0x01000017;
inline constexpr int kDigit0 = 0x30;
} // namespace keys

struct SBallColour {
    std::uint8_t red = 255;
    std::uint8_t green = 0;
    std::uint8_t blue = 255;
    bool operator==(const SBallColour&) const = default;
};

// What the view draws of the ball during a rotation drag: a circle of kSegments segments in the
// screen plane around the view centre, with the depth test off. Centre in window pixels with y
// upwards (GL's window coordinates), radius in pixels.
struct SBallOutline {
    static constexpr int kSegments = 64;
    bool visible = false;
    double centreX = 0.0;
    double centreY = 0.0;
    double radius = 0.0;
    SBallColour colour;
};

} // namespace geom3d

class CBallController {
public:
    static constexpr double kKeyStepDegrees = 5.0;
    static constexpr int kPresetCount = 6;

    // radius: the ball's radius as a fraction of the smaller half extent of the client area,
    // clamped to 0.1 … 1.
    explicit CBallController(double radius = 0.8, const CQuaternion& orientation = {});

    void SetRadius(double radius);
    [[nodiscard]] double Radius() const { return m_radius; }
    void SetColour(const geom3d::SBallColour& colour) { m_colour = colour; }
    [[nodiscard]] const geom3d::SBallColour& Colour() const { return m_colour; }

    void SetOrientation(const CQuaternion& orientation) {
        m_orientation = orientation.Normalized();
    }
    [[nodiscard]] const CQuaternion& Orientation() const { return m_orientation; }

    // Client size in device pixels; sizes below 1 are ignored.
    void SetClientSize(int width, int height);

    void BeginDrag(int x, int y);
    void MoveDrag(int x, int y);
    void EndDrag();
    [[nodiscard]] bool IsDragging() const { return m_dragging; }

    // A key by Qt key code; keypad is true for the numeric keypad's keys (Qt's KeypadModifier),
    // whose digits 1 to 9 act as the table's numeric keys. Answers whether the key was taken.
    bool Key(int qtKey, bool keypad);
    // One of the six preset orientations; others are ignored. Answers whether it was taken.
    bool SetPreset(int preset);

    // The rotation to multiply into the modelview (glMultMatrixd), column-major.
    [[nodiscard]] Matrix4d RotationMatrix() const;
    [[nodiscard]] geom3d::SBallOutline Outline() const;

private:
    [[nodiscard]] CVector3D BallPoint(int x, int y) const;
    [[nodiscard]] double BallRadiusPixels() const;
    void RotateAboutScreenAxis(const CVector3D& axis, double degrees);

    double m_radius = 0.8;
    geom3d::SBallColour m_colour;
    CQuaternion m_orientation;
    int m_width = 0;
    int m_height = 0;
    bool m_dragging = false;
    CQuaternion m_dragStartOrientation;
    CVector3D m_dragStartPoint;
};
