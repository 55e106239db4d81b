#include "app/core/CDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class LoggingView : public IDocumentView {
public:
    LoggingView(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        m_log.push_back(m_name + ":" + std::to_string(static_cast<int>(hint)));
        if (onUpdate) {
            onUpdate();
        }
    }
    std::function<void()> onUpdate;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class ClosingFrame : public IAnalysisFrame {
public:
    void Close() override { ++closes; }
    void Activate() override {}
    void Restore() override {}
    bool IsActive() const override { return false; }
    bool IsTrackMapFrame() const override { return false; }
    int closes = 0;
};

class FramedView : public LoggingView {
public:
    using LoggingView::LoggingView;
    IAnalysisFrame* GetAnalysisFrame() const override { return frame; }
    IAnalysisFrame* frame = nullptr;
};

} // namespace

TEST(CDocument, BroadcastReachesEveryViewButTheSenderInAttachOrder) {
    std::vector<std::string> log;
    CDocument doc;
    LoggingView a("a", log), b("b", log), c("c", log);
    doc.AddView(&b);
    doc.AddView(&a);
    doc.AddView(&c);
    doc.AddView(&b); // a second attach keeps the first place

    doc.UpdateAllViews(nullptr, ViewHint::TestLoaded);
    doc.UpdateAllViews(&a, ViewHint::ViewActivated);

    EXPECT_EQ(log, (std::vector<std::string>{"b:15", "a:15", "c:15", "b:34", "c:34"}));
}

TEST(CDocument, ViewsDetachedDuringABroadcastAreNotCalledAfterwards) {
    struct Case {
        const char* what;
        // Which view detaches whom while it handles the hint (indexes into a, b, c, d).
        int detacher;
        int detached;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a view detaching itself", 1, 1, {"a:1", "b:1", "c:1", "d:1"}},
        {"a view detaching a later one", 0, 2, {"a:1", "b:1", "d:1"}},
        {"the last view detaching an earlier one", 3, 0, {"a:1", "b:1", "c:1", "d:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        CDocument doc;
        std::vector<LoggingView> views;
        views.reserve(4);
        for (const char* name : {"a", "b", "c", "d"}) {
            views.emplace_back(name, log);
            doc.AddView(&views.back());
        }
        LoggingView* target = &views[static_cast<std::size_t>(c.detached)];
        views[static_cast<std::size_t>(c.detacher)].onUpdate = [&doc, target] {
            doc.RemoveView(target);
        };
        doc.UpdateAllViews(nullptr, ViewHint::CursorMoved);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(doc.HasView(target));
    }
}

TEST(CDocument, AViewAttachedDuringABroadcastWaitsForTheNextOne) {
    std::vector<std::string> log;
    CDocument doc;
    LoggingView a("a", log), late("late", log);
    a.onUpdate = [&] { doc.AddView(&late); };
    doc.AddView(&a);
    doc.UpdateAllViews(nullptr, ViewHint::VisibleRangeChanged);
    a.onUpdate = nullptr;
    doc.UpdateAllViews(nullptr, ViewHint::SegmentsPanned);
    EXPECT_EQ(log, (std::vector<std::string>{"a:4", "a:13", "late:13"}));
}

TEST(CDocument, ClosingClosesTheFramesOfTheViewsStillAttached) {
    std::vector<std::string> log;
    CDocument doc;
    ClosingFrame frame;
    FramedView framed("framed", log);
    framed.frame = &frame;
    LoggingView panel("panel", log);
    doc.AddView(&framed);
    doc.AddView(&panel);
    doc.OnCloseDocument();
    EXPECT_EQ(frame.closes, 1);
    EXPECT_TRUE(doc.GetViews().empty());
}
