// Registers the program's compiled-in images with Qt.

#include "resources/ResourceInit.h"

#include <QtGlobal>

// The resource initialiser must be declared in the global namespace.
static void RegisterProgramImages() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(drawn);
    // The main toolbar's pictures, drawn at build time.
    Q_INIT_RESOURCE(toolbar_pictures);
}

namespace resources {

void InitResources() {
    static const bool registered = (RegisterProgramImages(), true);
    (void)registered;
}

} // namespace resources
