/*
 * Loads a test's track or a track shape into the document's own track store and displays it. Both
 * loads take the same path: wait cursor on, load with the program's lap splitter, refresh the
 * display data, then show the whole track if the load succeeded. The display manager works through
 * raw pointers to the document's other parts, which sets the order of construction and
 * destruction.
 */
#include "gps/manager/CGPSManagerDoc.h"

#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPSShowDataMng.h"
#include "gps/manager/GpsManagerTrackLoad.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/GLGUIContext.h"

#include <algorithm>
#include <cstdint>

namespace {

// The context's wait cursor for the life of a load.
class CScopedGpsWaitCursor {
public:
    // Either callback may be unset, so each is tested before its call.
    CScopedGpsWaitCursor() : m_context(GetGPSManagerGlobal()->GetContext()) {
        if (m_context.beginWaitCursor) {
            m_context.beginWaitCursor();
        }
    }
    ~CScopedGpsWaitCursor() {
        if (m_context.endWaitCursor) {
            m_context.endWaitCursor();
        }
    }
    // A copy would end the wait cursor a second time.
    CScopedGpsWaitCursor(const CScopedGpsWaitCursor&) = delete;
    CScopedGpsWaitCursor& operator=(const CScopedGpsWaitCursor&) = delete;

private:
    const SGpsManagerContext& m_context;
};

constexpr std::uint16_t kManagerTrackCode = 1;
constexpr int kWholeTrackMarginMs = 1000;

} // namespace

CGPSManagerDoc::CGPSManagerDoc(platform::WindowHandle owner)
    : m_owner(owner), m_tracks(std::make_unique<CGPSTrackDataMng>()),
      m_gui(std::make_unique<GLGUIContext>()), m_display(std::make_unique<CGLDisplayContext>()),
      m_show(
          std::make_unique<CGPSShowDataMng>(this, m_gui.get(), m_display.get(), m_tracks.get())) {}

// The display manager goes first because it holds pointers to the other three.
CGPSManagerDoc::~CGPSManagerDoc() {
    m_show.reset();
    m_display.reset();
    m_gui.reset();
    m_tracks.reset();
}

// Runs after failed loads as well, so the display follows whatever the load left in the store.
void CGPSManagerDoc::AfterLoad() {
    m_show->RebuildTrajectories();
    // A reload replaced track 1: entries of the old one go before it is released.
    (void)m_show->ForgetReplacedTracks();
    if (m_tracks->trackMap != nullptr) {
        m_tracks->trackMap->ReleaseRetiredTracks();
    }
}

bool CGPSManagerDoc::LoadTestTrackShown(const std::string& testPath, int /*flag*/) {
    // Named so that it lives to the end of the function and covers the refresh and display too.
    const CScopedGpsWaitCursor wait;
    const bool loaded = LoadTestTrack(testPath, *m_tracks, GetGPSManagerGlobal()->GetLapSplitter());
    AfterLoad();
    if (loaded) {
        ShowWholeTrack();
    }
    return loaded;
}

bool CGPSManagerDoc::LoadTrackShapeShown(const std::string& name, const std::string& extension,
                                         std::string& errorDetail) {
    const CScopedGpsWaitCursor wait;
    const bool loaded = LoadTrackShape(name, extension, errorDetail, *m_tracks,
                                       GetGPSManagerGlobal()->GetLapSplitter());
    AfterLoad();
    if (loaded) {
        ShowWholeTrack();
    }
    return loaded;
}

void CGPSManagerDoc::ShowWholeTrack() {
    const CGPSLapSplitter* splitter = GetGPSManagerGlobal()->GetLapSplitter();
    const std::int64_t last = splitter != nullptr ? splitter->GetLastSampleTime() : 0;
    // Added in 64 bits, as a last time near INT32_MAX would overflow an int. A last sample at
    // 95000 ms shows 0 to 96000; without a splitter the range is 0 to 1000.
    const std::int64_t length = std::min<std::int64_t>(last + kWholeTrackMarginMs, INT32_MAX);
    m_show->ShowTrackRange(kManagerTrackCode, 1, 0, static_cast<std::int32_t>(length));
}

// Each call of the returned factory makes a separate document, owned by the caller.
GpsManagerDocFactory MakeGpsManagerDocFactory() {
    return [](platform::WindowHandle owner) -> std::unique_ptr<IGPSManagerDoc> {
        return std::make_unique<CGPSManagerDoc>(owner);
    };
}
