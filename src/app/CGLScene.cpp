// The document's least 3D objects: the scene's lap book and the two contexts.
#include "app/CGLAnalysisDataMng.h"

#include "app/CGLDisplayContext.h"
#include "app/CGLGUIContext_Analysis.h"
#include "app/DocumentGpsData.h"
#include "data/CTLXTratto.h"

#include <algorithm>

CGLGUIContext_Analysis::CGLGUIContext_Analysis(IProfile* profile) : m_profile(profile) {}

CGLGUIContext_Analysis::~CGLGUIContext_Analysis() {}

CGLDisplayContext::CGLDisplayContext() {}

CGLDisplayContext::~CGLDisplayContext() {}

CGLAnalysisDataMng::CGLAnalysisDataMng(CAnalyzerDoc* document, CGLGUIContext_Analysis* legend,
                                       CGLDisplayContext* displayContext, IDocumentGpsData* gpsData,
                                       IProfile* profile)
    : m_document(document), m_legend(legend), m_displayContext(displayContext), m_gpsData(gpsData),
      m_profile(profile) {
    if (m_legend != nullptr) {
        m_legend->SetDataManager(this);
    }
}

CGLAnalysisDataMng::~CGLAnalysisDataMng() {
    m_laps.clear();
    if (m_legend != nullptr && m_legend->GetDataManager() == this) {
        m_legend->SetDataManager(nullptr);
    }
}

bool CGLAnalysisDataMng::AddLap(int testId, CTLXTratto* segment) {
    if (segment == nullptr || testId < 0 || testId > 0xFFFF || m_gpsData == nullptr ||
        !m_gpsData->HasSamples(testId)) {
        return false;
    }
    m_laps.push_back({static_cast<std::uint16_t>(testId), segment->GetFirstLap(), segment});
    return true;
}

bool CGLAnalysisDataMng::RemoveLap(int testId, int lapIndex) {
    const auto removed = std::erase_if(m_laps, [&](const SceneLapEntry& e) {
        return e.testId == testId && e.lapIndex == lapIndex;
    });
    if (removed > 0) {
        m_calls.emplace_back("RebuildLapObjects");
    }
    return removed > 0;
}

void CGLAnalysisDataMng::RemoveTest(int testId) {
    // Only the scene's objects go: the GPS data keeps the track until a later test with the same
    // id number replaces it.
    std::erase_if(m_laps, [&](const SceneLapEntry& e) { return e.testId == testId; });
    m_calls.emplace_back("RebuildAll");
}

void CGLAnalysisDataMng::RebuildScene() {
    m_calls.emplace_back("RebuildScene");
}

void CGLAnalysisDataMng::UpdateLapRanges(bool refreshLegend) {
    m_calls.emplace_back(refreshLegend ? "UpdateLapRanges 1" : "UpdateLapRanges 0");
    UpdateCursors();
}

void CGLAnalysisDataMng::UpdateCursors() {
    m_calls.emplace_back("UpdateCursors");
}

void CGLAnalysisDataMng::ApplyLapColours() {
    m_calls.emplace_back("ApplyLapColours");
}

void CGLAnalysisDataMng::RefreshLegendColour(CTLXTratto* segment) {
    (void)segment;
    m_calls.emplace_back("RefreshLegendColour");
}

void CGLAnalysisDataMng::SetRunsAligned(bool aligned) {
    m_runsAligned = aligned ? 1 : 0;
    if (m_displayContext != nullptr) {
        m_displayContext->SetRunsAligned(aligned);
    }
    UpdateLapRanges(false);
}
