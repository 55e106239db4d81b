/*
 * Empties a drawing in place; clearing the owning pointers destroys the lines.
 */
#include "trackmap/SCircuitoDisegno.h"

void SCircuitoDisegno::Clear() {
    name.clear();
    segments.clear();
    lines.clear();
}
