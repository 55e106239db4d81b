/*
 * Holds the state shared by the scene's drawable objects, the GL set-up they draw with, and the
 * chain that owns them. Construction and destruction move one process-wide counter, from which a
 * concrete constructor can derive its pick name. The material index is resolved only when
 * LoadMaterial or ApplyMaterial runs, so a changed index does not reach GL before that. The list
 * at the end takes ownership of appended objects and releases them from head to tail.
 */
#include "view3d/CGLObject.h"

#include "platform/geom3d/CGeometry.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "view3d/CListOfCGLObject.h"

namespace {

// The scene runs on the user-interface thread only.
int s_liveCount = 0;

// Rows are addressed by position, so reordering them changes what a stored material index means.
// The empty last row is value-initialised to zeros and is what MaterialRow answers for an index
// out of range.
constexpr std::array<SGLMaterial, CGLObject::kMaterialRows> kMaterials{{
    {{0.5F, 0.359375F, 0.220703F, 1}, {0.3F, 0.3F, 0.3F, 1}, {1, 1, 1, 1}, 64.0F},
    {{0.25F, 0.25F, 0.25F, 1}, {0.4F, 0.4F, 0.4F, 1}, {0.57746F, 0.57746F, 0.57746F, 1}, 25.8F},
    {{0.329412F, 0.223529F, 0.027451F, 1},
     {0.780392F, 0.568627F, 0.113725F, 1},
     {0.992157F, 0.941176F, 0.807843F, 1},
     27.8974F},
    {{0.2125F, 0.1275F, 0.054F, 1},
     {0.714F, 0.4284F, 0.18144F, 1},
     {0.393548F, 0.271906F, 0.166721F, 1},
     25.6F},
    {{0.25F, 0.148F, 0.06475F, 1},
     {0.4F, 0.2368F, 0.1036F, 1},
     {0.774597F, 0.458561F, 0.200621F, 1},
     76.8F},
    {{0.25F, 0.25F, 0.25F, 1}, {0.4F, 0.4F, 0.4F, 1}, {0.774597F, 0.774597F, 0.774597F, 1}, 76.8F},
    {{0.19125F, 0.0735F, 0.0225F, 1},
     {0.7038F, 0.27048F, 0.0828F, 1},
     {0.256777F, 0.137622F, 0.086014F, 1},
     12.8F},
    {{0.2295F, 0.08825F, 0.0275F, 1},
     {0.5508F, 0.2118F, 0.066F, 1},
     {0.580594F, 0.223257F, 0.06957F, 1},
     51.2F},
    {{0.24725F, 0.1995F, 0.0745F, 1},
     {0.75164F, 0.60648F, 0.22648F, 1},
     {0.628281F, 0.555802F, 0.366065F, 1},
     51.2F},
    {{0.24725F, 0.2245F, 0.0645F, 1},
     {0.34615F, 0.3143F, 0.0903F, 1},
     {0.797357F, 0.723991F, 0.208006F, 1},
     83.2F},
    {{0.105882F, 0.058824F, 0.113725F, 1},
     {0.427451F, 0.470588F, 0.541176F, 1},
     {0.333333F, 0.333333F, 0.521569F, 1},
     9.84615F},
    {{0.19225F, 0.19225F, 0.19225F, 1},
     {0.50754F, 0.50754F, 0.50754F, 1},
     {0.508273F, 0.508273F, 0.508273F, 1},
     51.2F},
    {{0.23125F, 0.23125F, 0.23125F, 1},
     {0.2775F, 0.2775F, 0.2775F, 1},
     {0.773911F, 0.773911F, 0.773911F, 1},
     89.6F},
    {{0.23125F, 0.23125F, 0.23125F, 1},
     {0.2775F, 0.2775F, 0.2775F, 1},
     {0.773911F, 0.773911F, 0.773911F, 1},
     40.6F},
    {{0.0215F, 0.1745F, 0.0215F, 0.55F},
     {0.07568F, 0.61424F, 0.07568F, 0.55F},
     {0.633F, 0.727811F, 0.633F, 0.55F},
     76.8F},
    {{0.135F, 0.2225F, 0.1575F, 0.95F},
     {0.54F, 0.89F, 0.63F, 0.95F},
     {0.316228F, 0.316228F, 0.316228F, 0.95F},
     12.8F},
    {{0.05375F, 0.05F, 0.06625F, 0.82F},
     {0.18275F, 0.17F, 0.22525F, 0.82F},
     {0.332741F, 0.328634F, 0.346435F, 0.82F},
     38.4F},
    {{0.25F, 0.20725F, 0.20725F, 0.922F},
     {1, 0.829F, 0.829F, 0.922F},
     {0.296648F, 0.296648F, 0.296648F, 0.922F},
     11.264F},
    {{0.1745F, 0.01175F, 0.01175F, 0.55F},
     {0.61424F, 0.04136F, 0.04136F, 0.55F},
     {0.727811F, 0.626959F, 0.626959F, 0.55F},
     76.8F},
    {{0.1F, 0.18725F, 0.1745F, 0.8F},
     {0.396F, 0.74151F, 0.69102F, 0.8F},
     {0.297254F, 0.30829F, 0.306678F, 0.8F},
     12.8F},
    {{0.5F, 0.5F, 0.5F, 1}, {0.01F, 0.01F, 0.01F, 1}, {0.5F, 0.5F, 0.5F, 1}, 32.0F},
    {{0.52F, 0.52F, 0.52F, 1}, {0.01F, 0.01F, 0.01F, 1}, {0.4F, 0.4F, 0.4F, 1}, 10.0F},
    {},
}};

} // namespace

// The base constructor runs before a derived constructor's body, so the count already includes the
// new object when SetTypeAndPickName reads it.
CGLObject::CGLObject() {
    ++s_liveCount;
}

CGLObject::~CGLObject() {
    --s_liveCount;
}

int CGLObject::GetLiveCount() {
    return s_liveCount;
}

const SGLMaterial& CGLObject::MaterialRow(int row) {
    if (row < 0 || row >= kMaterialRows) {
        return kMaterials[kMaterialRows - 1];
    }
    return kMaterials[static_cast<std::size_t>(row)];
}

// For a ruler (543210) built while two other objects live, the count is 3 and the pick name
// 543213. Later changes of the count do not alter it.
void CGLObject::SetTypeAndPickName(GLObjectType type) {
    m_type = static_cast<int>(type);
    m_pickName = m_type + s_liveCount;
}

void CGLObject::SetColor(const unsigned char* red, const unsigned char* green,
                         const unsigned char* blue) {
    if (red == nullptr || green == nullptr || blue == nullptr) {
        return;
    }
    m_colour = {*red, *green, *blue};
}

unsigned char* CGLObject::GetColor(unsigned char* out) {
    if (out != nullptr) {
        out[0] = m_colour[0];
        out[1] = m_colour[1];
        out[2] = m_colour[2];
    }
    return out;
}

void CGLObject::SetSize(double size) {
    (void)size;
}

std::unique_ptr<CGeometry> CGLObject::CloneGeometry() const {
    return nullptr;
}

bool CGLObject::IsOfType(const int* code) const {
    return code != nullptr && *code == GetObjectType();
}

// Here an index outside the table selects the custom material, whereas MaterialRow answers the
// last row.
void CGLObject::LoadMaterial() {
    m_currentMaterial = m_materialIndex >= 0 && m_materialIndex < kMaterialRows
                            ? kMaterials[static_cast<std::size_t>(m_materialIndex)]
                            : m_customMaterial;
}

void CGLObject::ApplyMaterial() {
    LoadMaterial();
    IGLApi& api = gl::Api();
    api.Lightfv(gl::kLight0, gl::kAmbient, m_currentMaterial.ambient.data());
    api.Lightfv(gl::kLight0, gl::kDiffuse, m_currentMaterial.diffuse.data());
    api.Lightfv(gl::kLight0, gl::kSpecular, m_currentMaterial.specular.data());
    // The specular colour has gone to the light only; a caller that wants a specular material sets
    // it after this call, as CGLPlane::BeginFilled does.
    api.Materialfv(gl::kFrontAndBack, gl::kAmbient, m_currentMaterial.ambient.data());
    api.Materialfv(gl::kFrontAndBack, gl::kDiffuse, m_currentMaterial.diffuse.data());
    api.Materialf(gl::kFrontAndBack, gl::kShininess, m_currentMaterial.shininess);
    api.Enable(gl::kLight0);
}

void CGLObject::SetColour(unsigned char r, unsigned char g, unsigned char b) {
    m_colour = {r, g, b};
}

void CGLObject::SetSecondColour(unsigned char r, unsigned char g, unsigned char b) {
    m_secondColour = {r, g, b};
}

void CGLObject::InvertColour() {
    for (unsigned char& c : m_colour) {
        // The complement is computed as an int, so the cast brings it back to a byte: 216 becomes
        // 39, and a second inversion restores 216.
        c = static_cast<unsigned char>(~c);
    }
}

void CGLObject::ApplyColour() const {
    gl::Api().Color3ub(m_colour[0], m_colour[1], m_colour[2]);
}

void CGLObject::PushUnlitState() {
    IGLApi& api = gl::Api();
    // The lighting group covers the lighting and colour-material switches and the depth group the
    // depth test, so one PopAttrib by the caller undoes the three Disable calls. The current
    // colour belongs to neither group and stays as set.
    api.PushAttrib(gl::kDepthBufferBit | gl::kLightingBit);
    api.Disable(gl::kLighting);
    api.Disable(gl::kColorMaterial);
    api.Disable(gl::kDepthTest);
}

void CGLObject::PushUnlitStateInColour() const {
    PushUnlitState();
    ApplyColour();
}

void CListOfCGLObject::Append(std::unique_ptr<CGLObject> object) {
    if (object == nullptr) {
        return;
    }
    auto node = std::make_unique<CListNodeOfCGLObject>(std::move(object));
    // The raw pointer is taken before the move, since node is empty afterwards. A null tail means
    // an empty list, so the node becomes the head; otherwise the old tail owns it.
    CListNodeOfCGLObject* raw = node.get();
    if (m_tail == nullptr) {
        m_head = std::move(node);
    } else {
        m_tail->m_next = std::move(node);
    }
    m_tail = raw;
}

void CListOfCGLObject::Clear() {
    // Node by node from the head, so that a long chain is not destroyed by recursion.
    while (m_head != nullptr) {
        // The successor is taken out first, so that assigning it to m_head destroys a node whose
        // m_next is already empty.
        std::unique_ptr<CListNodeOfCGLObject> next = std::move(m_head->m_next);
        m_head->m_object.reset();
        m_head = std::move(next);
    }
    // Without this, the next Append would link through a pointer to a destroyed node.
    m_tail = nullptr;
}
