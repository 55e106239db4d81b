#pragma once
// The data holder of the GPS-manager map windows: its own display set (track manager, GUI
// context, display context and display manager) and the owner window on which its wait cursor
// shows. It loads a test's track or a track shape as track 1 and shows it whole.

#include "gps/manager/IGPSManagerDoc.h"

#include <memory>
#include <string>

class CGLDisplayContext;
class CGPSShowDataMng;
class CGPSTrackDataMng;
class GLGUIContext;

class CGPSManagerDoc final : public IGPSManagerDoc {
public:
    explicit CGPSManagerDoc(platform::WindowHandle owner);
    // The display manager, the display context and the GUI context go first, then the track
    // manager with its tracks.
    ~CGPSManagerDoc() override;
    CGPSManagerDoc(const CGPSManagerDoc&) = delete;
    CGPSManagerDoc& operator=(const CGPSManagerDoc&) = delete;

    // Under the GPS manager's wait cursor: the load, the trajectories rebuilt, the replaced
    // tracks released, then on success the whole track shown.
    [[nodiscard]] bool LoadTestTrackShown(const std::string& testPath, int flag) override;
    [[nodiscard]] bool LoadTrackShapeShown(const std::string& name, const std::string& extension,
                                           std::string& errorDetail) override;
    // Track 1 from 0 for the splitter's last sample time + 1000 ms.
    void ShowWholeTrack();

    [[nodiscard]] platform::WindowHandle GetOwner() const { return m_owner; }
    [[nodiscard]] CGPSTrackDataMng& GetTrackManager() const { return *m_tracks; }
    [[nodiscard]] GLGUIContext& GetGuiContext() const { return *m_gui; }
    [[nodiscard]] CGLDisplayContext& GetDisplayContext() const { return *m_display; }
    [[nodiscard]] CGPSShowDataMng& GetShowDataMng() const { return *m_show; }

private:
    void AfterLoad();

    platform::WindowHandle m_owner;
    std::unique_ptr<CGPSTrackDataMng> m_tracks;
    std::unique_ptr<GLGUIContext> m_gui;
    std::unique_ptr<CGLDisplayContext> m_display;
    std::unique_ptr<CGPSShowDataMng> m_show;
};

// The factory start-up registers with the global object.
[[nodiscard]] GpsManagerDocFactory MakeGpsManagerDocFactory();
