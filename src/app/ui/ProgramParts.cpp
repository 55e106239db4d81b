#include "app/ui/ProgramParts.h"

#include "app/ui/CAnalyzerApp.h"

namespace app {

void RegisterViewClasses() {
    // The panels and analysis views register here as they come.
}

void AddStartAndExitParticipants(CAnalyzerApp& /*application*/) {
    // The GPS track manager adds its start-up objects and its exit work here.
}

} // namespace app
