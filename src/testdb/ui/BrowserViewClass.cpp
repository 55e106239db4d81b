/*
 * Makes a CView_DB for a frame from the document in the create context, and registers that factory
 * under the view's class name.
 */
#include "testdb/ui/BrowserViewClass.h"

#include "app/core/CDocument.h"
#include "platform/ui/CCreateContext.h"
#include "testdb/ui/CView_DB.h"
#include "app/core/ITestsBrowserDocument.h"
#include "testdb/ui/ITestsBrowserHost.h"

namespace testdb {

namespace {

QWidget* CreateBrowser(QWidget* frame, CCreateContext* context) {
    auto* document =
        context != nullptr ? dynamic_cast<ITestsBrowserDocument*>(context->m_pCurrentDoc) : nullptr;
    // A null context or another kind of document ends here, before a view is made.
    if (document == nullptr) {
        return nullptr;
    }
    auto* view = new CView_DB(*document, dynamic_cast<ITestsBrowserHost*>(frame), frame);
    document->AddView(view);
    return view;
}

// Registered by address, so it has static lifetime.
const CRuntimeClass kBrowserClass{"CView_DB", &CreateBrowser};

} // namespace

void RegisterBrowserViewClass() {
    platform::RegisterRuntimeClass(&kBrowserClass);
}

} // namespace testdb
