// The document's least 3D objects: the scene's lap book and the two contexts.
#include "view3d/CGLAnalysisDataMng.h"

#include "data/CTLXTratto.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/IScene3DDocument.h"

#include <algorithm>

CGLGUIContext_Analysis::CGLGUIContext_Analysis(IProfile* profile) : m_profile(profile) {}

CGLGUIContext_Analysis::~CGLGUIContext_Analysis() {}

SGLRect CGLGUIContext_Analysis::GetLegendLineRect(std::uint16_t line, int width, int height) {
    const int n = line;
    SGLRect r{width - 162, height - 18 * n - 20, width - 10, height - 18 * n - 6};
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::max(r.x2, 0);
    r.y2 = std::max(r.y2, 0);
    return r;
}

CGLAnalysisDataMng::CGLAnalysisDataMng(const IScene3DDocument* document,
                                       CGLGUIContext_Analysis* legend,
                                       CGLDisplayContext* displayContext, IProfile* profile)
    : m_document(document), m_legend(legend), m_displayContext(displayContext), m_profile(profile) {
    if (m_legend != nullptr) {
        m_legend->SetDataManager(this);
    }
}

CGLAnalysisDataMng::~CGLAnalysisDataMng() {
    m_laps.clear();
    // The legend may have been given another manager since the constructor registered this one;
    // only its own registration is withdrawn.
    if (m_legend != nullptr && m_legend->GetDataManager() == this) {
        m_legend->SetDataManager(nullptr);
    }
}

bool CGLAnalysisDataMng::AddLap(int testId, CTLXTratto* segment) {
    // The range test must come before the entry is built, because the id is narrowed to 16 bits
    // there: 65536 would otherwise be stored as 0.
    if (segment == nullptr || testId < 0 || testId > 0xFFFF || m_document == nullptr ||
        !m_document->HasGpsSamples(testId)) {
        return false;
    }
    // Nothing checks for duplicates, so adding the same lap twice makes two entries; RemoveLap
    // then erases both in one call.
    m_laps.push_back({static_cast<std::uint16_t>(testId), segment->GetFirstLap(), segment});
    return true;
}

bool CGLAnalysisDataMng::RemoveLap(int testId, int lapIndex) {
    const auto removed = std::erase_if(m_laps, [&](const SceneLapEntry& e) {
        return e.testId == testId && e.lapIndex == lapIndex;
    });
    if (removed > 0) {
        Record("RebuildLapObjects");
    }
    return removed > 0;
}

void CGLAnalysisDataMng::RemoveTest(int testId) {
    // Only the scene's objects go: the GPS data keeps the track until a later test with the same
    // id number replaces it.
    std::erase_if(m_laps, [&](const SceneLapEntry& e) { return e.testId == testId; });
    // Recorded even when no entry matched, unlike RemoveLap, which records only after a real
    // removal.
    Record("RebuildAll");
}

void CGLAnalysisDataMng::RebuildScene() {
    Record("RebuildScene");
}

void CGLAnalysisDataMng::UpdateLapRanges(bool refreshLegend) {
    // UpdateCursors follows in the same call, so a recording shows the range entry first and the
    // cursor entry straight after it.
    Record(refreshLegend ? "UpdateLapRanges 1" : "UpdateLapRanges 0");
    UpdateCursors();
}

void CGLAnalysisDataMng::UpdateCursors() {
    Record("UpdateCursors");
}

void CGLAnalysisDataMng::ApplyLapColours() {
    Record("ApplyLapColours");
}

void CGLAnalysisDataMng::RefreshLegendColour(CTLXTratto* segment) {
    (void)segment;
    Record("RefreshLegendColour");
}

void CGLAnalysisDataMng::SetRunsAligned(bool aligned) {
    m_runsAligned = aligned ? 1 : 0;
    if (m_displayContext != nullptr) {
        m_displayContext->SetRunsAligned(aligned);
    }
    UpdateLapRanges(false);
}

void CGLAnalysisDataMng::SetCallLogRecording(bool on) {
    m_recording = on;
    // Switching off drops what was recorded and asks for the memory back; switching on again
    // starts from an empty log.
    if (!on) {
        m_calls.clear();
        m_calls.shrink_to_fit();
    }
}

void CGLAnalysisDataMng::Record(const char* call) {
    if (m_recording) {
        m_calls.emplace_back(call);
    }
}
