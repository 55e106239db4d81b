#pragma once
// The GL view of the GPS-manager dialogs: an info button with the track's name at the top left
// and two readouts of the cursor point at the top right, texts from its data source; the ruler
// only while laps are shown.

#include "view3d/CGLViewBase.h"

#include <array>
#include <memory>
#include <string>

class GLGUIButton;

class CGLView final : public CGLViewBase {
public:
    explicit CGLView(const SGLViewSetup& setup);
    ~CGLView() override;

    // The labels of the coordinate readouts.
    void SetAxisLabels(std::string first, std::string second, std::string third);
    [[nodiscard]] const GLGUIButton& GetInfoButton() const { return *m_infoButton; }
    [[nodiscard]] const GLGUIButton& GetCoordinateButton(int i) const {
        return *m_coordinateButtons[static_cast<std::size_t>(i)];
    }

private:
    void BeforeFrame() override;
    void DrawOverlayFurniture() override;

    std::array<std::string, 3> m_labels;
    std::array<std::string, 3> m_coordinates;
    std::unique_ptr<GLGUIButton> m_infoButton;
    std::array<std::unique_ptr<GLGUIButton>, 2> m_coordinateButtons;
};
