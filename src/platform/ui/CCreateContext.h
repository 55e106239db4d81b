#pragma once
// What a frame needs to make its view: the view's run-time class (its name and how to make one)
// and the document, template, last view and frame it belongs to, as the framework's creation
// context carries them. Views register their class explicitly at start-up.

#include <QWidget>

class CCreateContext;
class CDocTemplate;
class CDocument;

// The run-time class of a view: create makes the view as a child of the frame, null on failure.
struct CRuntimeClass {
    const char* m_lpszClassName = nullptr;
    QWidget* (*m_pfnCreateView)(QWidget* frame, CCreateContext* context) = nullptr;

    QWidget* CreateView(QWidget* frame, CCreateContext* context) const {
        return m_pfnCreateView != nullptr ? m_pfnCreateView(frame, context) : nullptr;
    }
};

// Nothing here is owned.
class CCreateContext {
public:
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    QWidget* m_pLastView = nullptr;
    QWidget* m_pCurrentFrame = nullptr;
};

// The id of the view a frame makes for itself.
inline constexpr int AFX_IDW_PANE_FIRST = 0xE900;

namespace platform {

// The run-time classes of the views by name, filled explicitly at start-up (static libraries
// drop self-registering objects). The class is not copied: it must live as long as the program.
// A name registered again takes the newer class.
void RegisterRuntimeClass(const CRuntimeClass* runtimeClass);
// Null for a name nobody registered.
[[nodiscard]] const CRuntimeClass* FindRuntimeClass(const char* className);
// Forgets every class (tests).
void ClearRuntimeClassesForTests();

} // namespace platform
