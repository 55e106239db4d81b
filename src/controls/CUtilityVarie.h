#pragma once
// A small helper reached through one shared instance: fills a list with the laps of a test and
// forwards the arrow-head and colour-mixing computations of the drawing layer. It owns the text
// buffer that receives the language texts it fetches. User-interface thread only.

#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <memory>
#include <string>
#include <vector>

class CXListCtrl;

// One lap of a test as the lap list shows it.
struct SLapListEntry {
    int run = 1;
    int lap = 0;
    std::string timeText; // the test's lap-time text
};

class CUtilityVarie {
public:
    virtual ~CUtilityVarie();
    CUtilityVarie(const CUtilityVarie&) = delete;
    CUtilityVarie& operator=(const CUtilityVarie&) = delete;

    // Made on the first call, destroyed at process exit.
    static CUtilityVarie& GetInstance();

    // Clears the list (rows, then columns) and fills it with one row per lap of a test, in the
    // test's lap order: the lap number (every lap of one run) or run and lap number, and the lap
    // time; each row's user value is the lap's index. No laps given (no test): the list stays
    // as it is.
    void FillLapList(CXListCtrl* list, const std::vector<SLapListEntry>* laps);

    // See gdi::ComputeArrowHead: the tip is (x0, y0), the head lies toward (x1, y1).
    void ComputeArrowHead(int x0, int y0, int x1, int y1, int length, int halfWidth, CPoint& first,
                          CPoint& second) const;
    // a XOR b; with invert, (NOT b) XOR a limited to the low 24 bits.
    [[nodiscard]] COLORREF XorColor(COLORREF a, COLORREF b, bool invert) const;

    static constexpr std::size_t kBufferSize = 256;

private:
    CUtilityVarie();

    std::unique_ptr<char[]> m_buffer;
};
