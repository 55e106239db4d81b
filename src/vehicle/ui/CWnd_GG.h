#pragma once
// The G-G view's diagram window: the longitudinal against the lateral acceleration of every
// shown segment's G-G calculator, from the GPS, the inertial sensors or both side by side, with
// concentric rings, dashed axes, a dot cloud per segment and the areas of each pair in the
// title. The static drawing is cached; the cursor vector (XOR, from the diagram's centre to each
// calculator's values at its own segment's cursor) is drawn over a copy at every paint.
//
// Thread: the user-interface thread.

#include "vehicle/ui/CVehiclePlotWindow.h"

#include <span>
#include <string>
#include <vector>

class CCalcoliGG;
class CDC;
class ILayout;
class ISalvaDatiGG;

class CWnd_GG : public CVehiclePlotWindow {
    Q_OBJECT
public:
    static constexpr int kDotSteps = 2000;
    static constexpr int kSingleRings = 11;
    static constexpr int kDoubleRings = 6;
    static constexpr int kRingStep = 100;

    // The diagrams of a drawing by the first calculator's flags.
    struct SDiagrams {
        CRect gps;      // empty when not drawn
        CRect inertial; // empty when not drawn
    };

    explicit CWnd_GG(QWidget* parent = nullptr);
    ~CWnd_GG() override;

    // Stores everything (nothing owned; the calculators stay the view's until the next SetData),
    // reads the line width, drops the cache and invalidates. Always 1.
    int SetData(ILayout* layout, ISalvaDatiGG* settings, std::span<CCalcoliGG* const> calculators);
    // The diagrams in the rectangle (pixels y down, or 0.1 mm y up on paper).
    void Draw(CDC& dc, const CRect& rect);
    // On paper: MM_LOMETRIC, the layout's print background, Draw.
    void PrintBody(CDC& dc, const CRect& rect);
    // The cursor vector in XOR over the client; drawing it twice leaves the image as it was.
    void DrawCursorVector(CDC& dc, const CRect& client);

    // Where the diagrams of the first calculator's flags go in r.
    [[nodiscard]] static SDiagrams DiagramsOf(const CCalcoliGG& first, const CRect& r);
    // The text a calculator appends to the titles, by its flags.
    [[nodiscard]] static std::string AreaText(const CCalcoliGG& c);

    // --- What tests read -------------------------------------------------------------------------
    // The title texts of the last drawing: "GG Diagram", " GPS" and " Inertial" with the areas.
    [[nodiscard]] const std::vector<std::string>& GetTitles() const { return m_titles; }
    [[nodiscard]] int GetLineWidth() const { return m_lineWidth; }
    [[nodiscard]] std::size_t GetCalculatorCount() const { return m_calculators.size(); }

protected:
    void DrawCache(CDC& dc, const CRect& client) override;
    [[nodiscard]] COLORREF ScreenBackground() const override;
    void DrawOverlay(CDC& dc, const CRect& client) override;
    void OnRButtonDown(CPoint point) override;

private:
    struct SPaint;

    void DrawRings(SPaint& paint, const CRect& diagram, int rings);
    void DrawAxes(SPaint& paint, const CRect& diagram, float verticalMin, float verticalMax,
                  float horizontalMin, float horizontalMax, const std::string& unit);
    void DrawCloud(SPaint& paint, const CCalcoliGG& c, const CRect& diagram, bool gps);
    void DrawTitle(SPaint& paint, const CRect& diagram, const std::string& text);

    ILayout* m_layout = nullptr;
    ISalvaDatiGG* m_settings = nullptr;
    std::vector<CCalcoliGG*> m_calculators;
    int m_lineWidth = 1;
    CRect m_client;
    std::vector<std::string> m_titles;
};
