#pragma once
// The legend of the analysis 3D view: one framed button per shown lap at the top right, in the
// lap's colour, grouped by test name, with the lap's label and the 3D channel's value at the
// cursor. Made by the document with the profile and filled by its scene; a click selects a lap,
// whose trajectory is then drawn wider. Owns its entries; the ranges are the scene's.

#include "view3d/IGLGUIElement.h"
#include "view3d/IGLOverlayContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGLAnalysisDataMng;
class CGPSTrackRange;
class CTLXTratto;
class GLGUIButton;
class IProfile;

class CGLGUIContext_Analysis final : public IGLOverlayContext {
public:
    struct SEntry {
        std::unique_ptr<GLGUIButton> button;
        CGPSTrackRange* range = nullptr; // not owned
        std::string name;
    };

    explicit CGLGUIContext_Analysis(IProfile* profile);
    ~CGLGUIContext_Analysis() override;
    CGLGUIContext_Analysis(const CGLGUIContext_Analysis&) = delete;
    CGLGUIContext_Analysis& operator=(const CGLGUIContext_Analysis&) = delete;

    // The rectangle of legend line n in an overlay of width × height pixels: 152 × 14 pixels,
    // 10 from the right edge, 18 apart from 6 below the top; negative sides become 0.
    [[nodiscard]] static SGLRect GetLegendLineRect(std::uint16_t line, int width, int height);

    [[nodiscard]] IProfile* GetProfile() const { return m_profile; }
    // Not owned.
    void SetDataManager(CGLAnalysisDataMng* manager) { m_dataManager = manager; }
    [[nodiscard]] CGLAnalysisDataMng* GetDataManager() const { return m_dataManager; }

    // Appends an entry on the next line, framed in the segment's colour, with an empty text;
    // the caller rebuilds the legend afterwards.
    void AddEntry(CGPSTrackRange* range, const CTLXTratto* segment, const std::string& name);
    // Lays the entries out again, those of one name on consecutive lines (names in the order of
    // their first entry), and refreshes their texts.
    void RebuildLegend();
    // The segment's label, then a blank and the 3D channel's text at the range's current
    // sample when that text is not empty.
    void UpdateEntryText(SEntry& entry);
    void UpdateAllEntryTexts();
    // With a segment, its entry; else the given entry. The frame takes the segment's colour.
    void SetLegendColour(const CTLXTratto* segment, SEntry* entry);
    void DeleteAll();
    [[nodiscard]] const std::vector<SEntry>& GetEntries() const { return m_entries; }
    [[nodiscard]] int GetWidth() const { return m_width; }
    [[nodiscard]] int GetHeight() const { return m_height; }
    // Times the legend was laid out, for tests.
    [[nodiscard]] int GetLayoutCount() const { return m_layoutCount; }

    // IGLOverlayContext.
    void SetSize(int width, int height) override;
    void Draw(int renderMode) override;
    // Marks the hit's range selected (its frame 4.6 wide), then unmarks the entry selected
    // before, so a click on the selected entry leaves none selected.
    int SelectButtonAt(int x, int y) override;

private:
    [[nodiscard]] std::uint32_t ColourOf(const CTLXTratto* segment) const;

    IProfile* m_profile;
    CGLAnalysisDataMng* m_dataManager = nullptr;
    std::vector<SEntry> m_entries;
    int m_width = 0;
    int m_height = 0;
    int m_layoutCount = 0;
};
