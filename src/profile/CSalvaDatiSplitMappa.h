#pragma once
// Split-times table settings over the base table; no profile, no measure references.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiSplitMappa.h"

class CSalvaDatiSplitMappa : public CSalvaDatiBase, public ISalvaDatiSplitMappa {
public:
    CSalvaDatiSplitMappa();

    std::uint16_t GetRowsAPage() override;
    void SetRowsAPage(std::uint16_t value) override;
    std::uint16_t GetColumnsAPage() override;
    void SetColumnsAPage(std::uint16_t value) override;
    int GetFontHeight() override;
    void SetFontHeight(int value) override;
    int GetLogic() override;
    void SetLogic(int value) override;
    int GetNumGraf() override;
    void SetNumGraf(int value) override;
    bool GetBestLapBold() override;
    void SetBestLapBold(bool value) override;
    bool GetBestSplitBold() override;
    void SetBestSplitBold(bool value) override;
    COLORREF GetBestLapColor() override;
    void SetBestLapColor(COLORREF value) override;
    COLORREF GetBestSplitColor() override;
    void SetBestSplitColor(COLORREF value) override;
    COLORREF GetBestDoneColor() override;
    void SetBestDoneColor(COLORREF value) override;
    COLORREF GetStatColor() override;
    void SetStatColor(COLORREF value) override;
    COLORREF GetIstoBackgroundColor() override;
    void SetIstoBackgroundColor(COLORREF value) override;
    COLORREF GetIstoForegroundPositiveColor() override;
    void SetIstoForegroundPositiveColor(COLORREF value) override;
    COLORREF GetIstoForegroundNegativeColor() override;
    void SetIstoForegroundNegativeColor(COLORREF value) override;
    COLORREF GetIstoStatColor() override;
    void SetIstoStatColor(COLORREF value) override;
};
