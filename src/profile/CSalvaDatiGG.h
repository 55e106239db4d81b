/*
 * Exposes line width, cursor type and four acceleration channels as settings. Two key lists serve
 * the four channels, one for each direction.
 */
#pragma once
// G-G window settings over the base table; the channel keys are the four accelerations' lists
// appended (2, 1, 2, 1).

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiGG.h"

class CSalvaDatiGG : public CSalvaDatiBase, public ISalvaDatiGG {
public:
    explicit CSalvaDatiGG(CProfile* profile);

    int GetLineWidth() override;
    void SetLineWidth(int value) override;
    int GetCursorType() override;
    void SetCursorType(int value) override;
    IMisura* GetAccLonGps() override;
    void SetAccLonGps(IMisura* measure) override;
    IMisura* GetAccLatGps() override;
    void SetAccLatGps(IMisura* measure) override;
    IMisura* GetAccLonIn() override;
    void SetAccLonIn(IMisura* measure) override;
    IMisura* GetAccLatIn() override;
    void SetAccLatIn(IMisura* measure) override;

private:
    // Used for both longitudinal channels, and appended twice to the combined keys; m_keysLateral
    // is used the same way.
    std::vector<SChiaveBase> m_keysLongitudinal{{2, -1}};
    std::vector<SChiaveBase> m_keysLateral{{1, -1}};
};
