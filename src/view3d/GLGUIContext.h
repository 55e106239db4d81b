#pragma once
// The overlay of the GPS-manager dialogs' GL view: the legend's design over a list that nothing
// fills, so it shows nothing and every click passes through.

#include "view3d/IGLOverlayContext.h"

class IGLSceneDataSource;

class GLGUIContext final : public IGLOverlayContext {
public:
    GLGUIContext() = default;
    // Lays out and refreshes the (empty) entry list.
    void BuildLegendTexts() {}
    void DeleteButtons() {}
    // The entries' texts follow their ranges (none are listed).
    void UpdateAllEntryTexts() {}
    // The data manager whose ranges the entries would show; not owned.
    void SetDataManager(IGLSceneDataSource* manager) { m_dataManager = manager; }
    [[nodiscard]] IGLSceneDataSource* GetDataManager() const { return m_dataManager; }
    void SetSize(int width, int height) override {
        if (width != m_width || height != m_height) {
            m_width = width;
            m_height = height;
            BuildLegendTexts();
        }
    }
    void Draw(int) override {}
    int SelectButtonAt(int, int) override { return 0; }
    [[nodiscard]] int GetWidth() const { return m_width; }
    [[nodiscard]] int GetHeight() const { return m_height; }

private:
    IGLSceneDataSource* m_dataManager = nullptr;
    int m_width = 0;
    int m_height = 0;
};
