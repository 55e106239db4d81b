/*
 * Adds text buttons and the ruler to the base view's frame. The base calls BeforeFrame ahead of
 * any drawing, which fetches fresh texts from the data source, and later DrawOverlayFurniture,
 * which draws with pixel coordinates counted from the bottom left. Positions are worked out from
 * the client size in every frame, so a resize needs no handling here.
 */
#include "view3d/CGLView.h"

#include "platform/gl/GLConstants.h"
#include "platform/gl/IGLSurfaceHost.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLRuler.h"
#include "view3d/GLGUIButton.h"
#include "view3d/IGLSceneDataSource.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr int kLeftAligned = 0;
constexpr int kCentred = 1;

} // namespace

CGLView::CGLView(const SGLViewSetup& setup)
    : CGLViewBase(setup),
      m_infoButton(std::make_unique<GLGUIButton>(SGLRect{}, kWhite, std::string(), kCentred, 22)),
      m_coordinateButtons{
          std::make_unique<GLGUIButton>(SGLRect{}, kWhite, std::string(), kLeftAligned, 16),
          std::make_unique<GLGUIButton>(SGLRect{}, kWhite, std::string(), kLeftAligned, 16)} {
    m_infoButton->SetGlutFont(gl::kBitmapHelvetica18);
    // The source is optional; without one the button keeps its empty text and is not drawn.
    if (DataSource() != nullptr) {
        m_infoButton->SetText(DataSource()->GetTrackNameText());
    }
}

CGLView::~CGLView() = default;

void CGLView::SetAxisLabels(std::string first, std::string second, std::string third) {
    m_labels = {std::move(first), std::move(second), std::move(third)};
}

void CGLView::BeforeFrame() {
    if (DataSource() == nullptr) {
        return;
    }
    DataSource()->GetCursorPointTexts(m_coordinates[0], m_coordinates[1], m_coordinates[2]);
    m_coordinateButtons[0]->SetText(" " + m_labels[0] + ": " + m_coordinates[0]);
    m_coordinateButtons[1]->SetText(" " + m_labels[1] + ": " + m_coordinates[1]);
    const std::string name = DataSource()->GetTrackNameText();
    m_infoButton->SetText(name);
    // The measured text width gets 200 pixels of room; without a host nothing can measure the text
    // and a fixed 300 is used.
    const int width = Host() != nullptr ? Host()->TextWidth(name) + 200 : 300;
    const int h = GetClientHeight();
    // At a client height of 400 the button spans y 360 … 380, a tenth of the height below the top
    // edge.
    m_infoButton->SetRect({14, h - h / 10, 14 + width, h - h / 10 + 20});
}

void CGLView::DrawOverlayFurniture() {
    // Leaving here also suppresses both readouts and the info button, not just the ruler.
    if (Display() == nullptr || !Display()->HasLapObjects()) {
        return;
    }
    const int outline = 1;
    Ruler().Display(&outline);
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    m_coordinateButtons[0]->SetRect({w - 150, h - h / 10, w - 10, h - h / 10 + 10});
    m_coordinateButtons[0]->Draw();
    // The second readout is placed from the first one's rectangle, so the first must be positioned
    // before this is read.
    const SGLRect first = *m_coordinateButtons[0]->GetRect();
    const int bh = first.y2 - first.y1;
    m_coordinateButtons[1]->SetRect(
        {first.x1, first.y1 - bh - 10, first.x2, first.y1 - 2 * bh - 10});
    m_coordinateButtons[1]->Draw();
    if (!m_infoButton->GetText().empty()) {
        m_infoButton->Draw();
    }
}
