/*
 * Passes scene drawing calls straight to OpenGL, and hands the three bitmap text operations to the
 * font object it owns. Constants cross the boundary without translation, which the compile-time
 * checks below make valid. Nothing here makes a context current, caches GL state or checks for
 * errors, so callers must have a context current before drawing and ask GetError themselves.
 */
#include "platform/gl/native/CGLApiNative.h"

#include "platform/gl/native/CGLBitmapFonts.h"

#include <GL/gl.h>

// The layer's constants are OpenGL's own numbers.
static_assert(gl::kPoints == GL_POINTS && gl::kLines == GL_LINES && gl::kLineLoop == GL_LINE_LOOP &&
              gl::kLineStrip == GL_LINE_STRIP && gl::kTriangles == GL_TRIANGLES &&
              gl::kTriangleStrip == GL_TRIANGLE_STRIP && gl::kTriangleFan == GL_TRIANGLE_FAN &&
              gl::kQuads == GL_QUADS && gl::kQuadStrip == GL_QUAD_STRIP &&
              gl::kPolygon == GL_POLYGON);
// These bits are combined into masks for PushAttrib and Clear, so one wrong value would save or
// clear the wrong group of state.
static_assert(gl::kCurrentBit == GL_CURRENT_BIT && gl::kPointBit == GL_POINT_BIT &&
              gl::kLineBit == GL_LINE_BIT && gl::kPolygonBit == GL_POLYGON_BIT &&
              gl::kLightingBit == GL_LIGHTING_BIT && gl::kDepthBufferBit == GL_DEPTH_BUFFER_BIT &&
              gl::kViewportBit == GL_VIEWPORT_BIT && gl::kTransformBit == GL_TRANSFORM_BIT &&
              gl::kEnableBit == GL_ENABLE_BIT && gl::kColorBufferBit == GL_COLOR_BUFFER_BIT &&
              gl::kHintBit == GL_HINT_BIT && gl::kScissorBit == GL_SCISSOR_BIT &&
              gl::kAllAttribBits == GL_ALL_ATTRIB_BITS);
// The matrix mode decides which stack later matrix calls change.
static_assert(gl::kModelview == GL_MODELVIEW && gl::kProjection == GL_PROJECTION);
// Capabilities given to Enable and Disable. A further light needs its own constant and a check
// here.
static_assert(gl::kPointSmooth == GL_POINT_SMOOTH && gl::kLineSmooth == GL_LINE_SMOOTH &&
              gl::kLineStipple == GL_LINE_STIPPLE && gl::kPolygonSmooth == GL_POLYGON_SMOOTH &&
              gl::kCullFace == GL_CULL_FACE && gl::kLighting == GL_LIGHTING &&
              gl::kColorMaterial == GL_COLOR_MATERIAL && gl::kDepthTest == GL_DEPTH_TEST &&
              gl::kNormalize == GL_NORMALIZE && gl::kBlend == GL_BLEND &&
              gl::kScissorTest == GL_SCISSOR_TEST &&
              gl::kPolygonOffsetFill == GL_POLYGON_OFFSET_FILL && gl::kLight0 == GL_LIGHT0 &&
              gl::kLight1 == GL_LIGHT1);
// Targets and modes for Hint.
static_assert(gl::kPerspectiveCorrectionHint == GL_PERSPECTIVE_CORRECTION_HINT &&
              gl::kPointSmoothHint == GL_POINT_SMOOTH_HINT &&
              gl::kLineSmoothHint == GL_LINE_SMOOTH_HINT &&
              gl::kPolygonSmoothHint == GL_POLYGON_SMOOTH_HINT && gl::kDontCare == GL_DONT_CARE &&
              gl::kFastest == GL_FASTEST && gl::kNicest == GL_NICEST);
// Factors for BlendFunc.
static_assert(gl::kZero == GL_ZERO && gl::kOne == GL_ONE && gl::kSrcAlpha == GL_SRC_ALPHA &&
              gl::kOneMinusSrcAlpha == GL_ONE_MINUS_SRC_ALPHA);
// Faces, polygon modes and shading models, used by PolygonMode, ShadeModel and the material calls.
static_assert(gl::kFront == GL_FRONT && gl::kBack == GL_BACK &&
              gl::kFrontAndBack == GL_FRONT_AND_BACK && gl::kPoint == GL_POINT &&
              gl::kLine == GL_LINE && gl::kFill == GL_FILL && gl::kFlat == GL_FLAT &&
              gl::kSmooth == GL_SMOOTH);
// Names of light, material and light model parameters. For the array calls the name also decides
// how many floats GL reads.
static_assert(gl::kAmbient == GL_AMBIENT && gl::kDiffuse == GL_DIFFUSE &&
              gl::kSpecular == GL_SPECULAR && gl::kPosition == GL_POSITION &&
              gl::kSpotDirection == GL_SPOT_DIRECTION && gl::kEmission == GL_EMISSION &&
              gl::kShininess == GL_SHININESS && gl::kAmbientAndDiffuse == GL_AMBIENT_AND_DIFFUSE &&
              gl::kLightModelLocalViewer == GL_LIGHT_MODEL_LOCAL_VIEWER &&
              gl::kLightModelTwoSide == GL_LIGHT_MODEL_TWO_SIDE &&
              gl::kLightModelAmbient == GL_LIGHT_MODEL_AMBIENT);
// Modes for RenderMode.
static_assert(gl::kRender == GL_RENDER && gl::kFeedback == GL_FEEDBACK && gl::kSelect == GL_SELECT);
// Names for GetIntegerv. The name decides how many integers GL writes, so a mismatch could overrun
// the caller's array.
static_assert(gl::kDepthRange == GL_DEPTH_RANGE && gl::kMatrixMode == GL_MATRIX_MODE &&
              gl::kViewport == GL_VIEWPORT &&
              gl::kModelviewStackDepth == GL_MODELVIEW_STACK_DEPTH &&
              gl::kProjectionStackDepth == GL_PROJECTION_STACK_DEPTH &&
              gl::kAttribStackDepth == GL_ATTRIB_STACK_DEPTH && gl::kRenderMode == GL_RENDER_MODE &&
              gl::kNameStackDepth == GL_NAME_STACK_DEPTH);
// Values GetError can return, passed back unconverted.
static_assert(gl::kNoError == GL_NO_ERROR && gl::kInvalidEnum == GL_INVALID_ENUM &&
              gl::kInvalidValue == GL_INVALID_VALUE &&
              gl::kInvalidOperation == GL_INVALID_OPERATION &&
              gl::kStackOverflow == GL_STACK_OVERFLOW &&
              gl::kStackUnderflow == GL_STACK_UNDERFLOW && gl::kOutOfMemory == GL_OUT_OF_MEMORY);

// Creates the font object at once, so the text methods can use m_fonts without a null check.
CGLApiNative::CGLApiNative() : m_fonts(std::make_unique<CGLBitmapFonts>()) {}
// Defined here, where CGLBitmapFonts is a complete type, because destroying the unique_ptr needs
// its definition.
CGLApiNative::~CGLApiNative() = default;

// Until End, GL accepts little beyond vertex data such as vertices, normals, colours and
// materials; state and matrix changes in between raise an invalid operation error.
void CGLApiNative::Begin(gl::Enum mode) {
    glBegin(mode);
}
void CGLApiNative::End() {
    glEnd();
}
void CGLApiNative::Vertex2d(double x, double y) {
    glVertex2d(x, y);
}
void CGLApiNative::Vertex3d(double x, double y, double z) {
    glVertex3d(x, y, z);
}
void CGLApiNative::Vertex3f(float x, float y, float z) {
    glVertex3f(x, y, z);
}
// The normal is kept as current state and applies to each later vertex until replaced, so it must
// be set before the vertices it belongs to.
void CGLApiNative::Normal3d(double x, double y, double z) {
    glNormal3d(x, y, z);
}
// Sets alpha to fully opaque, so a translucent colour set earlier does not carry over.
void CGLApiNative::Color3ub(unsigned char red, unsigned char green, unsigned char blue) {
    glColor3ub(red, green, blue);
}
void CGLApiNative::Color4ub(unsigned char red, unsigned char green, unsigned char blue,
                            unsigned char alpha) {
    glColor4ub(red, green, blue, alpha);
}
void CGLApiNative::Color3f(float red, float green, float blue) {
    glColor3f(red, green, blue);
}
void CGLApiNative::Color4f(float red, float green, float blue, float alpha) {
    glColor4f(red, green, blue, alpha);
}
// GL rejects a width that is not positive and keeps the previous one.
void CGLApiNative::LineWidth(float width) {
    glLineWidth(width);
}
void CGLApiNative::PolygonMode(gl::Enum face, gl::Enum mode) {
    glPolygonMode(face, mode);
}
void CGLApiNative::ShadeModel(gl::Enum mode) {
    glShadeModel(mode);
}
void CGLApiNative::Enable(gl::Enum capability) {
    glEnable(capability);
}
void CGLApiNative::Disable(gl::Enum capability) {
    glDisable(capability);
}
void CGLApiNative::Hint(gl::Enum target, gl::Enum mode) {
    glHint(target, mode);
}
void CGLApiNative::BlendFunc(gl::Enum source, gl::Enum destination) {
    glBlendFunc(source, destination);
}
// Each push needs a matching PopAttrib; the stack depth is limited and an overflow is reported
// only through GetError.
void CGLApiNative::PushAttrib(gl::Bitfield mask) {
    glPushAttrib(mask);
}
void CGLApiNative::PopAttrib() {
    glPopAttrib();
}
// The mode persists after the call, so code that switches to the projection must switch back
// before placing objects.
void CGLApiNative::MatrixMode(gl::Enum mode) {
    glMatrixMode(mode);
}
void CGLApiNative::LoadIdentity() {
    glLoadIdentity();
}
// Replaces the current matrix; a Matrix4 already has the element order expected here, so its
// data() can be passed as it is.
void CGLApiNative::LoadMatrixd(const double* matrix) {
    glLoadMatrixd(matrix);
}
// Multiplies on the right of the current matrix, so the matrix given last is applied to vertices
// first.
void CGLApiNative::MultMatrixd(const double* matrix) {
    glMultMatrixd(matrix);
}
// Copies the top of the stack selected by MatrixMode. The projection stack may be only two deep,
// so pushes there should hardly nest.
void CGLApiNative::PushMatrix() {
    glPushMatrix();
}
void CGLApiNative::PopMatrix() {
    glPopMatrix();
}
void CGLApiNative::Translated(double x, double y, double z) {
    glTranslated(x, y, z);
}
void CGLApiNative::Translatef(float x, float y, float z) {
    glTranslatef(x, y, z);
}
void CGLApiNative::Rotated(double degrees, double x, double y, double z) {
    glRotated(degrees, x, y, z);
}
void CGLApiNative::Rotatef(float degrees, float x, float y, float z) {
    glRotatef(degrees, x, y, z);
}
void CGLApiNative::Scaled(double x, double y, double z) {
    glScaled(x, y, z);
}
// Multiplies into the current matrix rather than replacing it, so a fresh projection needs
// LoadIdentity first.
void CGLApiNative::Ortho(double left, double right, double bottom, double top, double nearZ,
                         double farZ) {
    glOrtho(left, right, bottom, top, nearZ, farZ);
}
void CGLApiNative::Viewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}
void CGLApiNative::ClearColor(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
}
// Clears to the values set beforehand, such as ClearColor, and is limited by the scissor box when
// that test is enabled.
void CGLApiNative::Clear(gl::Bitfield mask) {
    glClear(mask);
}
// A light's position and spot direction are transformed by the modelview matrix current at this
// call, so the order relative to camera transforms decides whether the light follows the viewer or
// the scene.
void CGLApiNative::Lightfv(gl::Enum light, gl::Enum pname, const float* params) {
    glLightfv(light, pname, params);
}
void CGLApiNative::LightModeli(gl::Enum pname, int value) {
    glLightModeli(pname, value);
}
void CGLApiNative::Materialfv(gl::Enum face, gl::Enum pname, const float* params) {
    glMaterialfv(face, pname, params);
}
// GL accepts only the shininess parameter in this single-value form.
void CGLApiNative::Materialf(gl::Enum face, gl::Enum pname, float value) {
    glMaterialf(face, pname, value);
}
// Choose the face and mode before enabling kColorMaterial; otherwise the current colour is written
// at once into the material parameters selected earlier.
void CGLApiNative::ColorMaterial(gl::Enum face, gl::Enum mode) {
    glColorMaterial(face, mode);
}
// Must be called before entering selection mode. The size counts unsigned ints, not bytes or hit
// records.
void CGLApiNative::SelectBuffer(int size, unsigned int* buffer) {
    glSelectBuffer(size, buffer);
}
// The result belongs to the mode being left, so entering selection from normal rendering returns 0
// and the hit count comes from the next call.
int CGLApiNative::RenderMode(gl::Enum mode) {
    return glRenderMode(mode);
}
// The name stack calls have no effect outside selection mode, so the same drawing code can serve
// both passes.
void CGLApiNative::InitNames() {
    glInitNames();
}
void CGLApiNative::PushName(unsigned int name) {
    glPushName(name);
}
void CGLApiNative::PopName() {
    glPopName();
}
// Replaces the top name, so at least one PushName must come after InitNames before this is used.
void CGLApiNative::LoadName(unsigned int name) {
    glLoadName(name);
}
// The point goes through the current modelview and projection matrices. If it is clipped, the
// raster position becomes invalid and bitmaps are not drawn until a valid one is set.
void CGLApiNative::RasterPos2i(int x, int y) {
    glRasterPos2i(x, y);
}
void CGLApiNative::RasterPos3f(float x, float y, float z) {
    glRasterPos3f(x, y, z);
}
void CGLApiNative::BitmapCharacter(int font, char32_t character) {
    m_fonts->DrawCharacter(font, character);
}
void CGLApiNative::BitmapString(int font, std::string_view utf8) {
    m_fonts->DrawString(font, utf8);
}
int CGLApiNative::BitmapLength(int font, std::string_view utf8) {
    return m_fonts->Length(font, utf8);
}
void CGLApiNative::GetIntegerv(gl::Enum pname, int* values) {
    glGetIntegerv(pname, values);
}
// Returns a recorded error and clears it, so the value may stem from a much earlier call, and a
// second query does not repeat it.
gl::Enum CGLApiNative::GetError() {
    return glGetError();
}
// Blocks until GL has completed all earlier commands, which makes it costly inside a frame.
void CGLApiNative::Finish() {
    glFinish();
}
