/*
 * Draws a cone outline as straight lines to the apex followed by rings up its side, all as
 * immediate-mode vertices. Both passes share one table of angles, so the rings meet the lines
 * exactly at the base.
 */
#include "platform/gl/WireCone.h"

#include "platform/gl/IGLApi.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace gl {

void WireCone(IGLApi& api, double baseRadius, double height, int slices, int stacks) {
    if (slices < 1 || stacks < 1) {
        return;
    }
    // The early return guarantees slices is positive here, so the cast cannot wrap.
    std::vector<double> cosines(static_cast<std::size_t>(slices));
    std::vector<double> sines(cosines.size());
    for (int i = 0; i < slices; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / slices;
        cosines[static_cast<std::size_t>(i)] = std::cos(angle);
        sines[static_cast<std::size_t>(i)] = std::sin(angle);
    }
    api.Begin(kLines);
    for (std::size_t i = 0; i < cosines.size(); ++i) {
        api.Vertex3d(baseRadius * cosines[i], baseRadius * sines[i], 0.0);
        api.Vertex3d(0.0, 0.0, height);
    }
    api.End();
    for (int stack = 0; stack < stacks; ++stack) {
        // With height 2, baseRadius 1 and 4 stacks, stack 1 gives z = 0.5 and r = 0.75; the last
        // ring stays below the apex.
        const double z = stack * height / stacks;
        const double r = baseRadius * (1.0 - static_cast<double>(stack) / stacks);
        api.Begin(kLineLoop);
        for (std::size_t i = 0; i < cosines.size(); ++i) {
            api.Vertex3d(r * cosines[i], r * sines[i], z);
        }
        api.End();
    }
}

} // namespace gl
