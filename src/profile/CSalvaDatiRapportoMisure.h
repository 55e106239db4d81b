/*
 * Declares the class through which channel report options are read and written, as typed getters
 * and setters. It adds no data members of its own, so whatever the accessors keep is held through
 * its bases. Callers can work against ISalvaDatiRapportoMisure and need not know the concrete
 * class. Most options are single values; the ordering is the exception, being addressed by a
 * measure and a report type. SetDefaults is not redeclared here, so the inherited one runs.
 */
#pragma once
// Channels report settings over the base table. SetDefaults resets only the page layout; a copy
// takes every value but the sorting.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiRapportoMisure.h"

// The two bases are separate subobjects, so a pointer to one may differ in address from a pointer
// to the other. Convert between them through this class with ordinary or static casts; a
// reinterpret_cast or a trip through void* can yield a wrong address.
class CSalvaDatiRapportoMisure : public CSalvaDatiBase, public ISalvaDatiRapportoMisure {
public:
    // Being explicit, it keeps a bare CProfile* from turning silently into a temporary settings
    // object where this class is expected.
    explicit CSalvaDatiRapportoMisure(CProfile* profile);

    int GetCmdCheckBoxSelection() override;
    void SetCmdCheckBoxSelection(int selection) override;

    std::uint16_t GetRowsAPage() override;
    // Like SetColumnsAPage and SetFontHeight, this returns a bool where the other setters return
    // nothing, so callers have a result to look at. The parameter has 16 bits: an int of 65536
    // arrives as 0 before the body runs.
    bool SetRowsAPage(std::uint16_t value) override;
    std::uint16_t GetColumnsAPage() override;
    bool SetColumnsAPage(std::uint16_t value) override;
    int GetFontHeight() override;
    bool SetFontHeight(int value) override;
    int GetLogic() override;
    void SetLogic(int value) override;
    bool GetBestLapBold() override;
    void SetBestLapBold(bool value) override;
    // A COLORREF is laid out as 0x00BBGGRR, with red in the low byte, so 0x000000FF is pure red
    // and not blue. Values taken from RRGGBB notation need their outer bytes swapped first.
    COLORREF GetBestLapColorNormale() override;
    COLORREF GetBestLapColorNormaleTxt() override;
    void SetBestLapColorNormale(COLORREF value) override;
    void SetBestLapColorNormaleTxt(COLORREF value) override;
    COLORREF GetBestLapColorAllarme() override;
    COLORREF GetBestLapColorAllarmeTxt() override;
    void SetBestLapColorAllarme(COLORREF value) override;
    void SetBestLapColorAllarmeTxt(COLORREF value) override;
    COLORREF GetBestLapColorEvidence() override;
    COLORREF GetBestLapColorEvidenceTxt() override;
    void SetBestLapColorEvidence(COLORREF value) override;
    void SetBestLapColorEvidenceTxt(COLORREF value) override;
    COLORREF GetBestLapColorEviallarme() override;
    COLORREF GetBestLapColorEviallarmeTxt() override;
    void SetBestLapColorEviallarme(COLORREF value) override;
    void SetBestLapColorEviallarmeTxt(COLORREF value) override;
    COLORREF GetStatColorNormale() override;
    COLORREF GetStatColorNormaleTxt() override;
    void SetStatColorNormale(COLORREF value) override;
    void SetStatColorNormaleTxt(COLORREF value) override;
    // Grouping by lap and grouping by split number are independent flags, held apart again for TLX
    // and MAP. The signatures do not make them exclusive, so code reading them has to cope with
    // both being true.
    bool GetViewTLXSplitGroupByTheSameLap() override;
    void SetViewTLXSplitGroupByTheSameLap(bool value) override;
    bool GetViewTLXSplitGroupByTheSameSplitNumber() override;
    void SetViewTLXSplitGroupByTheSameSplitNumber(bool value) override;
    bool GetViewMAPSplitGroupByTheSameLap() override;
    void SetViewMAPSplitGroupByTheSameLap(bool value) override;
    bool GetViewMAPSplitGroupByTheSameSplitNumber() override;
    void SetViewMAPSplitGroupByTheSameSplitNumber(bool value) override;
    bool GetViewStatisticsForEachSplitGroup() override;
    void SetViewStatisticsForEachSplitGroup(bool value) override;
    bool GetViewStatisticsForAllSplitGroups() override;
    void SetViewStatisticsForAllSplitGroups(bool value) override;
    COLORREF GetChanRepColorPropertyOfMinsNormale() override;
    COLORREF GetChanRepColorPropertyOfMinsNormaleTxt() override;
    void SetChanRepColorPropertyOfMinsNormale(COLORREF value) override;
    void SetChanRepColorPropertyOfMinsNormaleTxt(COLORREF value) override;
    COLORREF GetChanRepColorPropertyOfMinsAllarme() override;
    COLORREF GetChanRepColorPropertyOfMinsAllarmeTxt() override;
    void SetChanRepColorPropertyOfMinsAllarme(COLORREF value) override;
    void SetChanRepColorPropertyOfMinsAllarmeTxt(COLORREF value) override;
    COLORREF GetChanRepColorPropertyOfMinsEvidence() override;
    COLORREF GetChanRepColorPropertyOfMinsEvidenceTxt() override;
    void SetChanRepColorPropertyOfMinsEvidence(COLORREF value) override;
    void SetChanRepColorPropertyOfMinsEvidenceTxt(COLORREF value) override;
    COLORREF GetChanRepColorPropertyOfMinsEviallarme() override;
    COLORREF GetChanRepColorPropertyOfMinsEviallarmeTxt() override;
    void SetChanRepColorPropertyOfMinsEviallarme(COLORREF value) override;
    void SetChanRepColorPropertyOfMinsEviallarmeTxt(COLORREF value) override;
    COLORREF GetChanRepColorPropertyOfMaxsNormale() override;
    // This name lacks the "Normale" found in the matching Mins accessor. Because of override it
    // must equal the interface's name, so renaming it here alone stops the build.
    COLORREF GetChanRepColorPropertyOfMaxsTxt() override;
    void SetChanRepColorPropertyOfMaxsNormale(COLORREF value) override;
    void SetChanRepColorPropertyOfMaxsTxt(COLORREF value) override;
    COLORREF GetChanRepColorPropertyOfMaxsAllarme() override;
    COLORREF GetChanRepColorPropertyOfMaxsAllarmeTxt() override;
    void SetChanRepColorPropertyOfMaxsAllarme(COLORREF value) override;
    void SetChanRepColorPropertyOfMaxsAllarmeTxt(COLORREF value) override;
    COLORREF GetChanRepColorPropertyOfMaxsEvidence() override;
    COLORREF GetChanRepColorPropertyOfMaxsEvidenceTxt() override;
    void SetChanRepColorPropertyOfMaxsEvidence(COLORREF value) override;
    void SetChanRepColorPropertyOfMaxsEvidenceTxt(COLORREF value) override;
    COLORREF GetChanRepColorPropertyOfMaxsEviallarme() override;
    COLORREF GetChanRepColorPropertyOfMaxsEviallarmeTxt() override;
    void SetChanRepColorPropertyOfMaxsEviallarme(COLORREF value) override;
    void SetChanRepColorPropertyOfMaxsEviallarmeTxt(COLORREF value) override;
    COLORREF GetChanRepColorAverageNormale() override;
    COLORREF GetChanRepColorAverageNormaleTxt() override;
    void SetChanRepColorAverageNormale(COLORREF value) override;
    void SetChanRepColorAverageNormaleTxt(COLORREF value) override;
    COLORREF GetChanRepColorAverageAllarme() override;
    COLORREF GetChanRepColorAverageAllarmeTxt() override;
    void SetChanRepColorAverageAllarme(COLORREF value) override;
    void SetChanRepColorAverageAllarmeTxt(COLORREF value) override;
    COLORREF GetChanRepColorAverageEvidence() override;
    COLORREF GetChanRepColorAverageEvidenceTxt() override;
    void SetChanRepColorAverageEvidence(COLORREF value) override;
    void SetChanRepColorAverageEvidenceTxt(COLORREF value) override;
    COLORREF GetChanRepColorAverageEviallarme() override;
    COLORREF GetChanRepColorAverageEviallarmeTxt() override;
    void SetChanRepColorAverageEviallarme(COLORREF value) override;
    void SetChanRepColorAverageEviallarmeTxt(COLORREF value) override;
    // The counterpart of GetOrdering in spite of the different name: both address the ordering by
    // the same measure and report type.
    void SetDataInfo(bool ordering, IMisura* measure, int reportType) override;
    // Gives two answers: the ordering through the reference and a separate bool as the result. Do
    // not take the returned bool for the ordering itself.
    bool GetOrdering(bool& ordering, IMisura* measure, int reportType) override;
};
