#pragma once
// A widget view that joins the document handed in by its creation context and records the hints
// it gets, for the tests that open real analysis frames.

#include "app/core/CDocument.h"
#include "app/core/IDocumentView.h"
#include "platform/ui/CCreateContext.h"

#include <QWidget>

#include <vector>

namespace testsupport {

class RecordingWidgetView : public QWidget, public IDocumentView {
public:
    RecordingWidgetView(QWidget* frame, CDocument* document)
        : QWidget(frame), m_document(document) {
        if (m_document != nullptr) {
            m_document->AddView(this);
        }
    }
    ~RecordingWidgetView() override {
        if (m_document != nullptr) {
            m_document->RemoveView(this);
        }
    }
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        hints.push_back(static_cast<int>(hint));
    }
    std::vector<int> hints;

private:
    CDocument* m_document;
};

// The view class's factory.
inline QWidget* MakeRecordingWidgetView(QWidget* frame, CCreateContext* context) {
    return new RecordingWidgetView(frame, context != nullptr ? context->m_pCurrentDoc : nullptr);
}

} // namespace testsupport
