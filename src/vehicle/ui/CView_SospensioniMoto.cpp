/*
 * Offers the two-wheel form of the suspension view to the framework through a runtime class, whose
 * factory builds it on the context's profile; the behaviour is inherited from the car view.
 */
#include "vehicle/ui/CView_SospensioniMoto.h"

#include "platform/ui/CCreateContext.h"

namespace {

QWidget* CreateBikeSuspensionView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_SospensioniMoto(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        // Nobody else holds the view yet when Create fails.
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kBikeRuntimeClass{CView_SospensioniMoto::kClassName, &CreateBikeSuspensionView};

} // namespace

CView_SospensioniMoto::CView_SospensioniMoto(IProfile* profile, QWidget* parent)
    : CView_SospensioniAuto(profile, 2, parent) {}

CView_SospensioniMoto::~CView_SospensioniMoto() = default;

const CRuntimeClass* CView_SospensioniMoto::RuntimeClass() {
    return &kBikeRuntimeClass;
}
