#include "app/ui/ProgramParts.h"

#include "app/ui/CAnalyzerApp.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "platform/ui/CCreateContext.h"
#include "testdb/ui/BrowserViewClass.h"

namespace app {

void RegisterViewClasses() {
    // The panels and analysis views register here as they come.
    testdb::RegisterBrowserViewClass();
    platform::RegisterRuntimeClass(CView_MisTimeDist::RuntimeClass());
}

void AddStartAndExitParticipants(CAnalyzerApp& /*application*/) {
    // The GPS track manager adds its start-up objects and its exit work here.
}

} // namespace app
