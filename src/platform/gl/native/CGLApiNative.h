/*
 * Declares the IGLApi implementation that draws into a real context. Scene code holds it as an
 * IGLApi reference and each virtual call reaches GL directly, while text goes through the font
 * object owned here. Drawing state lives in the GL context, so the order of calls matters just as
 * it does in GL.
 */
#pragma once
// The GL call layer over the system's libGL: every operation forwarded to the context current on
// this thread, which must be a desktop-GL compatibility context (the offscreen host's or the
// window's). Bitmap text is our own (CGLBitmapFonts). No GL header is included here.

#include "platform/gl/IGLApi.h"

#include <memory>

// A forward declaration is enough for the unique_ptr member and keeps the font class out of every
// includer.
class CGLBitmapFonts;

// A new operation in IGLApi must be overridden here too, or this class becomes abstract and can no
// longer be created.
class CGLApiNative final : public IGLApi {
public:
    CGLApiNative();
    // Declared without a body because CGLBitmapFonts is incomplete in this header and the
    // unique_ptr could not delete it here.
    ~CGLApiNative() override;
    // The font object has a single owner, so copies are ruled out; pass the layer by reference.
    CGLApiNative(const CGLApiNative&) = delete;
    CGLApiNative& operator=(const CGLApiNative&) = delete;

    void Begin(gl::Enum mode) override;
    void End() override;
    void Vertex2d(double x, double y) override;
    void Vertex3d(double x, double y, double z) override;
    void Vertex3f(float x, float y, float z) override;
    void Normal3d(double x, double y, double z) override;
    void Color3ub(unsigned char red, unsigned char green, unsigned char blue) override;
    void Color4ub(unsigned char red, unsigned char green, unsigned char blue,
                  unsigned char alpha) override;
    void Color3f(float red, float green, float blue) override;
    void Color4f(float red, float green, float blue, float alpha) override;
    void LineWidth(float width) override;
    void PolygonMode(gl::Enum face, gl::Enum mode) override;
    void ShadeModel(gl::Enum mode) override;
    void Enable(gl::Enum capability) override;
    void Disable(gl::Enum capability) override;
    void Hint(gl::Enum target, gl::Enum mode) override;
    void BlendFunc(gl::Enum source, gl::Enum destination) override;
    void PushAttrib(gl::Bitfield mask) override;
    void PopAttrib() override;
    void MatrixMode(gl::Enum mode) override;
    void LoadIdentity() override;
    // The pointer must refer to 16 readable doubles; no length is passed or checked.
    void LoadMatrixd(const double* matrix) override;
    void MultMatrixd(const double* matrix) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translated(double x, double y, double z) override;
    void Translatef(float x, float y, float z) override;
    void Rotated(double degrees, double x, double y, double z) override;
    void Rotatef(float degrees, float x, float y, float z) override;
    void Scaled(double x, double y, double z) override;
    void Ortho(double left, double right, double bottom, double top, double nearZ,
               double farZ) override;
    void Viewport(int x, int y, int width, int height) override;
    void ClearColor(float red, float green, float blue, float alpha) override;
    void Clear(gl::Bitfield mask) override;
    void Lightfv(gl::Enum light, gl::Enum pname, const float* params) override;
    void LightModeli(gl::Enum pname, int value) override;
    void Materialfv(gl::Enum face, gl::Enum pname, const float* params) override;
    void Materialf(gl::Enum face, gl::Enum pname, float value) override;
    void ColorMaterial(gl::Enum face, gl::Enum mode) override;
    // GL keeps this pointer and writes through it during selection, after the call has returned.
    void SelectBuffer(int size, unsigned int* buffer) override;
    int RenderMode(gl::Enum mode) override;
    void InitNames() override;
    void PushName(unsigned int name) override;
    void PopName() override;
    void LoadName(unsigned int name) override;
    void RasterPos2i(int x, int y) override;
    void RasterPos3f(float x, float y, float z) override;
    // The three bitmap text operations are the ones served by m_fonts instead of a direct GL call.
    void BitmapCharacter(int font, char32_t character) override;
    void BitmapString(int font, std::string_view utf8) override;
    int BitmapLength(int font, std::string_view utf8) override;
    // The caller must provide enough room for the queried name: kViewport writes four integers,
    // kMatrixMode one.
    void GetIntegerv(gl::Enum pname, int* values) override;
    gl::Enum GetError() override;
    void Finish() override;

private:
    // Set in the constructor and never reassigned, so it lives exactly as long as this object.
    std::unique_ptr<CGLBitmapFonts> m_fonts;
};
