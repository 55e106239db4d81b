#pragma once
// X-Y window settings over the base table.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiMisXY.h"

class CSalvaDatiMisXY : public CSalvaDatiBase, public ISalvaDatiMisXY {
public:
    explicit CSalvaDatiMisXY(CProfile* profile);

    void SetDISPOSIZIONE(int value) override;
    int GetCursorType() override;
    void SetCursorType(int value) override;
    int GetDrawType() override;
    void SetDrawType(int value) override;
    int GetLineWidth() override;
    void SetLineWidth(int value) override;
    int GetDotSize() override;
    void SetDotSize(int value) override;
    int GetCircleSize() override;
    void SetCircleSize(int value) override;
    IMisura* GetXMeasure() override;
    void SetXMeasure(IMisura* measure) override;
    bool SupportsOption(int option) override;
};
