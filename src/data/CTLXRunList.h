#pragma once
// The runs of a test, one per run record in run-record order, owned by the list. Built when the
// test is opened and destroyed with it or before a reload.

#include <memory>
#include <vector>

class CTLX;
class CTLXRun;
class CVehicleTypeSetting;

class CTLXRunList {
public:
    // One run per run record (the extension's run count, limited to the records held).
    CTLXRunList(CTLX& test, CVehicleTypeSetting* vehicleType);
    ~CTLXRunList();
    CTLXRunList(const CTLXRunList&) = delete;
    CTLXRunList& operator=(const CTLXRunList&) = delete;

    int GetCount() const { return static_cast<int>(m_runs.size()); }
    // Null (and a soft assert) for an index outside the list.
    CTLXRun* GetAt(int i) const;
    void DeleteAll();
    void RebuildSegmentChannels();
    // The same operation on every run; true only when every run succeeded.
    [[nodiscard]] bool ComputeScaledChannel(int channel);
    [[nodiscard]] bool ComputeShaftSpeedChannel(int channel);
    [[nodiscard]] bool ComputeShaftAccelerationChannel(int channel);
    CTLX& GetTest() const { return *m_test; }

private:
    CTLX* m_test;
    std::vector<std::unique_ptr<CTLXRun>> m_runs;
};
