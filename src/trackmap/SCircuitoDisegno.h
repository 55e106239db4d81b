#pragma once
// The track report's drawing of one or several laps over the map: one record of marks per map
// segment and one line of integer points per drawn lap, the later lines parallel to the first.
// Owned by the track-report window; filled by CDisegnaMappaMFC::FitSegmentsToRect.

#include "trackmap/CVEKGestioneMappa.h"

#include <memory>
#include <string>
#include <vector>

struct SCircuitoDisegno {
    std::string name; // emptied by every fitting
    std::vector<CVEKGestioneMappa::SCircuitoTratto> segments;
    // One per drawn lap, owned.
    std::vector<std::unique_ptr<CVEKGestioneMappa::SCircuitoPunti>> lines;

    // Empties the name and both lists (deleting the lines).
    void Clear();
};
