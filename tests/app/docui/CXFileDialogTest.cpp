#include "app/docui/CXFileDialog.h"

#include "platform/FileFilter.h"
#include "support/FakeUiServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(CXFileDialog, TheFileTypesComeFromTheTwoLists) {
    struct Case {
        const char* what;
        std::vector<std::string> descriptions;
        std::vector<std::string> extensions;
        std::optional<std::string> name;
        std::string filter;
        std::string extension;
        std::string initialName;
    };
    const std::vector<Case> cases = {
        {"one pair, no name",
         {"Google Earth kml File"},
         {"kml"},
         std::nullopt,
         "Google Earth kml File (*.kml)|*.kml||",
         "kml",
         "*.kml"},
        {"an empty name", {"gpx File"}, {"gpx"}, "", "gpx File (*.gpx)|*.gpx||", "gpx", "*.gpx"},
        {"a given name",
         {"gpx File"},
         {"gpx"},
         "/data/Run3.gpx",
         "gpx File (*.gpx)|*.gpx||",
         "gpx",
         "/data/Run3.gpx"},
        {"two pairs",
         {"Test files", "All files"},
         {"tlx", "*"},
         std::nullopt,
         "Test files (*.tlx)|*.tlx|All files (*.*)|*.*||",
         "tlx",
         "*.tlx"},
        {"lengths 2 and 1", {"Test files", "All files"}, {"tlx"}, std::nullopt, "", "tlx", "*.tlx"},
        {"empty lists", {}, {}, std::nullopt, "|", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CXFileDialog dialog(true, c.descriptions, c.extensions, c.name, "", "", nullptr);
        EXPECT_EQ(dialog.GetRequest().filter, c.filter);
        EXPECT_EQ(dialog.GetRequest().defaultExtension, c.extension);
        EXPECT_EQ(dialog.GetRequest().initialName, c.initialName);
    }
    // The chooser reads the filter as the one file type it describes.
    const std::vector<platform::SFileFilter> parsed =
        platform::ParseFileFilter(CXFileDialog::BuildFilter({"Google Earth kml File"}, {"kml"}));
    ASSERT_EQ(parsed.size(), 1U);
    EXPECT_EQ(parsed[0].description, "Google Earth kml File (*.kml)");
    EXPECT_EQ(parsed[0].patterns, (std::vector<std::string>{"*.kml"}));
}

TEST(CXFileDialog, OpenAndSaveDialogsAskForTheirFlags) {
    const CXFileDialog open(true, {"Test files"}, {"tlx"}, std::nullopt, "", "", nullptr);
    EXPECT_EQ(open.GetFlags(),
              OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING);
    EXPECT_TRUE(open.GetRequest().open);
    EXPECT_TRUE(open.GetRequest().mustExist);
    EXPECT_TRUE(open.GetRequest().multiSelect);
    EXPECT_FALSE(open.GetRequest().overwritePrompt);
    EXPECT_TRUE(open.GetRequest().hideReadOnly);
    EXPECT_TRUE(open.GetRequest().resizable);
    EXPECT_FALSE(open.GetRequest().pathMustExist);
    EXPECT_FALSE(open.GetRequest().refuseReadOnly);

    const CXFileDialog save(false, {"Test files"}, {"tlx"}, std::nullopt, "", "", nullptr);
    EXPECT_EQ(save.GetFlags(),
              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN);
    EXPECT_FALSE(save.GetRequest().open);
    EXPECT_FALSE(save.GetRequest().mustExist);
    EXPECT_FALSE(save.GetRequest().multiSelect);
    EXPECT_TRUE(save.GetRequest().overwritePrompt);
    EXPECT_TRUE(save.GetRequest().hideReadOnly);
    EXPECT_TRUE(save.GetRequest().pathMustExist);
    EXPECT_TRUE(save.GetRequest().refuseReadOnly);
    EXPECT_FALSE(save.GetRequest().resizable);
}

TEST(CXFileDialog, RunsThroughTheFileChooserHandingOverOnlyAGivenFolderAndTitle) {
    testsupport::FakeUiServices ui;
    ui.fileAnswers.push_back({"/data/Run3.kml"});
    CXFileDialog withBoth(false, {"Google Earth kml File"}, {"kml"}, "/data/Run3.kml", "/data",
                          "Save kml file", nullptr);
    ASSERT_EQ(withBoth.DoModal(), IDOK);
    EXPECT_EQ(withBoth.GetPathName(), "/data/Run3.kml");

    CXFileDialog withNeither(true, {"Test files"}, {"tlx"}, std::nullopt, "", "", nullptr);
    EXPECT_EQ(withNeither.DoModal(), IDCANCEL);
    EXPECT_EQ(withNeither.GetPathName(), "");

    ASSERT_EQ(ui.fileRequests.size(), 2U);
    EXPECT_EQ(ui.fileRequests[0].initialFolder, "/data");
    EXPECT_EQ(ui.fileRequests[0].title, "Save kml file");
    EXPECT_EQ(ui.fileRequests[0].initialName, "/data/Run3.kml");
    EXPECT_EQ(ui.fileRequests[0].filter, "Google Earth kml File (*.kml)|*.kml||");
    EXPECT_FALSE(ui.fileRequests[0].open);
    EXPECT_EQ(ui.fileRequests[1].initialFolder, "");
    EXPECT_EQ(ui.fileRequests[1].title, "");
    EXPECT_TRUE(ui.fileRequests[1].open);
}
