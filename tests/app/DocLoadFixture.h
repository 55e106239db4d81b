#pragma once
// The document of the load and unload tests: a harness with a registered track map ("imola.mp")
// and one recording view.

#include "app/CAnalyzerDoc.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LoadTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DocLoadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteTrackMap(h.folder.Path(), "imola.mp");
        doc = &h.MakeDocument();
        doc->AddView(&view);
    }
    void TearDown() override { h.DestroyDocument(); }
    std::string Data() const { return h.folder.Path() + "/DATA/"; }

    testsupport::DocumentHarness h;
    std::vector<testsupport::SReceivedHint> log;
    testsupport::RecordingView view{"view", log};
    CAnalyzerDoc* doc = nullptr;
};
