#pragma once
// Time/distance graph settings over the base table.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiMisTimeDist.h"

class CSalvaDatiMisTimeDist : public CSalvaDatiBase, public ISalvaDatiMisTimeDist {
public:
    explicit CSalvaDatiMisTimeDist(CProfile* profile);

    void SetDISPOSIZIONE(int value) override;
    int GetTIPOGRAFICO_INNER() override;
    void SetTIPOGRAFICO_INNER(int value) override;
    int GetSpessoreLinea() override;
    void SetSpessoreLinea(int value) override;
    int GetTIPOCURSORE() override;
    void SetTIPOCURSORE(int value) override;
    bool GetShowChannelsTags() override;
    void SetShowChannelsTags(bool value) override;
    bool GetShowTimeCompare() override;
    void SetShowTimeCompare(bool value) override;
    bool GetShowTimeET() override;
    void SetShowTimeET(bool value) override;
    bool GetShowTimeIntervals() override;
    void SetShowTimeIntervals(bool value) override;
    bool GetShowShiftRpm() override;
    void SetShowShiftRpm(bool value) override;
    bool GetShowRpm121() override;
    void SetShowRpm121(bool value) override;
    bool GetShowCarTimeReaction() override;
    void SetShowCarTimeReaction(bool value) override;
    bool GetShowRateWithDelta() override;
    void SetShowRateWithDelta(bool value) override;
    bool SupportsOption(int option) override;
    int GetTIPODISEGNO() override;
    void SetTIPODISEGNO(int value) override;
    int GetDimLinea() override;
    void SetDimLinea(int value) override;
    int GetDimPunti() override;
    void SetDimPunti(int value) override;
    int GetDimCerchi() override;
    void SetDimCerchi(int value) override;
    IMisura* GetMisurax() override;
    void SetMisurax(IMisura* measure) override;
    int GetTipoBase() override;
    void SetTipoBase(int value) override;
    int GetNIntervalli() override;
    void SetNIntervalli(int value) override;
    int GetShowScaleAutomatically() override;
    void SetShowScaleAutomatically(int value) override;
};
