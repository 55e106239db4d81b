/*
 * Gives the program one shared reader for track-shape files and turns away paths that do not exist
 * before passing the rest to the KMB or KML reader.
 */
#include "gps/manager/CGestioneFileMpk.h"

#include "base/XFile_RQB.h"
#include "gps/CKMLFileParser.h"
#include "gps/KmbTrackFile.h"

#include <memory>
#include <new>

CGestioneFileMpk* CGestioneFileMpk::GetFileMpk() {
    static std::unique_ptr<CGestioneFileMpk> instance;
    if (!instance) {
        try {
            instance = std::make_unique<CGestioneFileMpk>();
        } catch (const std::bad_alloc&) {
            // The instance is still empty after a failed allocation, so callers must handle null
            // and a later call tries again.
            return nullptr;
        }
    }
    return instance.get();
}

bool CGestioneFileMpk::ReadKmbTrack(const std::string& path, std::vector<double>& latitudes,
                                    std::vector<double>& longitudes, int& count, std::string& error,
                                    double& meanLatitude, double& meanLongitude) {
    if (!XFile_RQB::PathOfFileExists(path)) {
        // On this path only the error text is set; the coordinates, count and means keep the
        // caller's values.
        error = "file '" + path + "' not found.";
        return false;
    }
    return KmbLoadTrack(path, latitudes, longitudes, count, error, meanLatitude, meanLongitude);
}

bool CGestioneFileMpk::ReadKmlTrack(const std::string& path, std::vector<double>& latitudes,
                                    std::vector<double>& longitudes, int& count,
                                    double& meanLatitude, double& meanLongitude) {
    // Unlike the KMB reader, this one reports a missing file by its result alone.
    if (!XFile_RQB::PathOfFileExists(path)) {
        return false;
    }
    return CKMLFileParser::ReadKml(path, latitudes, longitudes, count, meanLatitude, meanLongitude);
}
