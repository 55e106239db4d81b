#pragma once
// Our replacement for GLUT's wire cone, drawn through the GL call layer: the base at z = 0, the
// apex at (0, 0, height).

class IGLApi;

namespace gl {

// slices lines (GL_LINES) from the base circle's points at angles 2π·i / slices to the apex,
// then stacks circles (GL_LINE_LOOP of slices points) at heights i · height / stacks,
// i = 0 … stacks − 1, their radius shrinking linearly from baseRadius. Nothing is drawn for
// fewer than 1 slice or stack.
void WireCone(IGLApi& api, double baseRadius, double height, int slices, int stacks);

} // namespace gl
