/*
 * Holds what the channels report needs to lay out, colour and sort its table, reached through
 * ISalvaDati's shared object. Cell colours come as background and text pairs chosen by row kind
 * and state: four pairs each for best lap, minima, maxima and averages, and one for the statistics
 * row, 17 pairs in all. The sorting is kept as one triple of direction, channel and report type:
 * after SetDataInfo(true, m, 2), GetOrdering answers true for m and 2 but false for m and 1. A
 * false answer therefore does not tell a mismatch from a stored false direction.
 */
#pragma once
// Settings of the channels report (type 10): page layout, best-lap marking, the colour pairs of
// its cells (background and text, for the normal, alarm, highlighted and highlighted-alarm
// states), the split groups and statistics rows shown, and the current sorting ("data info").
// The command check boxes are ISalvaDati's.

#include "platform/ColorRef.h"
#include "profile/ISalvaDati.h"

#include <cstdint>

// Adding a colour state or row kind means adding both the background and the text accessors, since
// a cell needs the two together to stay readable.
class ISalvaDatiRapportoMisure : public virtual ISalvaDati {
public:
    // The page setters answer true.
    [[nodiscard]] virtual std::uint16_t GetRowsAPage() = 0;
    // The argument is unsigned and 16 bits wide, so a larger int is reduced before the call sees
    // it: 70000 arrives as 4464 and -1 as 65535. The answer is true whatever is passed, so it
    // cannot serve as a range check; callers check the value first.
    virtual bool SetRowsAPage(std::uint16_t value) = 0;
    [[nodiscard]] virtual std::uint16_t GetColumnsAPage() = 0;
    virtual bool SetColumnsAPage(std::uint16_t value) = 0;
    [[nodiscard]] virtual int GetFontHeight() = 0;
    // Takes a signed int, unlike the row and column counts, so a negative height is not wrapped by
    // the conversion.
    virtual bool SetFontHeight(int value) = 0;
    // 0 differences, 1 cumulative (limited to 0-1 when read).
    [[nodiscard]] virtual int GetLogic() = 0;
    // The 0-1 limit is applied on reading, so a value outside it is not refused here; read it back
    // to learn which logic is in force.
    virtual void SetLogic(int value) = 0;
    [[nodiscard]] virtual bool GetBestLapBold() = 0;
    // Bold marking is apart from the best-lap colours, so either can change without the other.
    virtual void SetBestLapBold(bool value) = 0;
    // Best lap in the four states, then the statistics row.
    [[nodiscard]] virtual COLORREF GetBestLapColorNormale() = 0;
    [[nodiscard]] virtual COLORREF GetBestLapColorNormaleTxt() = 0;
    // COLORREF follows the Windows layout 0x00BBGGRR, with red in the low byte: 0x000000FF is pure
    // red, and a web-style RRGGBB number must have its red and blue bytes swapped first.
    virtual void SetBestLapColorNormale(COLORREF value) = 0;
    virtual void SetBestLapColorNormaleTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetBestLapColorAllarme() = 0;
    [[nodiscard]] virtual COLORREF GetBestLapColorAllarmeTxt() = 0;
    virtual void SetBestLapColorAllarme(COLORREF value) = 0;
    virtual void SetBestLapColorAllarmeTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetBestLapColorEvidence() = 0;
    [[nodiscard]] virtual COLORREF GetBestLapColorEvidenceTxt() = 0;
    virtual void SetBestLapColorEvidence(COLORREF value) = 0;
    virtual void SetBestLapColorEvidenceTxt(COLORREF value) = 0;
    // A cell that is both highlighted and in alarm has a pair of its own. It is not mixed from the
    // two pairs above, so changing those leaves this one as it was.
    [[nodiscard]] virtual COLORREF GetBestLapColorEviallarme() = 0;
    [[nodiscard]] virtual COLORREF GetBestLapColorEviallarmeTxt() = 0;
    virtual void SetBestLapColorEviallarme(COLORREF value) = 0;
    virtual void SetBestLapColorEviallarmeTxt(COLORREF value) = 0;
    // The statistics row has only the normal pair, so there is no alarm or highlighted colour to
    // ask for.
    [[nodiscard]] virtual COLORREF GetStatColorNormale() = 0;
    [[nodiscard]] virtual COLORREF GetStatColorNormaleTxt() = 0;
    virtual void SetStatColorNormale(COLORREF value) = 0;
    virtual void SetStatColorNormaleTxt(COLORREF value) = 0;
    // The split groups and statistics rows the report shows.
    [[nodiscard]] virtual bool GetViewTLXSplitGroupByTheSameLap() = 0;
    // Grouping by lap and by split number are separate flags, for the TLX and the MAP splits
    // alike, so turning one on does not by itself turn the other off.
    virtual void SetViewTLXSplitGroupByTheSameLap(bool value) = 0;
    [[nodiscard]] virtual bool GetViewTLXSplitGroupByTheSameSplitNumber() = 0;
    virtual void SetViewTLXSplitGroupByTheSameSplitNumber(bool value) = 0;
    [[nodiscard]] virtual bool GetViewMAPSplitGroupByTheSameLap() = 0;
    virtual void SetViewMAPSplitGroupByTheSameLap(bool value) = 0;
    [[nodiscard]] virtual bool GetViewMAPSplitGroupByTheSameSplitNumber() = 0;
    virtual void SetViewMAPSplitGroupByTheSameSplitNumber(bool value) = 0;
    // Statistics for the single groups and for all groups together are separate switches, and both
    // can be on at once.
    [[nodiscard]] virtual bool GetViewStatisticsForEachSplitGroup() = 0;
    virtual void SetViewStatisticsForEachSplitGroup(bool value) = 0;
    [[nodiscard]] virtual bool GetViewStatisticsForAllSplitGroups() = 0;
    virtual void SetViewStatisticsForAllSplitGroups(bool value) = 0;
    // Minima, maxima and averages, each in the four states.
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsNormale() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsNormaleTxt() = 0;
    virtual void SetChanRepColorPropertyOfMinsNormale(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMinsNormaleTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsAllarme() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsAllarmeTxt() = 0;
    virtual void SetChanRepColorPropertyOfMinsAllarme(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMinsAllarmeTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsEvidence() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsEvidenceTxt() = 0;
    virtual void SetChanRepColorPropertyOfMinsEvidence(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMinsEvidenceTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsEviallarme() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMinsEviallarmeTxt() = 0;
    virtual void SetChanRepColorPropertyOfMinsEviallarme(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMinsEviallarmeTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsNormale() = 0;
    // The text colour of the normal state, although the name leaves out Normale; it pairs with
    // GetChanRepColorPropertyOfMaxsNormale, not with the whole group of maxima.
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsTxt() = 0;
    virtual void SetChanRepColorPropertyOfMaxsNormale(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMaxsTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsAllarme() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsAllarmeTxt() = 0;
    virtual void SetChanRepColorPropertyOfMaxsAllarme(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMaxsAllarmeTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsEvidence() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsEvidenceTxt() = 0;
    virtual void SetChanRepColorPropertyOfMaxsEvidence(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMaxsEvidenceTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsEviallarme() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorPropertyOfMaxsEviallarmeTxt() = 0;
    virtual void SetChanRepColorPropertyOfMaxsEviallarme(COLORREF value) = 0;
    virtual void SetChanRepColorPropertyOfMaxsEviallarmeTxt(COLORREF value) = 0;
    // The averages follow the same four states as minima and maxima, but their names lack
    // PropertyOf, so code that builds or searches for the names by pattern must treat them apart.
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageNormale() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageNormaleTxt() = 0;
    virtual void SetChanRepColorAverageNormale(COLORREF value) = 0;
    virtual void SetChanRepColorAverageNormaleTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageAllarme() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageAllarmeTxt() = 0;
    virtual void SetChanRepColorAverageAllarme(COLORREF value) = 0;
    virtual void SetChanRepColorAverageAllarmeTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageEvidence() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageEvidenceTxt() = 0;
    virtual void SetChanRepColorAverageEvidence(COLORREF value) = 0;
    virtual void SetChanRepColorAverageEvidenceTxt(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageEviallarme() = 0;
    [[nodiscard]] virtual COLORREF GetChanRepColorAverageEviallarmeTxt() = 0;
    virtual void SetChanRepColorAverageEviallarme(COLORREF value) = 0;
    // Background and text are set by separate calls, so a caller changing a pair makes both before
    // the report is redrawn.
    virtual void SetChanRepColorAverageEviallarmeTxt(COLORREF value) = 0;
    // Stores the sorting: its direction flag, by which channel (not owned) and in which
    // report type.
    virtual void SetDataInfo(bool ordering, IMisura* measure, int reportType) = 0;
    // The stored direction flag when measure and report type are the stored ones, else false;
    // the answer is also put into ordering.
    virtual bool GetOrdering(bool& ordering, IMisura* measure, int reportType) = 0;
};
