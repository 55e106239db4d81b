#pragma once
// The document base standing in for the framework's: its views in attach order, the update
// broadcast and the life-cycle operations a document overrides. Views are not owned; a view
// detaches itself before it goes.

#include "app/core/IDocumentView.h"

#include <cstdint>
#include <string>
#include <vector>

class CDocTemplate;

class CDocument {
public:
    CDocument() = default;
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // A view attached twice stays once, at its first place.
    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);
    [[nodiscard]] bool HasView(const IDocumentView* view) const;
    // The attached views in attach order (a copy).
    [[nodiscard]] std::vector<IDocumentView*> GetViews() const { return m_views; }

    // Calls every attached view but the sender, in attach order, before returning. A view that
    // detaches (itself or another) during the call is not called afterwards; a view attached
    // during the call is not called by it.
    void UpdateAllViews(IDocumentView* sender, ViewHint hint = ViewHint::Redraw,
                        const HintPayload& payload = {});

    // The framework's versions: a new document empties its contents; opening and saving have
    // nothing to read or write here and succeed; closing closes the frames of the views still
    // attached, detaches them and empties the contents.
    [[nodiscard]] virtual bool OnNewDocument();
    [[nodiscard]] virtual bool OnOpenDocument(const std::string& path);
    [[nodiscard]] virtual bool OnSaveDocument(const std::string& path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    [[nodiscard]] const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    [[nodiscard]] CDocTemplate* GetDocTemplate() const { return m_template; }
    void SetDocTemplate(CDocTemplate* docTemplate) { m_template = docTemplate; }

private:
    std::vector<IDocumentView*> m_views;
    // Counts the detachments, so that a broadcast knows when its snapshot went stale.
    std::uint64_t m_detachCount = 0;
    std::vector<IDocumentView*> m_snapshot;
    int m_broadcastDepth = 0;
    std::string m_pathName;
    bool m_modified = false;
    CDocTemplate* m_template = nullptr;
};
