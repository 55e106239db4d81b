// The scene objects' shared rules: pick names from the live count (clones keep theirs), the
// owning list, the material table as it reaches GL, and the pointer-argument operations.

#include "view3d/CGLObject.h"

#include "SceneFixture.h"
#include "view3d/CGLBeacon.h"
#include "view3d/CGLCursor.h"
#include "view3d/CGLFont.h"
#include "view3d/CGLGrid.h"
#include "view3d/CGLPlane.h"
#include "view3d/CListOfCGLObject.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules scene objects share, with texts, planes, a grid and a beacon as samples. A pick
// name is formed at construction from the type code and the number of objects then alive, so the
// tests read that count first and derive the expected names from it. The list owns what is
// appended to it, which shows in the count falling back. Material and highlight tests look at what
// reaches the recorder or at the colour an object reports.
std::unique_ptr<CGLFont> Text(const char* text) {
    return std::make_unique<CGLFont>(text, CPoint3D(10, 20, 0), 16, 0, "MS Sans Serif", 0, 0);
}

TEST(CGLObject, PickNameIsTypeCodePlusLiveCountAndClonesKeepIt) {
    const int before = CGLObject::GetLiveCount();
    auto text = Text("a");
    EXPECT_EQ(CGLObject::GetLiveCount(), before + 1);
    // The new object counts itself, so with 7 alive before, the name is 234561 + 8. It is the
    // number alive that enters here, not a running counter.
    EXPECT_EQ(text->GetPickName(), 234561 + before + 1);
    EXPECT_EQ(text->GetObjectType(), 234561);
    auto others = std::vector<std::unique_ptr<CGLFont>>();
    for (int i = 0; i < 3; ++i) {
        others.push_back(Text("b"));
    }
    // The first text and the three others make 4 above the starting count.
    EXPECT_EQ(others.back()->GetPickName(), 234561 + before + 4);
    auto clone = text->Clone();
    EXPECT_EQ(clone->GetPickName(), text->GetPickName());
    // The clone raises the count but takes no name from it; that is how a kept copy and its
    // original answer to the same pick.
    EXPECT_EQ(CGLObject::GetLiveCount(), before + 5);
    CGLGrid grid(1.0F);
    // A grid stands outside the formula and has 0 for both name and type, though it is counted
    // like the others.
    EXPECT_EQ(grid.GetPickName(), 0);
    EXPECT_EQ(grid.GetObjectType(), 0);
}

TEST(CGLObject, BaseDefaults) {
    auto text = Text("a");
    EXPECT_EQ(text->GetDisplayMode(), 1);
    EXPECT_EQ(text->GetMaterial(), 8);
    unsigned char c[3] = {};
    // The caller's array is filled and returned, so the call can be used inside an expression; a
    // null array comes back as null.
    EXPECT_EQ(text->GetColor(c), c);
    EXPECT_EQ(c[0], 216);
    EXPECT_EQ(c[2], 216);
    EXPECT_EQ(text->GetColor(nullptr), nullptr);
    const int code = 234561;
    const int other = 123456;
    EXPECT_TRUE(text->IsOfType(&code));
    EXPECT_FALSE(text->IsOfType(&other));
    EXPECT_FALSE(text->IsOfType(nullptr));
    // Null pointers change nothing.
    const unsigned char red = 255;
    // Red is given and only green is missing, yet red stays at 216: one null pointer cancels the
    // whole change.
    text->SetColor(&red, nullptr, &red);
    text->GetColor(c);
    EXPECT_EQ(c[0], 216);
}

TEST(CListOfCGLObject, ClearDestroysEveryObjectAndEmptyClearIsHarmless) {
    CListOfCGLObject list;
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    const int before = CGLObject::GetLiveCount();
    for (int i = 0; i < 5; ++i) {
        list.Append(Text("x"));
    }
    // A null is dropped and takes no place in the list, so the walk below still meets five
    // objects.
    list.Append(nullptr);
    EXPECT_EQ(CGLObject::GetLiveCount(), before + 5);
    std::vector<int> names;
    CListIteratorOfListOfCGLObject it(list);
    for (it.Reset(); it.HasCurrent(); it.Advance()) {
        names.push_back(it.Current()->GetPickName());
    }
    ASSERT_EQ(names.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The list keeps the order of appending, and each new text raised the count by one, so the
        // names go up in steps of 1.
        EXPECT_EQ(names[static_cast<std::size_t>(i)], 234561 + before + 1 + i);
    }
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(CGLObject::GetLiveCount(), before);
    {
        // No Clear is called here: the list's destructor alone has to free both texts.
        CListOfCGLObject scoped;
        scoped.Append(Text("y"));
        scoped.Append(Text("z"));
    }
    EXPECT_EQ(CGLObject::GetLiveCount(), before);
}

TEST(CGLObject, MaterialRowsReachLightZeroAndTheMaterial) {
    struct SCase {
        int index;
        float ambient0, diffuse0, specular0, shininess;
    };
    const SCase cases[] = {{1, 0.25F, 0.4F, 0.57746F, 25.8F},
                           {22, 0.0F, 0.0F, 0.0F, 0.0F},
                           {14, 0.0215F, 0.07568F, 0.633F, 76.8F}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.index);
        scenetest::SRecording rec;
        CGLPlane plane(CPlane(), 10, 10);
        plane.SetMaterial(c.index);
        plane.ApplyMaterial();
        const auto& calls = rec.gl.Calls();
        // Three light calls, two material colours, the shininess and the enable. Ambient and
        // diffuse go to both the light and the material, while specular goes to the light only.
        ASSERT_EQ(calls.size(), 7u);
        EXPECT_EQ(calls[0].name, "Lightfv");
        EXPECT_EQ(calls[0].numbers[0], gl::kLight0);
        EXPECT_EQ(calls[0].numbers[1], gl::kAmbient);
        // A call is recorded as target, parameter and then the values, so index 2 holds the first
        // colour component.
        EXPECT_EQ(calls[0].numbers[2], c.ambient0);
        EXPECT_EQ(calls[1].numbers[1], gl::kDiffuse);
        EXPECT_EQ(calls[1].numbers[2], c.diffuse0);
        EXPECT_EQ(calls[2].numbers[1], gl::kSpecular);
        EXPECT_EQ(calls[2].numbers[2], c.specular0);
        EXPECT_EQ(calls[3].name, "Materialfv");
        EXPECT_EQ(calls[3].numbers[0], gl::kFrontAndBack);
        EXPECT_EQ(calls[3].numbers[2], c.ambient0);
        EXPECT_EQ(calls[4].numbers[1], gl::kDiffuse);
        EXPECT_EQ(calls[5].name, "Materialf");
        EXPECT_EQ(calls[5].numbers[1], gl::kShininess);
        EXPECT_EQ(calls[5].numbers[2], c.shininess);
        // The light is switched on last, once its values and the material are set.
        EXPECT_EQ(calls[6].name, "Enable");
        EXPECT_EQ(calls[6].numbers[0], gl::kLight0);
    }
    // Row 22 is all zero, alpha included; an index outside the table is the custom material.
    const SGLMaterial& zero = CGLObject::MaterialRow(22);
    EXPECT_EQ(zero.ambient[3], 0.0F);
    EXPECT_EQ(CGLObject::MaterialRow(0).specular[0], 1.0F);
    CGLPlane plane(CPlane(), 1, 1);
    // 40 lies outside the table, so loading falls back to the custom material, whose shininess is
    // 0.
    plane.SetMaterial(40);
    plane.LoadMaterial();
    EXPECT_EQ(plane.GetCurrentMaterial().shininess, 0.0F);
}

TEST(CGLObject, HighlightingATextOrBeaconTwiceRestoresItsColour) {
    scenetest::SRecording rec;
    scenetest::SStraightTrack track;
    std::vector<std::unique_ptr<CGLObject>> objects;
    objects.push_back(Text("t"));
    objects.push_back(std::make_unique<CGLBeacon>(CBeacon(track.range.get()), 0x8001, 16, 0, 0));
    for (const auto& object : objects) {
        SCOPED_TRACE(object->GetObjectType());
        unsigned char before[3];
        object->GetColor(before);
        const int one = 1;
        object->Highlight(&one);
        unsigned char c[3];
        object->GetColor(c);
        // The highlight inverts each colour byte. The ~ works on an int, so 216 gives −217, and
        // the cast brings that back to the byte 39.
        EXPECT_EQ(c[0], static_cast<unsigned char>(~before[0]));
        // Inverting twice gives the old value, so the second call is also the way to end a
        // highlight.
        object->Highlight(&one);
        object->GetColor(c);
        EXPECT_EQ(c[0], before[0]);
        EXPECT_EQ(c[1], before[1]);
        EXPECT_EQ(c[2], before[2]);
        // A null argument must not invert, or the colour restored above would be lost again.
        object->Highlight(nullptr);
        object->GetColor(c);
        EXPECT_EQ(c[0], before[0]);
    }
    EXPECT_TRUE(rec.gl.StacksBalanced());
}

} // namespace
