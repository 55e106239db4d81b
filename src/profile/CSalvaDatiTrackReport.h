#pragma once
// Track report settings over the base table, with the unsaved legend switch.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiTrackReport.h"

class CSalvaDatiTrackReport : public CSalvaDatiBase, public ISalvaDatiTrackReport {
public:
    explicit CSalvaDatiTrackReport(CProfile* profile);

    // "MisuraRif" is validated with the channel keys.
    void SetDefaults() override;
    int GetCmdCheckBoxSelection() override;
    void SetCmdCheckBoxSelection(int selection) override;
    bool SupportsColourChannel() override { return true; }
    bool IsColourChannelUsed() override;

    IMisura* GetMisuraRif() override;
    void SetMisuraRif(IMisura* measure) override;
    void SetUsaMisuraPerColore(bool value) override;
    bool GetShowLegend() override { return m_showLegend; }
    void SetShowLegend(bool value) override { m_showLegend = value; }

protected:
    void CopyOwnFrom(const CSalvaDatiBase& other) override;

private:
    bool m_showLegend = true;
};
