#pragma once
// A progress window that records its calls as lines ("SetText 1951 Processing GPS data",
// "Hide 0", "ProgressShow", "ProgressHide 0") and counts its repaints apart, since how many
// there are depends on the clock.

#include "platform/ProgressWindow.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingProgressWindow : public platform::IProgressWindow {
public:
    RecordingProgressWindow(std::vector<std::string>& log, int& repaints)
        : m_log(log), m_repaints(repaints) {}

    void ProgressSetText(const std::string& text, platform::ProgressTextField field) override {
        m_log.push_back("SetText " + std::to_string(static_cast<int>(field)) + " " + text);
    }
    void Hide(int flag) override { m_log.push_back("Hide " + std::to_string(flag)); }
    void ProgressShow() override { m_log.emplace_back("ProgressShow"); }
    void ProgressHide(int flag) override {
        m_log.push_back("ProgressHide " + std::to_string(flag));
    }
    void Repaint(double) override { ++m_repaints; }

private:
    std::vector<std::string>& m_log;
    int& m_repaints;
};

} // namespace testsupport
