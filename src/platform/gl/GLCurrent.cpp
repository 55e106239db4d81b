#include "platform/gl/GLCurrent.h"

#include "platform/gl/IGLApi.h"

#include <algorithm>

namespace {

// Draws nothing; queries answer zeros, so a caller never reads an uninitialised value.
class CGLApiNothing final : public IGLApi {
public:
    void Begin(gl::Enum) override {}
    void End() override {}
    void Vertex2d(double, double) override {}
    void Vertex3d(double, double, double) override {}
    void Vertex3f(float, float, float) override {}
    void Normal3d(double, double, double) override {}
    void Color3ub(unsigned char, unsigned char, unsigned char) override {}
    void Color4ub(unsigned char, unsigned char, unsigned char, unsigned char) override {}
    void Color3f(float, float, float) override {}
    void Color4f(float, float, float, float) override {}
    void LineWidth(float) override {}
    void PolygonMode(gl::Enum, gl::Enum) override {}
    void ShadeModel(gl::Enum) override {}
    void Enable(gl::Enum) override {}
    void Disable(gl::Enum) override {}
    void Hint(gl::Enum, gl::Enum) override {}
    void BlendFunc(gl::Enum, gl::Enum) override {}
    void PushAttrib(gl::Bitfield) override {}
    void PopAttrib() override {}
    void MatrixMode(gl::Enum) override {}
    void LoadIdentity() override {}
    void LoadMatrixd(const double*) override {}
    void MultMatrixd(const double*) override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void Translated(double, double, double) override {}
    void Translatef(float, float, float) override {}
    void Rotated(double, double, double, double) override {}
    void Rotatef(float, float, float, float) override {}
    void Scaled(double, double, double) override {}
    void Ortho(double, double, double, double, double, double) override {}
    void Viewport(int, int, int, int) override {}
    void ClearColor(float, float, float, float) override {}
    void Clear(gl::Bitfield) override {}
    void Lightfv(gl::Enum, gl::Enum, const float*) override {}
    void LightModeli(gl::Enum, int) override {}
    void Materialfv(gl::Enum, gl::Enum, const float*) override {}
    void Materialf(gl::Enum, gl::Enum, float) override {}
    void ColorMaterial(gl::Enum, gl::Enum) override {}
    void SelectBuffer(int, unsigned int*) override {}
    // Zero reads as no hits to a caller that leaves selection mode.
    int RenderMode(gl::Enum) override { return 0; }
    void InitNames() override {}
    void PushName(unsigned int) override {}
    void PopName() override {}
    void LoadName(unsigned int) override {}
    void RasterPos2i(int, int) override {}
    void RasterPos3f(float, float, float) override {}
    void BitmapCharacter(int, char32_t) override {}
    void BitmapString(int, std::string_view) override {}
    int BitmapLength(int, std::string_view) override { return 0; }
    void GetIntegerv(gl::Enum pname, int* values) override {
        if (values != nullptr) {
            // Writes as many integers as the query has, so the caller's array must hold them: 4
            // for kViewport, 2 for kDepthRange, otherwise 1.
            std::fill_n(values, gl::IntegerCount(pname), 0);
        }
    }
    gl::Enum GetError() override { return gl::kNoError; }
    void Finish() override {}
};

// One instance serves all threads, which works because it holds no state of its own.
CGLApiNothing s_nothing;
thread_local IGLApi* s_current = nullptr;

} // namespace

namespace gl {

// The reference follows the scope open at the time of the call; one kept past that scope's end
// still names the old layer.
IGLApi& Api() {
    return s_current != nullptr ? *s_current : s_nothing;
}

bool HasCurrentApi() {
    return s_current != nullptr;
}

// Keeps only the address, so api must outlive the scope.
CScopedCurrentApi::CScopedCurrentApi(IGLApi& api) : m_previous(s_current) {
    s_current = &api;
}

// Scopes must end in reverse order, on the thread that opened them. With A open and B inside it,
// ending B brings back A, and ending A brings back null.
CScopedCurrentApi::~CScopedCurrentApi() {
    s_current = m_previous;
}

} // namespace gl
