#pragma once
// A GL call layer that draws nothing and remembers everything: every call with its arguments in
// order, and what tests ask of a drawing — the primitives with their vertices and, per vertex,
// the colour, line width, enabled capabilities and transformed positions in effect; the
// attribute, matrix and name stacks; the names loaded; the texts drawn at each raster position.
// It keeps GL's state rules (attribute groups restored by mask, errors for stack underflow and
// for calls that GL refuses between Begin and End) so that tests catch what a context would.

#include "platform/gl/IGLApi.h"
#include "platform/gl/Matrix4.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SGLCall {
    // The operation's name as in IGLApi ("Begin", "Vertex3d", …).
    std::string name;
    // Its numeric arguments in order (enumerants and names as numbers; arrays spread out).
    std::vector<double> numbers;
    // Its text argument, for the bitmap text calls.
    std::string text;
    bool operator==(const SGLCall&) const = default;
};

using SGLColour = std::array<float, 4>;

struct SRecordedVertex {
    // As given.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // After the modelview (eye space) and in window coordinates (y upwards, depth 0 … 1); the
    // window position is valid when projected is true.
    gl::Vector4 eye{};
    double windowX = 0.0;
    double windowY = 0.0;
    double windowZ = 0.0;
    bool projected = false;
    SGLColour colour{};
    float lineWidth = 1.0f;
    std::set<gl::Enum> enabled;
    [[nodiscard]] bool IsEnabled(gl::Enum capability) const {
        return enabled.count(capability) != 0;
    }
};

struct SRecordedPrimitive {
    gl::Enum mode = gl::kPoints;
    std::vector<SRecordedVertex> vertices;
};

struct SRecordedText {
    // The raster position as given, and in window coordinates (valid when projected).
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double windowX = 0.0;
    double windowY = 0.0;
    bool projected = false;
    int font = 0;
    // UTF-8, the characters drawn from this position on.
    std::string text;
    // The raster colour: the colour current when the position was set.
    SGLColour colour{};
    // Pixels the characters advanced.
    int advance = 0;
};

class CGLApiRecorder final : public IGLApi {
public:
    CGLApiRecorder();

    // --- What tests read ---
    [[nodiscard]] const std::vector<SGLCall>& Calls() const { return m_calls; }
    [[nodiscard]] std::vector<std::string> CallNames() const;
    [[nodiscard]] const std::vector<SRecordedPrimitive>& Primitives() const { return m_primitives; }
    [[nodiscard]] const std::vector<SRecordedText>& Texts() const { return m_texts; }
    // The names given to LoadName, in order.
    [[nodiscard]] const std::vector<unsigned int>& LoadedNames() const { return m_loadedNames; }
    [[nodiscard]] int AttribStackDepth() const { return static_cast<int>(m_attribStack.size()); }
    // Pushes not yet popped of the modelview or projection stack.
    [[nodiscard]] int MatrixStackDepth(gl::Enum mode) const;
    [[nodiscard]] int NameStackDepth() const { return static_cast<int>(m_nameStack.size()); }
    // True when every push was popped and no pop found its stack empty.
    [[nodiscard]] bool StacksBalanced() const;
    [[nodiscard]] int Underflows() const { return m_underflows; }
    // Every error raised, in order (GetError hands them out one at a time, as GL does).
    [[nodiscard]] const std::vector<gl::Enum>& Errors() const { return m_errors; }
    [[nodiscard]] bool IsEnabled(gl::Enum capability) const;
    [[nodiscard]] const SGLColour& CurrentColour() const { return m_state.colour; }
    [[nodiscard]] float CurrentLineWidth() const { return m_state.lineWidth; }
    [[nodiscard]] gl::Enum ShadeModelValue() const { return m_state.shadeModel; }
    [[nodiscard]] const gl::Matrix4& CurrentMatrix(gl::Enum mode) const;
    [[nodiscard]] gl::Enum CurrentRenderMode() const { return m_renderMode; }

    // --- What tests set ---
    // Advance in pixels per character of a font id (defaults 6, 7 and 10 for ids 6, 7 and 8;
    // other ids take the advance of id 6).
    void SetFontAdvance(int font, int pixels) { m_advances[font] = pixels; }
    // What the next selection pass answers when it leaves selection mode: the hit records (as
    // GL writes them: name count, minimum and maximum depth, names) and their number.
    void SetSelectionAnswer(std::vector<unsigned int> records, int hits);
    // Forgets the calls, primitives, texts and names recorded so far; the state stays.
    void ClearLog();

    // --- IGLApi ---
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
    void SelectBuffer(int size, unsigned int* buffer) override;
    int RenderMode(gl::Enum mode) override;
    void InitNames() override;
    void PushName(unsigned int name) override;
    void PopName() override;
    void LoadName(unsigned int name) override;
    void RasterPos2i(int x, int y) override;
    void RasterPos3f(float x, float y, float z) override;
    void BitmapCharacter(int font, char32_t character) override;
    void BitmapString(int font, std::string_view utf8) override;
    int BitmapLength(int font, std::string_view utf8) override;
    void GetIntegerv(gl::Enum pname, int* values) override;
    gl::Enum GetError() override;
    void Finish() override;

private:
    // The state that attribute groups save and restore.
    struct SState {
        SGLColour colour{1.0f, 1.0f, 1.0f, 1.0f};
        float lineWidth = 1.0f;
        std::set<gl::Enum> enabled;
        gl::Enum shadeModel = gl::kSmooth;
        gl::Enum blendSource = gl::kOne;
        gl::Enum blendDestination = gl::kZero;
        SGLColour clearColour{};
        std::map<gl::Enum, gl::Enum> hints;
        gl::Enum polygonModeFront = gl::kFill;
        gl::Enum polygonModeBack = gl::kFill;
        gl::ViewportRect viewport{};
        gl::Enum matrixMode = gl::kModelview;
    };
    struct SSavedAttrib {
        gl::Bitfield mask;
        SState state;
    };

    // Logs the call; false (and GL's error) when GL refuses it between Begin and End.
    bool Log(const char* name, std::vector<double> numbers = {}, std::string text = {});
    void Raise(gl::Enum error);
    void AddVertex(double x, double y, double z);
    void SetRasterPosition(double x, double y, double z);
    void DrawCharacter(int font, char32_t character);
    [[nodiscard]] int AdvanceOf(int font) const;
    std::vector<gl::Matrix4>& CurrentStack();
    void MultiplyCurrent(const gl::Matrix4& m);
    void RestoreGroups(gl::Bitfield mask, const SState& saved);

    std::vector<SGLCall> m_calls;
    std::vector<SRecordedPrimitive> m_primitives;
    std::vector<SRecordedText> m_texts;
    std::vector<unsigned int> m_loadedNames;
    std::vector<gl::Enum> m_errors;
    std::vector<gl::Enum> m_pendingErrors;
    SState m_state;
    std::vector<SSavedAttrib> m_attribStack;
    std::vector<gl::Matrix4> m_modelview;
    std::vector<gl::Matrix4> m_projection;
    std::vector<unsigned int> m_nameStack;
    int m_underflows = 0;
    bool m_inBegin = false;
    gl::Enum m_renderMode = gl::kRender;
    unsigned int* m_selectBuffer = nullptr;
    int m_selectBufferSize = 0;
    std::vector<unsigned int> m_selectionRecords;
    int m_selectionHits = 0;
    std::map<int, int> m_advances;
    // The raster position (window coordinates) and whether a text is open at it.
    bool m_rasterValid = false;
    bool m_textOpen = false;
    SRecordedText m_raster;
};
