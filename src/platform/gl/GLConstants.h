#pragma once
// OpenGL's enumerants and bit masks that the scene uses, with OpenGL's own numbers, so that no
// header outside the native binding needs the system's GL header (which checks them against
// its own), and GLUT's bitmap font ids, which our bitmap text keeps.

namespace gl {

using Enum = unsigned int;
using Bitfield = unsigned int;

// Begin modes.
inline constexpr Enum kPoints = 0x0000;
inline constexpr Enum kLines = 0x0001;
inline constexpr Enum kLineLoop = 0x0002;
inline constexpr Enum kLineStrip = 0x0003;
inline constexpr Enum kTriangles = 0x0004;
inline constexpr Enum kTriangleStrip = 0x0005;
inline constexpr Enum kTriangleFan = 0x0006;
inline constexpr Enum kQuads = 0x0007;
inline constexpr Enum kQuadStrip = 0x0008;
inline constexpr Enum kPolygon = 0x0009;

// Attribute groups (PushAttrib) and buffers (Clear).
inline constexpr Bitfield kCurrentBit = 0x00000001;
inline constexpr Bitfield kPointBit = 0x00000002;
inline constexpr Bitfield kLineBit = 0x00000004;
inline constexpr Bitfield kPolygonBit = 0x00000008;
inline constexpr Bitfield kLightingBit = 0x00000040;
inline constexpr Bitfield kDepthBufferBit = 0x00000100;
inline constexpr Bitfield kViewportBit = 0x00000800;
inline constexpr Bitfield kTransformBit = 0x00001000;
inline constexpr Bitfield kEnableBit = 0x00002000;
inline constexpr Bitfield kColorBufferBit = 0x00004000;
inline constexpr Bitfield kHintBit = 0x00008000;
inline constexpr Bitfield kScissorBit = 0x00080000;
inline constexpr Bitfield kAllAttribBits = 0xFFFFFFFF;

// Matrix modes.
inline constexpr Enum kModelview = 0x1700;
inline constexpr Enum kProjection = 0x1701;

// Capabilities.
inline constexpr Enum kPointSmooth = 0x0B10;
inline constexpr Enum kLineSmooth = 0x0B20;
inline constexpr Enum kLineStipple = 0x0B24;
inline constexpr Enum kPolygonSmooth = 0x0B41;
inline constexpr Enum kCullFace = 0x0B44;
inline constexpr Enum kLighting = 0x0B50;
inline constexpr Enum kColorMaterial = 0x0B57;
inline constexpr Enum kDepthTest = 0x0B71;
inline constexpr Enum kNormalize = 0x0BA1;
inline constexpr Enum kBlend = 0x0BE2;
inline constexpr Enum kScissorTest = 0x0C11;
inline constexpr Enum kPolygonOffsetFill = 0x8037;
inline constexpr Enum kLight0 = 0x4000;
inline constexpr Enum kLight1 = 0x4001;

// Hints.
inline constexpr Enum kPerspectiveCorrectionHint = 0x0C50;
inline constexpr Enum kPointSmoothHint = 0x0C51;
inline constexpr Enum kLineSmoothHint = 0x0C52;
inline constexpr Enum kPolygonSmoothHint = 0x0C53;
inline constexpr Enum kDontCare = 0x1100;
inline constexpr Enum kFastest = 0x1101;
inline constexpr Enum kNicest = 0x1102;

// Blending factors.
inline constexpr Enum kZero = 0;
inline constexpr Enum kOne = 1;
inline constexpr Enum kSrcAlpha = 0x0302;
inline constexpr Enum kOneMinusSrcAlpha = 0x0303;

// Faces and polygon modes.
inline constexpr Enum kFront = 0x0404;
inline constexpr Enum kBack = 0x0405;
inline constexpr Enum kFrontAndBack = 0x0408;
inline constexpr Enum kPoint = 0x1B00;
inline constexpr Enum kLine = 0x1B01;
inline constexpr Enum kFill = 0x1B02;

// Shading.
inline constexpr Enum kFlat = 0x1D00;
inline constexpr Enum kSmooth = 0x1D01;

// Lights, materials and the light model.
inline constexpr Enum kAmbient = 0x1200;
inline constexpr Enum kDiffuse = 0x1201;
inline constexpr Enum kSpecular = 0x1202;
inline constexpr Enum kPosition = 0x1203;
inline constexpr Enum kSpotDirection = 0x1204;
inline constexpr Enum kEmission = 0x1600;
inline constexpr Enum kShininess = 0x1601;
inline constexpr Enum kAmbientAndDiffuse = 0x1602;
inline constexpr Enum kLightModelLocalViewer = 0x0B51;
inline constexpr Enum kLightModelTwoSide = 0x0B52;
inline constexpr Enum kLightModelAmbient = 0x0B53;

// Render modes.
inline constexpr Enum kRender = 0x1C00;
inline constexpr Enum kFeedback = 0x1C01;
inline constexpr Enum kSelect = 0x1C02;

// GetIntegerv queries.
inline constexpr Enum kDepthRange = 0x0B70;
inline constexpr Enum kMatrixMode = 0x0BA0;
inline constexpr Enum kViewport = 0x0BA2;
inline constexpr Enum kModelviewStackDepth = 0x0BA3;
inline constexpr Enum kProjectionStackDepth = 0x0BA4;
inline constexpr Enum kAttribStackDepth = 0x0BB0;
inline constexpr Enum kRenderMode = 0x0C40;
inline constexpr Enum kNameStackDepth = 0x0D70;

// Errors.
inline constexpr Enum kNoError = 0;
inline constexpr Enum kInvalidEnum = 0x0500;
inline constexpr Enum kInvalidValue = 0x0501;
inline constexpr Enum kInvalidOperation = 0x0502;
inline constexpr Enum kStackOverflow = 0x0503;
inline constexpr Enum kStackUnderflow = 0x0504;
inline constexpr Enum kOutOfMemory = 0x0505;

// Bitmap font ids (GLUT's): Helvetica 10, 12 and 18 in GLUT; our faces are Liberation Sans at
// 10, 12 and 18 pixels. Any other id draws as the first.
inline constexpr int kBitmapHelvetica10 = 6;
inline constexpr int kBitmapHelvetica12 = 7;
inline constexpr int kBitmapHelvetica18 = 8;

// How many integers GetIntegerv writes for pname: 4 for the viewport, 2 for the depth range, 1
// for the others.
[[nodiscard]] constexpr int IntegerCount(Enum pname) {
    return pname == kViewport ? 4 : pname == kDepthRange ? 2 : 1;
}

} // namespace gl
