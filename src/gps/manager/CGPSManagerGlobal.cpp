#include "gps/manager/CGPSManagerGlobal.h"

#include "channels/CUnitPreferences.h"
#include "gps/manager/CGPSLapSplitter.h"

#include <utility>

namespace {

SGpsManagerContext& Context() {
    static SGpsManagerContext context;
    return context;
}

std::unique_ptr<CGPSManagerGlobal>& Global() {
    static std::unique_ptr<CGPSManagerGlobal> global;
    return global;
}

} // namespace

CGPSManagerGlobal::CGPSManagerGlobal(SGpsManagerContext context) : m_context(std::move(context)) {}

CGPSManagerGlobal::~CGPSManagerGlobal() = default;

void CGPSManagerGlobal::SetMeasureSystem(GpsCoordinateMode mode, bool refresh) {
    (void)refresh;
    m_coordinateMode = mode;
}

GpsUnitSystem CGPSManagerGlobal::GetUnitSystem() const {
    const CUnitPreferences* units = m_context.unitPreferences;
    return units != nullptr && units->m_imperial != 0 ? GpsUnitSystem::Imperial
                                                      : GpsUnitSystem::Metric;
}

void CGPSManagerGlobal::SetLapSplitter(std::unique_ptr<CGPSLapSplitter> splitter) {
    m_lapSplitter = std::move(splitter);
}

bool CGPSManagerGlobal::NeedsLapDetection() const {
    return m_splitterEnabled != 0 && m_lapSplitter != nullptr &&
           m_lapSplitter->GetFirstLineChanged();
}

std::string CGPSManagerGlobal::GetCurrentTrackName() const {
    return m_lapSplitter != nullptr ? m_lapSplitter->GetText(1) : std::string();
}

void CGPSManagerGlobal::ShowMessage(const platform::UserMessage& message) const {
    if (m_context.showMessage) {
        m_context.showMessage(message);
    }
}

void SetGPSManagerContext(SGpsManagerContext context) {
    Context() = std::move(context);
}

CGPSManagerGlobal* GetGPSManagerGlobal() {
    std::unique_ptr<CGPSManagerGlobal>& global = Global();
    if (global == nullptr) {
        global = std::make_unique<CGPSManagerGlobal>(Context());
    }
    return global.get();
}

void DestroyGPSManagerGlobal() {
    Global().reset();
}
