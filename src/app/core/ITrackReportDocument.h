#pragma once
// What the track report's settings dialog asks of the document: the loaded tests, the hints it
// sends, and the modification of the loaded track map. The workspace document implements it
// (the first three are its ISettingsDocument's); the dialog's tests may fake it. Free of widgets.

#include "app/core/IDocumentView.h"
#include "platform/ColorRef.h"

#include <array>
#include <string>

class CTLX;

class ITrackReportDocument {
public:
    // Background, straight, the corners of the two turning directions, beacon: screen colours.
    using MapColours = std::array<COLORREF, 5>;

    virtual ~ITrackReportDocument() = default;

    // Loaded tests (not owned), in load order; none outside 0 .. count - 1.
    [[nodiscard]] virtual int GetTestCount() const = 0;
    [[nodiscard]] virtual CTLX* GetTest(int index) const = 0;
    // Every view but the sender receives the hint before this returns.
    virtual void SendViewHint(IDocumentView* sender, ViewHint hint,
                              const HintPayload& payload = {}) = 0;
    // The map-creation dialog in its modify mode on the map file of that name in the TRACKS
    // folder, with the bar toggle blocked; true when the user saved the map (OK).
    [[nodiscard]] virtual bool ModifyTrackMap(const std::string& mapFileName,
                                              const MapColours& colours) = 0;
    // Loads the named map into the document's map object and gives the tests its parts; 1
    // when it loaded.
    [[nodiscard]] virtual int LoadTrackMap(const std::string& mapName) = 0;
};
