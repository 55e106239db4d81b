#pragma once
// The track report settings dialog's illustrations: the coloured track with its notes, the
// two note icons and the legend, drawn in flat colours so that they fit a GIF palette.

#include <QImage>

#include <string>
#include <vector>

namespace pictures {

struct SDrawnPicture {
    std::string path; // relative to the output folder
    QImage image;
};

[[nodiscard]] std::vector<SDrawnPicture> DrawTrackReportPictures();

} // namespace pictures
