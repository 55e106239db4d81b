#pragma once
// The reader of track-shape files for the GPS track manager: one instance for the run
// (GetFileMpk), checking that a shape file exists before its reader runs.

#include "gps/manager/XMapMpkData.h"

#include <string>
#include <vector>

class CGestioneFileMpk {
public:
    CGestioneFileMpk() = default;
    virtual ~CGestioneFileMpk() = default;
    CGestioneFileMpk(const CGestioneFileMpk&) = delete;
    CGestioneFileMpk& operator=(const CGestioneFileMpk&) = delete;

    // Built on first use, kept to the end of the run.
    [[nodiscard]] static CGestioneFileMpk* GetFileMpk();

    // A .kml outline in degrees with its mean point; false when the path is no existing file,
    // otherwise the reader's answer.
    [[nodiscard]] bool ReadKmlTrack(const std::string& path, std::vector<double>& latitudes,
                                    std::vector<double>& longitudes, int& count,
                                    double& meanLatitude, double& meanLongitude);
    // A .kmb outline in degrees with its mean point. A path that is no existing file gives
    // "file '<path>' not found."; otherwise the reader's answer and error text.
    [[nodiscard]] bool ReadKmbTrack(const std::string& path, std::vector<double>& latitudes,
                                    std::vector<double>& longitudes, int& count, std::string& error,
                                    double& meanLatitude, double& meanLongitude);

private:
    // Emptied at construction and not otherwise filled.
    XMapMpkData m_first;
    XMapMpkData m_second;
};
