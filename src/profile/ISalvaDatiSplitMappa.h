#pragma once
// Settings of the split-times table of the track map (type 7): the lap-times table's options
// with the numerical or graphical display. Setters store the value as given.

#include "platform/ColorRef.h"
#include "profile/ISalvaDati.h"

#include <cstdint>

class ISalvaDatiSplitMappa : public virtual ISalvaDati {
public:
    [[nodiscard]] virtual std::uint16_t GetRowsAPage() = 0;
    virtual void SetRowsAPage(std::uint16_t value) = 0;
    [[nodiscard]] virtual std::uint16_t GetColumnsAPage() = 0;
    virtual void SetColumnsAPage(std::uint16_t value) = 0;
    [[nodiscard]] virtual int GetFontHeight() = 0;
    virtual void SetFontHeight(int value) = 0;
    // 0 differences, 1 cumulative (limited to 0-1 when read).
    [[nodiscard]] virtual int GetLogic() = 0;
    virtual void SetLogic(int value) = 0;
    // 0 numerical, 1 graphical (limited to 0-1 when read); SetDefaults keeps it.
    [[nodiscard]] virtual int GetNumGraf() = 0;
    virtual void SetNumGraf(int value) = 0;
    [[nodiscard]] virtual bool GetBestLapBold() = 0;
    virtual void SetBestLapBold(bool value) = 0;
    [[nodiscard]] virtual bool GetBestSplitBold() = 0;
    virtual void SetBestSplitBold(bool value) = 0;
    [[nodiscard]] virtual COLORREF GetBestLapColor() = 0;
    virtual void SetBestLapColor(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetBestSplitColor() = 0;
    virtual void SetBestSplitColor(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetBestDoneColor() = 0;
    virtual void SetBestDoneColor(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetStatColor() = 0;
    virtual void SetStatColor(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetIstoBackgroundColor() = 0;
    virtual void SetIstoBackgroundColor(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetIstoForegroundPositiveColor() = 0;
    virtual void SetIstoForegroundPositiveColor(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetIstoForegroundNegativeColor() = 0;
    virtual void SetIstoForegroundNegativeColor(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetIstoStatColor() = 0;
    virtual void SetIstoStatColor(COLORREF value) = 0;
};
