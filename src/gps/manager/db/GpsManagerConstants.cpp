/*
 * Builds the starting settings and database folders by appending a fixed subfolder to the program
 * folder.
 */
#include "gps/manager/db/GpsManagerConstants.h"

namespace gps::manager {

namespace {

// "app" and "app/" both give "app/COMMON/INI/". An empty folder gets no slash, so the result stays
// relative instead of starting at the root.
std::string Below(std::string_view programFolder, std::string_view sub) {
    std::string path(programFolder);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += sub;
    return path;
}

} // namespace

std::string GpsSettingsFolderStart(std::string_view programFolder) {
    return Below(programFolder, "COMMON/INI/");
}

std::string GpsDatabaseFolderStart(std::string_view programFolder) {
    return Below(programFolder, "COMMON/DB/");
}

} // namespace gps::manager
