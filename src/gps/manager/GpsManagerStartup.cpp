#include "gps/manager/GpsManagerStartup.h"

#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"

#include <memory>

void StartGpsManager(platform::WindowHandle documentOwner) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    global->SetLapSplitter(
        std::make_unique<CGPSLapSplitter>(global->GetMeasureSystem(), "", "", "", ""));
    global->CreateManagerDoc(documentOwner);
}

void StopGpsManager() {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    global->SetLapSplitter(nullptr);
    // A setting that cannot be written keeps the old file; nothing is told at exit.
    (void)global->SaveFilterSetting();
    (void)global->SaveGridSortSettings();
    DestroyGPSManagerGlobal();
}
