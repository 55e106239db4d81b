#pragma once
// The base of every object the 3D view draws: its type code, pick name, display mode, material,
// colours and bounding box, and the process-wide count of live objects from which pick names
// are made. Objects draw through the GL call layer made current (gl::Api()).

#include "platform/geom3d/CBoundingBox.h"

#include <array>
#include <memory>

class CGeometry;

// The type codes (the grid has none of them and answers 0).
enum class GLObjectType : int {
    Trajectory = 123456,
    LapLine = 192837,
    Font = 234561,
    Beacon = 321098,
    Plane = 345612,
    Cursor = 432109,
    Ruler = 543210,
    Trihedron = 612345,
};

enum class GLDisplayMode : int {
    Filled = 0,
    Outline = 1,
    Initial = 2,
    Thick = 3,
    Coloured = 4,
    Overview = 5,
};

struct SGLMaterial {
    std::array<float, 4> ambient{};
    std::array<float, 4> diffuse{};
    std::array<float, 4> specular{};
    float shininess = 0.0F;
};

class CGLObject {
public:
    static constexpr int kMaterialRows = 23;

    virtual ~CGLObject();
    CGLObject(const CGLObject&) = delete;
    CGLObject& operator=(const CGLObject&) = delete;

    // A new object equal in kind, geometry, colour and pick name; none for a beacon.
    [[nodiscard]] virtual std::unique_ptr<CGLObject> Clone() const = 0;
    virtual void Draw() = 0;
    // The mode and value are read through the pointer; a null pointer does nothing.
    virtual void Display(const int* mode) = 0;
    virtual void Highlight(const int* value) = 0;
    // Null pointers do nothing.
    virtual void SetColor(const unsigned char* red, const unsigned char* green,
                          const unsigned char* blue);
    // Writes R, G, B to out[0..2] and returns out (null gives null).
    virtual unsigned char* GetColor(unsigned char* out);
    // The view scale of the display context; nothing in the base.
    virtual void SetSize(double size);
    [[nodiscard]] virtual int GetObjectType() const { return m_type; }
    // A copy of the object's geometry of the geometry kit, or none.
    [[nodiscard]] virtual std::unique_ptr<CGeometry> CloneGeometry() const;

    // False for a null pointer.
    [[nodiscard]] bool IsOfType(const int* code) const;
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    [[nodiscard]] int GetDisplayMode() const { return m_displayMode; }
    void SetMaterial(int index) { m_materialIndex = index; }
    [[nodiscard]] int GetMaterial() const { return m_materialIndex; }
    [[nodiscard]] CBoundingBox GetBoundingBox() const { return m_box; }
    [[nodiscard]] int GetPickName() const { return m_pickName; }
    // Copies the row of the material index (row 22 all zero, any index outside 0 … 22 the
    // custom material) into the current material.
    void LoadMaterial();
    // LoadMaterial, then light 0's ambient, diffuse and specular, the front-and-back ambient and
    // diffuse material and shininess; light 0 enabled.
    void ApplyMaterial();
    [[nodiscard]] const SGLMaterial& GetCurrentMaterial() const { return m_currentMaterial; }

    // The row of the material table; rows outside 0 … 22 answer row 22.
    [[nodiscard]] static const SGLMaterial& MaterialRow(int row);
    // Scene objects alive now.
    [[nodiscard]] static int GetLiveCount();

protected:
    // Counts the new object; the concrete constructor sets the type code and pick name.
    CGLObject();
    // Type code plus the live count (this object included).
    void SetTypeAndPickName(GLObjectType type);
    void SetTypeCode(int code) { m_type = code; }
    void SetPickName(int name) { m_pickName = name; }
    void SetBoundingBox(const CBoundingBox& box) { m_box = box; }
    void SetColour(unsigned char r, unsigned char g, unsigned char b);
    void SetSecondColour(unsigned char r, unsigned char g, unsigned char b);
    [[nodiscard]] const std::array<unsigned char, 3>& Colour() const { return m_colour; }
    [[nodiscard]] const std::array<unsigned char, 3>& SecondColour() const {
        return m_secondColour;
    }
    // Bitwise inversion of the three colour bytes.
    void InvertColour();
    // glColor3ub of the colour.
    void ApplyColour() const;
    // Saves the depth and lighting attributes (PopAttrib gives them back), then draws flat and
    // over everything: no lighting, colour material or depth test.
    static void PushUnlitState();
    // PushUnlitState, then the colour.
    void PushUnlitStateInColour() const;

private:
    int m_type = 0;
    int m_pickName = 0;
    int m_displayMode = static_cast<int>(GLDisplayMode::Outline);
    int m_materialIndex = 8;
    SGLMaterial m_currentMaterial;
    SGLMaterial m_customMaterial;
    std::array<unsigned char, 3> m_colour{216, 216, 216};
    std::array<unsigned char, 3> m_secondColour{};
    CBoundingBox m_box;
};
