#pragma once
// Every OpenGL call the 3D scene makes, one virtual operation each, so that the scene draws the
// same way into a real context (CGLApiNative), into a recorder that tests read
// (CGLApiRecorder), or into nothing. Arguments are OpenGL's, with the gl:: constants; texts are
// UTF-8. A core-profile backend could be written behind it without touching the scene.

#include "platform/gl/GLConstants.h"

#include <string_view>

class IGLApi {
public:
    virtual ~IGLApi() = default;

    // Immediate mode.
    virtual void Begin(gl::Enum mode) = 0;
    virtual void End() = 0;
    virtual void Vertex2d(double x, double y) = 0;
    virtual void Vertex3d(double x, double y, double z) = 0;
    virtual void Vertex3f(float x, float y, float z) = 0;
    virtual void Normal3d(double x, double y, double z) = 0;
    virtual void Color3ub(unsigned char red, unsigned char green, unsigned char blue) = 0;
    virtual void Color4ub(unsigned char red, unsigned char green, unsigned char blue,
                          unsigned char alpha) = 0;
    virtual void Color3f(float red, float green, float blue) = 0;
    virtual void Color4f(float red, float green, float blue, float alpha) = 0;

    // State.
    virtual void LineWidth(float width) = 0;
    virtual void PolygonMode(gl::Enum face, gl::Enum mode) = 0;
    virtual void ShadeModel(gl::Enum mode) = 0;
    virtual void Enable(gl::Enum capability) = 0;
    virtual void Disable(gl::Enum capability) = 0;
    virtual void Hint(gl::Enum target, gl::Enum mode) = 0;
    virtual void BlendFunc(gl::Enum source, gl::Enum destination) = 0;
    virtual void PushAttrib(gl::Bitfield mask) = 0;
    virtual void PopAttrib() = 0;

    // Matrices (column-major arrays of 16).
    virtual void MatrixMode(gl::Enum mode) = 0;
    virtual void LoadIdentity() = 0;
    virtual void LoadMatrixd(const double* matrix) = 0;
    virtual void MultMatrixd(const double* matrix) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translated(double x, double y, double z) = 0;
    virtual void Translatef(float x, float y, float z) = 0;
    // Degrees about (x, y, z).
    virtual void Rotated(double degrees, double x, double y, double z) = 0;
    virtual void Rotatef(float degrees, float x, float y, float z) = 0;
    virtual void Scaled(double x, double y, double z) = 0;
    virtual void Ortho(double left, double right, double bottom, double top, double nearZ,
                       double farZ) = 0;
    virtual void Viewport(int x, int y, int width, int height) = 0;

    // Frame buffer.
    virtual void ClearColor(float red, float green, float blue, float alpha) = 0;
    virtual void Clear(gl::Bitfield mask) = 0;

    // Lighting: params holds 4 values for colours and positions, 3 for the spot direction, 1
    // for the others.
    virtual void Lightfv(gl::Enum light, gl::Enum pname, const float* params) = 0;
    virtual void LightModeli(gl::Enum pname, int value) = 0;
    virtual void Materialfv(gl::Enum face, gl::Enum pname, const float* params) = 0;
    virtual void Materialf(gl::Enum face, gl::Enum pname, float value) = 0;
    virtual void ColorMaterial(gl::Enum face, gl::Enum mode) = 0;

    // Selection. The buffer stays the caller's and must outlive the selection pass; RenderMode
    // answers the number of hit records when leaving selection mode (−1 on overflow).
    virtual void SelectBuffer(int size, unsigned int* buffer) = 0;
    virtual int RenderMode(gl::Enum mode) = 0;
    virtual void InitNames() = 0;
    virtual void PushName(unsigned int name) = 0;
    virtual void PopName() = 0;
    virtual void LoadName(unsigned int name) = 0;

    // Bitmap text at the raster position, in the colour current when the position was set; each
    // character advances the raster position. Characters are Unicode code points.
    virtual void RasterPos2i(int x, int y) = 0;
    virtual void RasterPos3f(float x, float y, float z) = 0;
    virtual void BitmapCharacter(int font, char32_t character) = 0;
    virtual void BitmapString(int font, std::string_view utf8) = 0;
    // Pixels the text advances the raster position by.
    [[nodiscard]] virtual int BitmapLength(int font, std::string_view utf8) = 0;

    // Queries: values receives gl::IntegerCount(pname) integers.
    virtual void GetIntegerv(gl::Enum pname, int* values) = 0;
    [[nodiscard]] virtual gl::Enum GetError() = 0;
    virtual void Finish() = 0;
};
