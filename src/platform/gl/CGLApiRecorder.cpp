/*
 * Stands in for GL by logging calls and keeping enough state to work out where vertices and text
 * would land. A call first goes through Log, which stores it and refuses it when it may not stand
 * between Begin and End; a refused call leaves the state as it was. Accepted calls change m_state
 * or the matrix stacks, and vertices and raster positions take a snapshot of both at the moment
 * they are issued. Selection is not computed: RenderMode hands back the records given to
 * SetSelectionAnswer. Errors go both to a history and to a queue that GetError empties.
 */
#include "platform/gl/CGLApiRecorder.h"

#include "platform/TextEncoding.h"
#include "platform/gl/GluFunctions.h"

#include <algorithm>
#include <cstring>

namespace {

// The calls GL takes between Begin and End; any other raises GL_INVALID_OPERATION there.
bool AllowedInsideBegin(const char* name) {
    // The names must be spelled exactly as the methods pass them to Log, without the gl prefix. A
    // name missing here makes its call raise an error inside Begin.
    static const char* const kAllowed[] = {"End",      "Vertex2d",   "Vertex3d", "Vertex3f",
                                           "Normal3d", "Color3ub",   "Color4ub", "Color3f",
                                           "Color4f",  "Materialfv", "Materialf"};
    for (const char* allowed : kAllowed) {
        if (std::strcmp(allowed, name) == 0) {
            return true;
        }
    }
    return false;
}

// The attribute group of a capability's enable flag (besides GL_ENABLE_BIT, which has them all).
gl::Bitfield GroupOfCapability(gl::Enum capability) {
    switch (capability) {
    case gl::kLineSmooth:
    case gl::kLineStipple:
        return gl::kLineBit;
    case gl::kPointSmooth:
        return gl::kPointBit;
    case gl::kPolygonSmooth:
    case gl::kCullFace:
    case gl::kPolygonOffsetFill:
        return gl::kPolygonBit;
    case gl::kLighting:
    case gl::kColorMaterial:
        return gl::kLightingBit;
    case gl::kDepthTest:
        return gl::kDepthBufferBit;
    case gl::kBlend:
        return gl::kColorBufferBit;
    case gl::kNormalize:
        return gl::kTransformBit;
    case gl::kScissorTest:
        return gl::kScissorBit;
    default:
        break;
    }
    // The eight lights have consecutive numbers, so one range test covers them.
    if (capability >= gl::kLight0 && capability < gl::kLight0 + 8) {
        return gl::kLightingBit;
    }
    // An unknown capability belongs to no group, so PopAttrib restores it only when the mask has
    // kEnableBit.
    return 0;
}

// Tells Lightfv and Materialfv how many floats to read from the caller's array. A vector parameter
// left out here would be logged with its first value only, and a count too large would read past
// the array.
int ParamCount(gl::Enum pname) {
    switch (pname) {
    case gl::kAmbient:
    case gl::kDiffuse:
    case gl::kSpecular:
    case gl::kPosition:
    case gl::kEmission:
    case gl::kAmbientAndDiffuse:
        return 4;
    case gl::kSpotDirection:
        return 3;
    default:
        return 1;
    }
}

// The lead byte carries the length mark and the top bits, and each following byte carries six
// more. U+00E9, for example, becomes 0xC0 | 3 = 0xC3 and then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Maps 0 … 255 onto 0 … 1 so that byte and float colours are stored alike: 255 gives exactly 1, 51
// gives 0.2.
float UnitOf(unsigned char value) {
    return static_cast<float>(value) / 255.0f;
}

} // namespace

// Both matrix stacks start with one identity matrix. PopMatrix keeps that last entry, so back() on
// either stack is valid at any time.
CGLApiRecorder::CGLApiRecorder()
    : m_modelview{gl::IdentityMatrix()}, m_projection{gl::IdentityMatrix()},
      m_advances{
          {gl::kBitmapHelvetica10, 6}, {gl::kBitmapHelvetica12, 7}, {gl::kBitmapHelvetica18, 10}} {}

std::vector<std::string> CGLApiRecorder::CallNames() const {
    std::vector<std::string> names;
    names.reserve(m_calls.size());
    for (const SGLCall& call : m_calls) {
        names.push_back(call.name);
    }
    return names;
}

int CGLApiRecorder::MatrixStackDepth(gl::Enum mode) const {
    const auto& stack = mode == gl::kProjection ? m_projection : m_modelview;
    // Counts pushes not yet popped, leaving out the base matrix. GetIntegerv reports the full size
    // instead: after one PushMatrix this gives 1 and GetIntegerv gives 2.
    return static_cast<int>(stack.size()) - 1;
}

bool CGLApiRecorder::StacksBalanced() const {
    // An underflow counts against the balance even if a later push evens out the sizes. PopName
    // underflows count too, but names left on the name stack do not.
    return m_attribStack.empty() && m_modelview.size() == 1 && m_projection.size() == 1 &&
           m_underflows == 0;
}

bool CGLApiRecorder::IsEnabled(gl::Enum capability) const {
    return m_state.enabled.count(capability) != 0;
}

const gl::Matrix4& CGLApiRecorder::CurrentMatrix(gl::Enum mode) const {
    return mode == gl::kProjection ? m_projection.back() : m_modelview.back();
}

void CGLApiRecorder::SetSelectionAnswer(std::vector<unsigned int> records, int hits) {
    m_selectionRecords = std::move(records);
    m_selectionHits = hits;
}

// Empties the records only. GL state, the stacks, the underflow count and the errors still waiting
// for GetError stay. Call it outside Begin/End, since AddVertex appends to the last entry of
// m_primitives.
void CGLApiRecorder::ClearLog() {
    m_calls.clear();
    m_primitives.clear();
    m_texts.clear();
    m_loadedNames.clear();
    m_errors.clear();
    m_textOpen = false;
}

// The call is stored even when it is refused, so the log shows what was attempted. A false result
// means the error has been raised already, and the caller must return without touching the state
// or raising it again.
bool CGLApiRecorder::Log(const char* name, std::vector<double> numbers, std::string text) {
    m_calls.push_back({name, std::move(numbers), std::move(text)});
    if (m_inBegin && !AllowedInsideBegin(name)) {
        Raise(gl::kInvalidOperation);
        return false;
    }
    return true;
}

// m_errors keeps the history until ClearLog, while m_pendingErrors holds what GetError has yet to
// hand out.
void CGLApiRecorder::Raise(gl::Enum error) {
    m_errors.push_back(error);
    m_pendingErrors.push_back(error);
}

std::vector<gl::Matrix4>& CGLApiRecorder::CurrentStack() {
    // MatrixMode lets only two modes through, so whatever is not projection is modelview.
    return m_state.matrixMode == gl::kProjection ? m_projection : m_modelview;
}

void CGLApiRecorder::MultiplyCurrent(const gl::Matrix4& m) {
    auto& stack = CurrentStack();
    // The new matrix is the right-hand operand, following GL's order: the transformation issued
    // last acts on a vertex first.
    stack.back() = gl::Multiply(stack.back(), m);
}

void CGLApiRecorder::Begin(gl::Enum mode) {
    // Log raises the error for a nested Begin. Returning here keeps the open primitive, and later
    // vertices still go to it.
    if (m_inBegin) {
        Log("Begin", {static_cast<double>(mode)});
        return;
    }
    Log("Begin", {static_cast<double>(mode)});
    // GL numbers its primitive modes in one run that ends with the polygon, so a single comparison
    // finds an invalid mode.
    if (mode > gl::kPolygon) {
        Raise(gl::kInvalidEnum);
        return;
    }
    m_inBegin = true;
    m_primitives.push_back({mode, {}});
}

void CGLApiRecorder::End() {
    Log("End");
    if (!m_inBegin) {
        // End is on the allowed list, so Log does not object to it and the unmatched case has to
        // be raised here.
        Raise(gl::kInvalidOperation);
        return;
    }
    m_inBegin = false;
}

void CGLApiRecorder::AddVertex(double x, double y, double z) {
    if (!m_inBegin) {
        // GL leaves a vertex outside Begin/End undefined; it draws nothing here.
        return;
    }
    // The vertex copies the matrices' effect, colour, line width and enable flags as they are now.
    // Later state changes therefore leave recorded vertices alone, and vertices of one primitive
    // can differ in colour.
    SRecordedVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.eye = gl::Transform(m_modelview.back(), {x, y, z, 1.0});
    v.projected = gl::Project(x, y, z, m_modelview.back(), m_projection.back(), m_state.viewport,
                              v.windowX, v.windowY, v.windowZ);
    v.colour = m_state.colour;
    v.lineWidth = m_state.lineWidth;
    v.enabled = m_state.enabled;
    m_primitives.back().vertices.push_back(std::move(v));
}

void CGLApiRecorder::Vertex2d(double x, double y) {
    Log("Vertex2d", {x, y});
    AddVertex(x, y, 0.0);
}

void CGLApiRecorder::Vertex3d(double x, double y, double z) {
    Log("Vertex3d", {x, y, z});
    AddVertex(x, y, z);
}

void CGLApiRecorder::Vertex3f(float x, float y, float z) {
    Log("Vertex3f", {x, y, z});
    AddVertex(x, y, z);
}

void CGLApiRecorder::Normal3d(double x, double y, double z) {
    // The normal is only logged; recorded vertices do not carry it.
    Log("Normal3d", {x, y, z});
}

void CGLApiRecorder::Color3ub(unsigned char red, unsigned char green, unsigned char blue) {
    Log("Color3ub", {double(red), double(green), double(blue)});
    // Log's result can be ignored in the colour calls because they are allowed inside Begin.
    // Three-component colours set alpha to 1, replacing what an earlier four-component call left.
    m_state.colour = {UnitOf(red), UnitOf(green), UnitOf(blue), 1.0f};
}

void CGLApiRecorder::Color4ub(unsigned char red, unsigned char green, unsigned char blue,
                              unsigned char alpha) {
    Log("Color4ub", {double(red), double(green), double(blue), double(alpha)});
    m_state.colour = {UnitOf(red), UnitOf(green), UnitOf(blue), UnitOf(alpha)};
}

void CGLApiRecorder::Color3f(float red, float green, float blue) {
    Log("Color3f", {red, green, blue});
    m_state.colour = {red, green, blue, 1.0f};
}

void CGLApiRecorder::Color4f(float red, float green, float blue, float alpha) {
    Log("Color4f", {red, green, blue, alpha});
    m_state.colour = {red, green, blue, alpha};
}

void CGLApiRecorder::LineWidth(float width) {
    if (!Log("LineWidth", {width})) {
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(width > 0.0f)) {
        Raise(gl::kInvalidValue);
        return;
    }
    m_state.lineWidth = width;
}

void CGLApiRecorder::PolygonMode(gl::Enum face, gl::Enum mode) {
    if (!Log("PolygonMode", {double(face), double(mode)})) {
        return;
    }
    // Two separate tests rather than an else, because kFrontAndBack has to set both sides.
    if (face == gl::kFront || face == gl::kFrontAndBack) {
        m_state.polygonModeFront = mode;
    }
    if (face == gl::kBack || face == gl::kFrontAndBack) {
        m_state.polygonModeBack = mode;
    }
}

void CGLApiRecorder::ShadeModel(gl::Enum mode) {
    if (Log("ShadeModel", {double(mode)})) {
        m_state.shadeModel = mode;
    }
}

void CGLApiRecorder::Enable(gl::Enum capability) {
    if (Log("Enable", {double(capability)})) {
        m_state.enabled.insert(capability);
    }
}

void CGLApiRecorder::Disable(gl::Enum capability) {
    if (Log("Disable", {double(capability)})) {
        m_state.enabled.erase(capability);
    }
}

void CGLApiRecorder::Hint(gl::Enum target, gl::Enum mode) {
    if (Log("Hint", {double(target), double(mode)})) {
        m_state.hints[target] = mode;
    }
}

void CGLApiRecorder::BlendFunc(gl::Enum source, gl::Enum destination) {
    if (Log("BlendFunc", {double(source), double(destination)})) {
        m_state.blendSource = source;
        m_state.blendDestination = destination;
    }
}

void CGLApiRecorder::PushAttrib(gl::Bitfield mask) {
    if (Log("PushAttrib", {double(mask)})) {
        // The whole state is saved whatever the mask says; the mask is kept beside it and chooses
        // the groups when PopAttrib restores.
        m_attribStack.push_back({mask, m_state});
    }
}

void CGLApiRecorder::RestoreGroups(gl::Bitfield mask, const SState& saved) {
    if ((mask & gl::kCurrentBit) != 0) {
        m_state.colour = saved.colour;
    }
    if ((mask & gl::kLineBit) != 0) {
        m_state.lineWidth = saved.lineWidth;
    }
    if ((mask & gl::kLightingBit) != 0) {
        m_state.shadeModel = saved.shadeModel;
    }
    if ((mask & gl::kColorBufferBit) != 0) {
        m_state.blendSource = saved.blendSource;
        m_state.blendDestination = saved.blendDestination;
        m_state.clearColour = saved.clearColour;
    }
    if ((mask & gl::kHintBit) != 0) {
        m_state.hints = saved.hints;
    }
    if ((mask & gl::kPolygonBit) != 0) {
        m_state.polygonModeFront = saved.polygonModeFront;
        m_state.polygonModeBack = saved.polygonModeBack;
    }
    if ((mask & gl::kViewportBit) != 0) {
        m_state.viewport = saved.viewport;
    }
    if ((mask & gl::kTransformBit) != 0) {
        m_state.matrixMode = saved.matrixMode;
    }
    // Enable flags: all of them with GL_ENABLE_BIT, else those of the groups saved.
    std::set<gl::Enum> capabilities = m_state.enabled;
    // The union is needed because a flag may have been switched on or off since the push. With
    // kColorBufferBit saved while blending was off, a later Enable of kBlend is undone here; with
    // only kLineBit in the mask it stays on. Working on a copy also lets the loop change
    // m_state.enabled.
    capabilities.insert(saved.enabled.begin(), saved.enabled.end());
    for (gl::Enum capability : capabilities) {
        const bool restored =
            (mask & gl::kEnableBit) != 0 || (mask & GroupOfCapability(capability)) != 0;
        if (!restored) {
            continue;
        }
        if (saved.enabled.count(capability) != 0) {
            m_state.enabled.insert(capability);
        } else {
            m_state.enabled.erase(capability);
        }
    }
}

void CGLApiRecorder::PopAttrib() {
    if (!Log("PopAttrib")) {
        return;
    }
    if (m_attribStack.empty()) {
        ++m_underflows;
        Raise(gl::kStackUnderflow);
        return;
    }
    // Copied, not referenced, because pop_back destroys the entry before RestoreGroups reads it.
    const SSavedAttrib saved = m_attribStack.back();
    m_attribStack.pop_back();
    RestoreGroups(saved.mask, saved.state);
}

void CGLApiRecorder::MatrixMode(gl::Enum mode) {
    if (!Log("MatrixMode", {double(mode)})) {
        return;
    }
    // Refusing other modes keeps CurrentStack correct, as it knows only these two stacks.
    if (mode != gl::kModelview && mode != gl::kProjection) {
        Raise(gl::kInvalidEnum);
        return;
    }
    m_state.matrixMode = mode;
}

void CGLApiRecorder::LoadIdentity() {
    if (Log("LoadIdentity")) {
        CurrentStack().back() = gl::IdentityMatrix();
    }
}

void CGLApiRecorder::LoadMatrixd(const double* matrix) {
    gl::Matrix4 m{};
    // The caller must supply 16 values. They are copied before logging, so the log and the stack
    // do not depend on the caller's array afterwards.
    std::copy_n(matrix, 16, m.begin());
    if (Log("LoadMatrixd", {m.begin(), m.end()})) {
        CurrentStack().back() = m;
    }
}

void CGLApiRecorder::MultMatrixd(const double* matrix) {
    gl::Matrix4 m{};
    std::copy_n(matrix, 16, m.begin());
    if (Log("MultMatrixd", {m.begin(), m.end()})) {
        MultiplyCurrent(m);
    }
}

void CGLApiRecorder::PushMatrix() {
    if (Log("PushMatrix")) {
        auto& stack = CurrentStack();
        stack.push_back(stack.back());
    }
}

void CGLApiRecorder::PopMatrix() {
    if (!Log("PopMatrix")) {
        return;
    }
    auto& stack = CurrentStack();
    // The base matrix cannot be popped. The underflow is counted as well as raised, so
    // StacksBalanced still reports it after ClearLog has dropped the error history.
    if (stack.size() <= 1) {
        ++m_underflows;
        Raise(gl::kStackUnderflow);
        return;
    }
    stack.pop_back();
}

void CGLApiRecorder::Translated(double x, double y, double z) {
    if (Log("Translated", {x, y, z})) {
        MultiplyCurrent(gl::TranslationMatrix(x, y, z));
    }
}

void CGLApiRecorder::Translatef(float x, float y, float z) {
    if (Log("Translatef", {x, y, z})) {
        MultiplyCurrent(gl::TranslationMatrix(x, y, z));
    }
}

void CGLApiRecorder::Rotated(double degrees, double x, double y, double z) {
    if (Log("Rotated", {degrees, x, y, z})) {
        MultiplyCurrent(gl::RotationMatrix(degrees, x, y, z));
    }
}

void CGLApiRecorder::Rotatef(float degrees, float x, float y, float z) {
    if (Log("Rotatef", {degrees, x, y, z})) {
        MultiplyCurrent(gl::RotationMatrix(degrees, x, y, z));
    }
}

void CGLApiRecorder::Scaled(double x, double y, double z) {
    if (Log("Scaled", {x, y, z})) {
        MultiplyCurrent(gl::ScalingMatrix(x, y, z));
    }
}

void CGLApiRecorder::Ortho(double left, double right, double bottom, double top, double nearZ,
                           double farZ) {
    if (!Log("Ortho", {left, right, bottom, top, nearZ, farZ})) {
        return;
    }
    // Equal bounds would make the projection divide by a zero extent, so the current matrix is
    // left alone.
    if (left == right || bottom == top || nearZ == farZ) {
        Raise(gl::kInvalidValue);
        return;
    }
    MultiplyCurrent(gl::OrthoMatrix(left, right, bottom, top, nearZ, farZ));
}

void CGLApiRecorder::Viewport(int x, int y, int width, int height) {
    if (!Log("Viewport", {double(x), double(y), double(width), double(height)})) {
        return;
    }
    if (width < 0 || height < 0) {
        Raise(gl::kInvalidValue);
        return;
    }
    m_state.viewport = {x, y, width, height};
}

void CGLApiRecorder::ClearColor(float red, float green, float blue, float alpha) {
    if (Log("ClearColor", {red, green, blue, alpha})) {
        m_state.clearColour = {red, green, blue, alpha};
    }
}

void CGLApiRecorder::Clear(gl::Bitfield mask) {
    Log("Clear", {double(mask)});
}

void CGLApiRecorder::Lightfv(gl::Enum light, gl::Enum pname, const float* params) {
    std::vector<double> numbers{double(light), double(pname)};
    // ParamCount decides how much is read, so params must hold at least that many floats for
    // pname. Light values are logged but not kept in m_state.
    numbers.insert(numbers.end(), params, params + ParamCount(pname));
    Log("Lightfv", std::move(numbers));
}

void CGLApiRecorder::LightModeli(gl::Enum pname, int value) {
    Log("LightModeli", {double(pname), double(value)});
}

void CGLApiRecorder::Materialfv(gl::Enum face, gl::Enum pname, const float* params) {
    std::vector<double> numbers{double(face), double(pname)};
    numbers.insert(numbers.end(), params, params + ParamCount(pname));
    Log("Materialfv", std::move(numbers));
}

void CGLApiRecorder::Materialf(gl::Enum face, gl::Enum pname, float value) {
    Log("Materialf", {double(face), double(pname), value});
}

void CGLApiRecorder::ColorMaterial(gl::Enum face, gl::Enum mode) {
    Log("ColorMaterial", {double(face), double(mode)});
}

void CGLApiRecorder::SelectBuffer(int size, unsigned int* buffer) {
    if (!Log("SelectBuffer", {double(size)})) {
        return;
    }
    // The buffer may not be exchanged while selection is running, since the next RenderMode call
    // writes into it. The caller keeps it alive until then.
    if (m_renderMode == gl::kSelect) {
        Raise(gl::kInvalidOperation);
        return;
    }
    m_selectBuffer = buffer;
    // A negative size becomes 0; cast to size_t in RenderMode it would otherwise turn into a huge
    // capacity.
    m_selectBufferSize = std::max(size, 0);
}

int CGLApiRecorder::RenderMode(gl::Enum mode) {
    if (!Log("RenderMode", {double(mode)})) {
        return 0;
    }
    int result = 0;
    // Any accepted RenderMode call made in selection mode delivers the prepared answer, which is
    // cut to the buffer's size. Eight records for a buffer of four copy the first four and return
    // −1 instead of the hit count, GL's sign for overflow.
    if (m_renderMode == gl::kSelect) {
        const std::size_t fits =
            std::min(m_selectionRecords.size(), static_cast<std::size_t>(m_selectBufferSize));
        if (m_selectBuffer != nullptr) {
            std::copy_n(m_selectionRecords.begin(), fits, m_selectBuffer);
        }
        result = fits < m_selectionRecords.size() ? -1 : m_selectionHits;
    }
    // Selection needs a buffer first. On this error the mode and the name stack stay as they were.
    if (mode == gl::kSelect && m_selectBuffer == nullptr) {
        Raise(gl::kInvalidOperation);
        return result;
    }
    m_renderMode = mode;
    m_nameStack.clear();
    return result;
}

void CGLApiRecorder::InitNames() {
    // Log stands first in the condition so that the call is recorded in every mode; outside
    // selection the name calls leave the name stack alone.
    if (Log("InitNames") && m_renderMode == gl::kSelect) {
        m_nameStack.clear();
    }
}

void CGLApiRecorder::PushName(unsigned int name) {
    if (Log("PushName", {double(name)}) && m_renderMode == gl::kSelect) {
        m_nameStack.push_back(name);
    }
}

void CGLApiRecorder::PopName() {
    if (!Log("PopName") || m_renderMode != gl::kSelect) {
        return;
    }
    if (m_nameStack.empty()) {
        ++m_underflows;
        Raise(gl::kStackUnderflow);
        return;
    }
    m_nameStack.pop_back();
}

void CGLApiRecorder::LoadName(unsigned int name) {
    if (!Log("LoadName", {double(name)})) {
        return;
    }
    // Recorded before the mode test, so the names a scene loads can be read from an ordinary
    // drawing pass too.
    m_loadedNames.push_back(name);
    if (m_renderMode != gl::kSelect) {
        return;
    }
    // GL refuses to load a name into an empty stack.
    if (m_nameStack.empty()) {
        Raise(gl::kInvalidOperation);
        return;
    }
    m_nameStack.back() = name;
}

void CGLApiRecorder::SetRasterPosition(double x, double y, double z) {
    m_raster = {};
    m_raster.x = x;
    m_raster.y = y;
    m_raster.z = z;
    double windowZ = 0.0;
    // Projected now, as GL does: matrix or colour changes made after this call do not affect text
    // drawn from this position.
    m_raster.projected = gl::Project(x, y, z, m_modelview.back(), m_projection.back(),
                                     m_state.viewport, m_raster.windowX, m_raster.windowY, windowZ);
    m_raster.colour = m_state.colour;
    m_rasterValid = true;
    // Closes the running text, so the next character starts a new entry at this position.
    m_textOpen = false;
}

void CGLApiRecorder::RasterPos2i(int x, int y) {
    if (Log("RasterPos2i", {double(x), double(y)})) {
        SetRasterPosition(x, y, 0.0);
    }
}

void CGLApiRecorder::RasterPos3f(float x, float y, float z) {
    if (Log("RasterPos3f", {x, y, z})) {
        SetRasterPosition(x, y, z);
    }
}

int CGLApiRecorder::AdvanceOf(int font) const {
    const auto it = m_advances.find(font);
    // An unlisted font is measured as kBitmapHelvetica10, which must stay in m_advances because
    // at() throws for a missing key.
    return it != m_advances.end() ? it->second : m_advances.at(gl::kBitmapHelvetica10);
}

void CGLApiRecorder::DrawCharacter(int font, char32_t character) {
    if (!m_rasterValid) {
        return;
    }
    // Characters join the last text while the font and raster position stay the same, so a string
    // drawn character by character ends up as one entry.
    if (!m_textOpen || m_texts.empty() || m_texts.back().font != font) {
        SRecordedText text = m_raster;
        text.font = font;
        text.text.clear();
        text.advance = 0;
        // A new font at the same place continues where the previous characters ended.
        if (m_textOpen && !m_texts.empty()) {
            // Two characters of kBitmapHelvetica10 from window x 100 advance by 12, so text in
            // another font then starts at 112.
            text.windowX = m_texts.back().windowX + m_texts.back().advance;
        }
        m_texts.push_back(std::move(text));
        m_textOpen = true;
    }
    AppendUtf8(m_texts.back().text, character);
    m_texts.back().advance += AdvanceOf(font);
}

void CGLApiRecorder::BitmapCharacter(int font, char32_t character) {
    if (Log("BitmapCharacter", {double(font), double(character)})) {
        DrawCharacter(font, character);
    }
}

void CGLApiRecorder::BitmapString(int font, std::string_view utf8) {
    if (!Log("BitmapString", {double(font)}, std::string(utf8))) {
        return;
    }
    // The loop has no step of its own: it relies on DecodeUtf8 moving i forward, for malformed
    // bytes too. Those bytes draw nothing and add no width.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = platform::DecodeUtf8(utf8, i);
        if (c != platform::kBadUtf8) {
            DrawCharacter(font, c);
        }
    }
}

// Uses the same decoding and advances as BitmapString, so a measured length matches the advance
// that drawing would record: three ASCII characters in kBitmapHelvetica12 give 21. The raster
// position is not touched.
int CGLApiRecorder::BitmapLength(int font, std::string_view utf8) {
    Log("BitmapLength", {double(font)}, std::string(utf8));
    int length = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (platform::DecodeUtf8(utf8, i) != platform::kBadUtf8) {
            length += AdvanceOf(font);
        }
    }
    return length;
}

void CGLApiRecorder::GetIntegerv(gl::Enum pname, int* values) {
    if (!Log("GetIntegerv", {double(pname)}) || values == nullptr) {
        return;
    }
    switch (pname) {
    case gl::kViewport:
        // Writes four integers, and the depth range two; the other queries write one. The caller's
        // array must be large enough for the query.
        std::copy(m_state.viewport.begin(), m_state.viewport.end(), values);
        return;
    case gl::kDepthRange:
        // [0, 1] mapped onto the integers as GL maps it.
        values[0] = 0;
        values[1] = 0x7FFFFFFF;
        return;
    case gl::kMatrixMode:
        values[0] = static_cast<int>(m_state.matrixMode);
        return;
    case gl::kModelviewStackDepth:
        values[0] = static_cast<int>(m_modelview.size());
        return;
    case gl::kProjectionStackDepth:
        values[0] = static_cast<int>(m_projection.size());
        return;
    case gl::kAttribStackDepth:
        values[0] = AttribStackDepth();
        return;
    case gl::kNameStackDepth:
        values[0] = NameStackDepth();
        return;
    case gl::kRenderMode:
        values[0] = static_cast<int>(m_renderMode);
        return;
    default:
        Raise(gl::kInvalidEnum);
        values[0] = 0;
        return;
    }
}

gl::Enum CGLApiRecorder::GetError() {
    if (!Log("GetError")) {
        return gl::kInvalidOperation;
    }
    if (m_pendingErrors.empty()) {
        return gl::kNoError;
    }
    // Errors come out oldest first, one for each call, so a caller that wants them all repeats
    // until kNoError.
    const gl::Enum error = m_pendingErrors.front();
    m_pendingErrors.erase(m_pendingErrors.begin());
    return error;
}

void CGLApiRecorder::Finish() {
    Log("Finish");
}
