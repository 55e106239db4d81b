#pragma once
// A desktop shell for tests: associations from a table, opened targets recorded.

#include "platform/Shell.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class FakeShell : public platform::IShell {
public:
    // Set as the shell in use for the object's life.
    FakeShell() { platform::SetShell(this); }
    ~FakeShell() override { platform::SetShell(nullptr); }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    std::string AssociatedProgram(const std::string& type) override {
        queried.push_back(type);
        const auto it = programs.find(type);
        return it == programs.end() ? std::string() : it->second;
    }
    bool Open(const std::string& target) override {
        opened.push_back(target);
        return startSucceeds;
    }

    std::map<std::string, std::string> programs; // type -> desktop entry
    bool startSucceeds = true;
    std::vector<std::string> queried;
    std::vector<std::string> opened;
};

} // namespace testsupport
