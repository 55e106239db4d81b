// Overlay texts and buttons through the recorder (6 pixels a character in font 6): alignment
// offsets, frames, button placement and selection, and the analysis legend's line rectangles.

#include "view3d/CGLFont.h"

#include "SceneFixture.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/GLGUIButton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws overlay texts and buttons into a recorder and checks the positions, frames and colours
// that arrive there, then the rectangles of legend lines. A text is anchored at a point, and its
// alignment takes effect once SetWidth or SetFrame has given it a width. A button shows itself
// through the font object it holds, so the button test reads that object after each change. The
// recorder has to exist before the draw it captures.
CGLFont Text(const std::string& text, int alignment, double x = 50.0, double y = 30.0) {
    return CGLFont(text, CPoint3D(x, y, 0), 14, alignment, "MS Sans Serif", 0, 0);
}

TEST(CGLFont, AlignmentOffsetsAndRasterPosition) {
    struct SCase {
        const char* name;
        int chars, alignment, width;
        double x;
        int rasterX;
    };
    const SCase cases[] = {
        {"width 0 starts at the anchor", 10, 1, 0, 50.0, 50},
        {"left", 10, 0, 100, 50.0, 50},
        {"centred", 10, 1, 100, 50.0, 70},             // (100 − 60) / 2
        {"centred, odd", 11, 1, 100, 50.0, 67},        // (100 − 66) / 2 = 17
        {"centred, too wide", 20, 1, 100, 50.0, 47},   // −10 + 7
        {"centred, truncating", 17, 1, 100, 50.0, 56}, // (100 − 102) / 2 = −1, + 7
        {"right", 10, 2, 100, 50.0, 90},
        {"right, too wide", 20, 2, 100, 50.0, 37},    // −20 + 7
        {"fractional anchor", 10, 1, 100, 50.75, 70}, // 50.75 + 20 → 70
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::SRecording rec;
        CGLFont t = Text(std::string(static_cast<std::size_t>(c.chars), 'a'), c.alignment, c.x);
        if (c.width > 0) {
            // A line width of 0 gives the text a width to align in but no frame, hence the empty
            // primitive list below.
            t.SetWidth(c.width, 0.0F);
        }
        const int one = 1;
        t.Display(&one);
        ASSERT_EQ(rec.gl.Texts().size(), 1u);
        // The fraction is dropped after the offset is added, and a text wider than its width is
        // shifted by 7 more. Right aligned, 20 characters take 120 of 100, so the offset is −20 +
        // 7 = −13 and the text starts at 50 − 13 = 37.
        EXPECT_EQ(rec.gl.Texts()[0].x, c.rasterX);
        EXPECT_EQ(rec.gl.Texts()[0].y, 30.0);
        EXPECT_EQ(rec.gl.Texts()[0].font, 6);
        EXPECT_EQ(rec.gl.Texts()[0].colour, scenetest::Rgb(216, 216, 216));
        EXPECT_TRUE(rec.gl.Primitives().empty()); // no frame
    }
}

TEST(CGLFont, AccentedLettersAreDrawnAndMeasured) {
    scenetest::SRecording rec;
    CGLFont t = Text("Mugello é à ñ ä °", 2);
    t.SetWidth(200, 0.0F);
    t.Draw();
    ASSERT_EQ(rec.gl.Texts().size(), 1u);
    EXPECT_EQ(rec.gl.Texts()[0].text, "Mugello é à ñ ä °");
    const int advance = rec.gl.Texts()[0].advance;
    // The text must end at 50 + 200 = 250. If measuring and drawing disagreed on the advance of an
    // accented letter, the end would move away from there.
    EXPECT_EQ(rec.gl.Texts()[0].x, 50 + 200 - advance);
}

TEST(CGLFont, FrameFollowsWidthPositionAndAlignment) {
    CGLFont t = Text("abc", 2, 40.5, 30.9);
    EXPECT_EQ(t.GetFrameRight(), 40);
    // The fraction of 30.9 is dropped; the bottom lies 4 below the anchor at 26, and the top is
    // the text height of 14 above that, at 40.
    EXPECT_EQ(t.GetFrameBottom(), 26);
    EXPECT_EQ(t.GetFrameTop(), 40);
    EXPECT_EQ(t.GetGlutFont(), 6);
    EXPECT_EQ(t.GetTag(), 0);
    // Right alignment with a frame narrows the alignment width by 2, not the frame.
    t.SetFrame(100, 0x00332211, 2.3F);
    EXPECT_EQ(t.GetWidth(), 98);
    EXPECT_EQ(t.GetFrameRight(), 140);
    Text("abc", 1).SetWidth(100, 2.3F);
    CGLFont centred = Text("abc", 1);
    centred.SetWidth(100, 2.3F);
    EXPECT_EQ(centred.GetWidth(), 100);
    t.SetPosition({10, 50, 0});
    // Moving the text computes the right edge again from the narrowed width, so the frame is now
    // 98 wide and no longer 100.
    EXPECT_EQ(t.GetFrameRight(), 10 + 98);
    EXPECT_EQ(t.GetFrameBottom(), 46);

    scenetest::SRecording rec;
    t.Draw();
    ASSERT_EQ(rec.gl.Primitives().size(), 1u);
    const auto& frame = rec.gl.Primitives()[0];
    EXPECT_EQ(frame.mode, gl::kPolygon);
    ASSERT_EQ(frame.vertices.size(), 4u);
    EXPECT_EQ(frame.vertices[0].x, 10.0);
    EXPECT_EQ(frame.vertices[0].y, 46.0);
    EXPECT_EQ(frame.vertices[2].x, 108.0);
    EXPECT_EQ(frame.vertices[2].y, 60.0);
    // The red part sits in the lowest byte, so 0x00332211 reads as red 0x11, green 0x22, blue
    // 0x33.
    EXPECT_EQ(frame.vertices[0].colour, scenetest::Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(frame.vertices[0].lineWidth, 2.3F);
    EXPECT_TRUE(rec.gl.StacksBalanced());
    // The frame's width of 2.3 must not leak into whatever is drawn next.
    EXPECT_EQ(rec.gl.CurrentLineWidth(), 1.0F);

    auto clone = t.Clone();
    auto& copy = dynamic_cast<CGLFont&>(*clone);
    EXPECT_EQ(copy.GetText(), "abc");
    // A clone keeps text and pick name but drops width and frame, so whoever clones a framed text
    // has to set the frame again.
    EXPECT_EQ(copy.GetWidth(), 0);
    EXPECT_EQ(copy.GetFrameLineWidth(), 0.0F);
    EXPECT_EQ(copy.GetPickName(), t.GetPickName());
}

TEST(GLGUIButton, AnchorsItsTextInsideAndFramesTheRectangle) {
    const int before = IGLGUIElement::GetLiveCount();
    {
        GLGUIButton button({10, 20, 160, 34}, 0x000000FF, "Lap 1", 0, 14);
        EXPECT_EQ(IGLGUIElement::GetLiveCount(), before + 1);
        CGLFont& text = button.GetFont();
        // The text sits 5 in from the low corner (10, 20). The button is 150 wide, so the frame
        // ends at 15 + 150 = 165, and vertically it runs from 25 − 4 = 21 to 21 + 14 = 35.
        EXPECT_EQ(text.GetPosition(), CPoint3D(15, 25, 0));
        EXPECT_EQ(text.GetFrameRight(), 165);
        EXPECT_EQ(text.GetFrameBottom(), 21);
        EXPECT_EQ(text.GetFrameTop(), 35);
        EXPECT_EQ(text.GetFrameLineWidth(), 2.3F);
        button.SetSelected(true);
        // Selection is shown by doubling the frame's line width, 2.3 to 4.6.
        EXPECT_EQ(text.GetFrameLineWidth(), 4.6F);
        button.SetSelected(false);
        EXPECT_EQ(text.GetFrameLineWidth(), 2.3F);
        button.SetRect({0, 0, 100, 14});
        EXPECT_EQ(text.GetPosition(), CPoint3D(5, 5, 0));
        EXPECT_EQ(*button.GetRect(), (SGLRect{0, 0, 100, 14}));

        scenetest::SRecording rec;
        button.Draw();
        ASSERT_EQ(rec.gl.Texts().size(), 1u);
        EXPECT_EQ(rec.gl.Texts()[0].text, "Lap 1");
        EXPECT_EQ(rec.gl.Primitives().at(0).vertices.at(0).colour, scenetest::Rgb(255, 0, 0));
        button.SetFrameColour(0x0000FF00);
        button.SetSelected(true);
        button.SetFrameColour(0x0000FF00);
        // Setting the frame colour also sets the line width back to 2.3, even on a selected
        // button. Code that recolours a selected button has to select it again to get the thick
        // frame.
        EXPECT_EQ(text.GetFrameLineWidth(), 2.3F);
    }
    EXPECT_EQ(IGLGUIElement::GetLiveCount(), before);
}

TEST(CGLGUIContext_Analysis, LegendLineRectangles) {
    struct SCase {
        std::uint16_t line;
        int w, h;
        SGLRect rect;
    };
    const SCase cases[] = {{0, 400, 300, {238, 280, 390, 294}},
                           {8, 400, 300, {238, 136, 390, 150}},
                           {0, 100, 300, {0, 280, 90, 294}},
                           {20, 400, 300, {238, 0, 390, 0}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CGLGUIContext_Analysis::GetLegendLineRect(c.line, c.w, c.h), c.rect);
    }
}

} // namespace
