#pragma once
// What a GL view reads of the data manager whose scene it shows: the curtain flag (which also
// decides whether the ground plane is drawn) and its toggle, and the texts of the GPS-manager
// view's info and coordinate buttons.

#include <string>

class IGLSceneDataSource {
public:
    virtual ~IGLSceneDataSource() = default;
    [[nodiscard]] virtual bool GetCurtain() const = 0;
    virtual void ToggleCurtain() = 0;
    // The track-name text of the info button; empty shows no button.
    [[nodiscard]] virtual std::string GetTrackNameText() const = 0;
    // The cursor point's three coordinate texts with their units.
    virtual void GetCursorPointTexts(std::string& first, std::string& second,
                                     std::string& third) const = 0;
};
