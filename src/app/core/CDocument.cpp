#include "app/core/CDocument.h"

#include <algorithm>

CDocument::~CDocument() = default;

void CDocument::AddView(IDocumentView* view) {
    if (view != nullptr && !HasView(view)) {
        m_views.push_back(view);
    }
}

void CDocument::RemoveView(IDocumentView* view) {
    if (std::erase(m_views, view) != 0) {
        ++m_detachCount;
    }
}

bool CDocument::HasView(const IDocumentView* view) const {
    return std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

void CDocument::UpdateAllViews(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    // A view may close itself, or its frame may close others, while it handles the hint: walk a
    // snapshot and call only the views still attached.
    // The membership check is needed only once something detached, which keeps the frequent
    // cursor broadcasts linear in the number of views.
    // The outermost broadcast reuses one buffer for its snapshot; nested ones make their own.
    std::vector<IDocumentView*> nested;
    std::vector<IDocumentView*>& snapshot = m_broadcastDepth == 0 ? m_snapshot : nested;
    snapshot.assign(m_views.begin(), m_views.end());
    struct SDepth {
        explicit SDepth(int& depth) : m_depth(depth) { ++m_depth; }
        ~SDepth() { --m_depth; }
        SDepth(const SDepth&) = delete;
        SDepth& operator=(const SDepth&) = delete;
        int& m_depth;
    } depth(m_broadcastDepth);
    const std::uint64_t detachCount = m_detachCount;
    for (IDocumentView* view : snapshot) {
        if (view != sender && (m_detachCount == detachCount || HasView(view))) {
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
