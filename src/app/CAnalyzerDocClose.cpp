// The document's part in closing the program.

#include "app/CAnalyzerDoc.h"

bool CAnalyzerDoc::SaveModifiedTestsBeforeClose() {
    // Nothing asks yet: the loaded tests are not modified in place.
    return true;
}
