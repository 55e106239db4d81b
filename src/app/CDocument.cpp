#include "app/CDocument.h"

#include <algorithm>

CDocument::~CDocument() = default;

void CDocument::AddView(IDocumentView* view) {
    if (view != nullptr && !HasView(view)) {
        m_views.push_back(view);
    }
}

void CDocument::RemoveView(IDocumentView* view) {
    std::erase(m_views, view);
}

bool CDocument::HasView(const IDocumentView* view) const {
    return std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

void CDocument::UpdateAllViews(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    // A view may close itself, or its frame may close others, while it handles the hint: walk a
    // snapshot and call only the views still attached.
    const std::vector<IDocumentView*> snapshot = m_views;
    for (IDocumentView* view : snapshot) {
        if (view != sender && HasView(view)) {
            view->OnUpdate(sender, hint, payload);
        }
    }
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_modified = false;
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    DeleteContents();
    m_pathName = path;
    m_modified = false;
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    m_pathName = path;
    m_modified = false;
    return true;
}

void CDocument::OnCloseDocument() {
    // Closing a frame normally detaches its view; a view without a frame is detached here.
    const std::vector<IDocumentView*> snapshot = m_views;
    for (IDocumentView* view : snapshot) {
        if (!HasView(view)) {
            continue;
        }
        if (IAnalysisFrame* frame = view->GetAnalysisFrame()) {
            frame->Close();
        }
        RemoveView(view);
    }
    DeleteContents();
}
