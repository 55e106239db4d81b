#pragma once
// The print-layout helper the document owns for the whole run: the document fills it before a
// page is printed (page areas, colours, team texts, tests, data lines, map lines) and the views
// draw every page's header, frames and footer with it.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/lang/LanguageLibrary.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDC;
class CVEKGestioneMappa;

class CVEKUtilityStampa {
public:
    // One printed test, seven texts by the indices below; copied by value.
    struct IPROVA {
        static constexpr std::size_t kDate = 0;
        static constexpr std::size_t kName = 1;
        static constexpr std::size_t kUnused = 2; // left empty
        static constexpr std::size_t kTrack = 3;
        static constexpr std::size_t kVehicle = 4;
        static constexpr std::size_t kDriver = 5;
        static constexpr std::size_t kNotes = 6;
        std::array<std::string, 7> texts;
    };

    // One colour legend entry; the text (UTF-8, may be null) belongs to whoever set the legend.
    struct SLegendEntry {
        COLORREF colour = 0;
        const char* text = nullptr;
    };

    // How the device's y axis runs: the views printing in 0.1 mm pass YUp, the pixel views YDown.
    enum class Direction { YUp = 0, YDown = 1 };
    // Which edges a frame leaves open: a box that goes on on the next page has no bottom edge,
    // the box that continues it no top edge.
    enum class FrameKind { Closed = 0, OpenBottom = 1, OpenTop = 2 };

    // Where the numbered header lines go: label column at left, values kValueColumn further
    // right, one row per line height towards the page bottom.
    struct SLineCursor {
        int left = 0;
        int y = 0; // top of the next box's first row
        int lineHeight = 0;
        Direction direction = Direction::YUp;
        int windowStart = 0; // lines n with windowStart <= n < windowEnd are printed
        int windowEnd = 0;
        std::optional<int> lastPrinted; // top of the last row printed, none yet

        [[nodiscard]] bool InWindow(int line) const {
            return windowStart <= line && line < windowEnd;
        }
        // The offset of rows lines towards the page bottom.
        [[nodiscard]] int Down(int rows) const {
            return direction == Direction::YUp ? -rows * lineHeight : rows * lineHeight;
        }
    };

    static constexpr int kValueColumn = 200;
    // The text lines' font height (page units).
    static constexpr int kLineFontHeight = 25;
    static constexpr int kLinesPerTest = 8;
    // The note lines hold this many characters each, three lines at most.
    static constexpr std::size_t kNoteLineCharacters = 68;

    // charSet: the character set of every font the helper makes.
    explicit CVEKUtilityStampa(std::uint8_t charSet);
    ~CVEKUtilityStampa();
    CVEKUtilityStampa(const CVEKUtilityStampa&) = delete;
    CVEKUtilityStampa& operator=(const CVEKUtilityStampa&) = delete;

    [[nodiscard]] std::uint8_t GetCharSet() const { return m_charSet; }
    // Appends a copy.
    void AddTestInfo(const IPROVA& test) { m_testInfos.push_back(test); }

    // Puts the context into the mapping that every view prints its pages in: 0.1 mm with y up
    // (MM_LOMETRIC), from the printable area's corner. Gives the printable area, drawRect in
    // the context's mapping before the call, in it.
    [[nodiscard]] static CRect SetPageMapping(CDC& dc, const CRect& drawRect);
    // One page of a view's printout in the page mapping (SetPageMapping, the page areas set):
    // the header with its numbered lines in [windowStart, windowEnd), the body and the footer,
    // each framed. A page whose listing goes on leaves its boxes open towards the next page;
    // only the last page has a body, drawn by drawBody into the body's rectangle.
    void DrawFramedPage(CDC& dc, int windowStart, int windowEnd, bool last,
                        const std::function<void(CDC& dc, const CRect& body)>& drawBody);
    // For a chart laid out in pixels: draw draws into area (given in the context's mapping) in
    // the device's own pixels, y down, and gets area in them. The mapping is restored after.
    static void DrawInDevicePixels(CDC& dc, const CRect& area,
                                   const std::function<void(CDC& dc, const CRect& pixels)>& draw);

    // The title box, the track map, the test-information boxes, the data lines and the legend;
    // of the numbered lines only those in [windowStart, windowEnd) are printed, so that a long
    // header can be spread over pages. Moves the header rectangle's bottom to where the printed
    // lines end; gives the number after the last line.
    [[nodiscard]] int DrawPageHeader(CDC& dc, int firstLine, int windowStart, int windowEnd,
                                     Direction direction);
    // The track-map view's header: title box across the whole width and the map header lines.
    void DrawMapPageHeader(CDC& dc, Direction direction = Direction::YUp);
    // Team name, information text and, on a device that takes bitmaps, the team logo.
    void DrawPageFooter(CDC& dc, Direction direction);
    // A solid black frame 5 units wide round the rectangle.
    void DrawFrame(CDC& dc, const CRect& rect, FrameKind kind);
    // The logo (a missing or unreadable file draws none) in the box's left sixth, the title
    // centred in the rest.
    void DrawTitleBox(CDC& dc, const CRect& box, const std::string& logoFile,
                      const std::string& title, Direction direction);
    // The record's eight lines from firstLine on, printed when in the cursor's window, the box's
    // first row at cursor.y; sets cursor.lastPrinted to the box's last printed row (none when
    // it printed nothing). Gives firstLine + kLinesPerTest.
    [[nodiscard]] int DrawTestInfo(CDC& dc, const IPROVA& test, int firstLine, SLineCursor& cursor);

private:
    [[nodiscard]] std::string LoadText(const char* defaultText, const char* table, const char* key);
    [[nodiscard]] std::string HeaderTitle();
    [[nodiscard]] bool HasDrawableMap() const;
    void DrawMapOutline(CDC& dc, const CRect& area, Direction direction);
    void DrawDataLines(CDC& dc, int& line, SLineCursor& cursor);
    void DrawLegend(CDC& dc, int& line, SLineCursor& cursor, int right);

    std::array<char, lang::kTextBufferSize> m_textBuffer{}; // texts fetched from the library
    std::uint8_t m_charSet;

public:
    CRect m_bodyRect;
    std::vector<IPROVA> m_testInfos;               // in printing order
    const CVEKGestioneMappa* m_trackMap = nullptr; // not owned; may be null
    std::string m_headerLogoName;                  // relative to the program folder
    // One line per plotted channel and shown segment, and in parallel its colour.
    std::vector<std::string> m_dataLines;
    std::vector<COLORREF> m_dataColours;
    std::vector<std::string> m_mapHeaderLines;
    // Not owned; no legend when null.
    const SLegendEntry* m_legend = nullptr;
    int m_legendCount = 0;
    // Its bottom moves as the header is drawn.
    CRect m_headerRect;
    // By sector kind: straight, the corners of either turning direction.
    std::array<COLORREF, 3> m_sectorColours{RGB(0, 200, 0), RGB(255, 0, 0), RGB(0, 0, 255)};
    COLORREF m_legendBackColour = RGB(200, 200, 200);
    // The layout's print grid colour, kept as the document hands it; nothing draws with it.
    COLORREF m_gridColour = 0;
    CRect m_footerRect;
    std::string m_footerLogoPath;
    std::string m_footerInfo;
    std::string m_footerTeamName;
    COLORREF m_footerTextColour = RGB(0, 0, 0);
    COLORREF m_footerBackColour = RGB(255, 255, 255);
};
