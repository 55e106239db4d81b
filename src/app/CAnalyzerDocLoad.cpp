// Loading and unloading tests.

#include "app/CAnalyzerDoc.h"

#include "data/CTLX.h"
#include "profile/IProfile.h"

#include <memory>

// A plain load: open, append, show the best lap. The full load replaces it.
int CAnalyzerDoc::LoadTest(const std::string& path, std::uint8_t notify) {
    auto test =
        std::make_unique<CTLX>(m_app.GetVehicleTypeSetting(), m_app.GetProfile(),
                               m_app.GetUnitsManager(), m_app.GetMathEngine(), GetFreeTestId());
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, m_app.GetVehicleTypeSetting()) == 0) {
        return 0;
    }
    CTLX* loaded = AppendLoadedTest(std::move(test));
    LoadTestGps(loaded);
    (void)ShowBestLapOnly(loaded);
    if (notify == 1) {
        SendViewHint(nullptr, ViewHint::TestLoaded);
    }
    return 1;
}

bool CAnalyzerDoc::UnloadTest(CTLX* test) {
    if (test == nullptr || !IsTestLoaded(test)) {
        return true;
    }
    std::unique_ptr<CTLX> owned = RemoveLoadedTest(test);
    SendViewHint(nullptr, ViewHint::TestUnloaded);
    return true;
}

void CAnalyzerDoc::OnUnloadTest() {
    if (GetTestCount() == 1) {
        (void)UnloadTest(GetTest(0));
    }
}

void CAnalyzerDoc::ReloadTest(CTLX* test, std::uint8_t notify) {
    if (test == nullptr) {
        return;
    }
    const std::string path = test->GetFullPath();
    if (UnloadTest(test)) {
        (void)LoadTest(path, notify);
    }
}

int CAnalyzerDoc::SaveTestAndUpdateDatabase(CTLX* test) {
    return test != nullptr ? 1 : 0;
}

void CAnalyzerDoc::DisableNonMarkerLaps(CTLX*) {}
