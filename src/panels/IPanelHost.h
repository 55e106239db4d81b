#pragma once
// What the docked panels ask of the program around them: the user profile, the workspace
// document once the tests-browser view has one, and the main frame's pointers to the panels,
// which the frame uses to reset them when the document opens or closes. The main frame answers
// it; tests record with a fake.

#include "app/core/IDocumentView.h"

class IPanelDocument;
class IProfile;
class QWidget;

class IPanelHost {
public:
    virtual ~IPanelHost() = default;
    // The application's profile (not owned; it outlives the panels).
    [[nodiscard]] virtual IProfile* GetProfile() const = 0;
    // The document of the tests-browser view; none while that view or its document does not
    // exist (not owned).
    [[nodiscard]] virtual IPanelDocument* GetPanelDocument() const = 0;
    // The main frame remembers the panel of that kind (not owned), until it is forgotten.
    virtual void RegisterPanel(DocumentPanel kind, QWidget* panel) = 0;
    virtual void ForgetPanel(DocumentPanel kind) = 0;
};
