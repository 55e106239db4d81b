// Registers the program's compiled-in images with Qt.

#include "resources/ResourceInit.h"

#include <QtGlobal>

// The resource initialiser must be declared in the global namespace.
static void RegisterProgramImages() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(drawn);
}

namespace resources {

void InitResources() {
    static const bool registered = (RegisterProgramImages(), true);
    (void)registered;
}

} // namespace resources
