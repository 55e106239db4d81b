#pragma once
// The panels' host for tests: the profile and document it is given, and the main frame's panel
// pointers as the panels register and forget them, each call recorded as one line.

#include "panels/IPanelHost.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class RecordingPanelHost : public IPanelHost {
public:
    IProfile* GetProfile() const override { return profile; }
    IPanelDocument* GetPanelDocument() const override { return document; }
    void RegisterPanel(DocumentPanel kind, QWidget* panel) override {
        calls.push_back("RegisterPanel " + std::to_string(static_cast<int>(kind)));
        panels[kind] = panel;
    }
    void ForgetPanel(DocumentPanel kind) override {
        calls.push_back("ForgetPanel " + std::to_string(static_cast<int>(kind)));
        panels.erase(kind);
    }

    IProfile* profile = nullptr;        // not owned
    IPanelDocument* document = nullptr; // not owned; none: no tests browser
    std::map<DocumentPanel, QPointer<QWidget>> panels;
    std::vector<std::string> calls;
};

} // namespace testsupport
