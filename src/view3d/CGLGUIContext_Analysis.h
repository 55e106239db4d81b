#pragma once
// The 2D overlay (legend) of the analysis 3D view, as far as the document keeps it: built with
// the profile, its data manager set by the scene.

#include "view3d/IGLGUIElement.h"

#include <cstdint>

class CGLAnalysisDataMng;
class IProfile;

class CGLGUIContext_Analysis {
public:
    explicit CGLGUIContext_Analysis(IProfile* profile);
    ~CGLGUIContext_Analysis();
    CGLGUIContext_Analysis(const CGLGUIContext_Analysis&) = delete;
    CGLGUIContext_Analysis& operator=(const CGLGUIContext_Analysis&) = delete;

    // The rectangle of legend line n in an overlay of width × height pixels: 152 × 14 pixels,
    // 10 from the right edge, 18 apart from 6 below the top; negative sides become 0.
    [[nodiscard]] static SGLRect GetLegendLineRect(std::uint16_t line, int width, int height);

    [[nodiscard]] IProfile* GetProfile() const { return m_profile; }
    // Not owned.
    void SetDataManager(CGLAnalysisDataMng* manager) { m_dataManager = manager; }
    [[nodiscard]] CGLAnalysisDataMng* GetDataManager() const { return m_dataManager; }

private:
    IProfile* m_profile;
    CGLAnalysisDataMng* m_dataManager = nullptr;
};
