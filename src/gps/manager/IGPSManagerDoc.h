#pragma once
// The data holder of the GPS-manager map windows as the global object sees it: it loads a test's
// track or a track shape into its own display set and shows it. The display set lives with the
// real holder (ui and scene code); start-up registers its factory, tests give a fake.

#include "platform/WindowHandle.h"

#include <functional>
#include <memory>
#include <string>

class IGPSManagerDoc {
public:
    virtual ~IGPSManagerDoc() = default;

    // The test's GPS track loaded into the display set and shown whole; true when it holds
    // samples.
    [[nodiscard]] virtual bool LoadTestTrackShown(const std::string& testPath, int flag) = 0;
    // The track shape of the name with ".kml" or ".kmb" loaded and shown whole; errorDetail
    // receives the reader's detail of a failure.
    [[nodiscard]] virtual bool LoadTrackShapeShown(const std::string& name,
                                                   const std::string& extension,
                                                   std::string& errorDetail) = 0;
};

// Makes the data holder for an owner window (on which its wait cursor shows); none on failure.
using GpsManagerDocFactory =
    std::function<std::unique_ptr<IGPSManagerDoc>(platform::WindowHandle owner)>;
