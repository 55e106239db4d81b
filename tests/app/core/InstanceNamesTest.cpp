// The names instances meet by: per-user names, identities, socket paths, the logger-setup
// socket, the file a command line names, and the program's INI settings.

#include "app/core/AppSettings.h"
#include "app/core/InstanceNames.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr const char* kBase = "CAnalyzerApp-{214EDA02-8687-48c2-804A-579272C23557}";
} // namespace

TEST(InstanceNames, PerUserNameHoldsHostLoginAndProgramFolder) {
    const std::string digest = app::ShortDigest("/home/anna/QZ2Analysis");
    ASSERT_EQ(digest.size(), 16u);
    const std::string longHost(80, 'h');
    struct Case {
        std::string host;
        std::string login;
        std::string expected;
    };
    const Case cases[] = {
        {"pit-pc", "anna", std::string(kBase) + "-pit-pc-anna-" + digest},
        {"pit-pc", "bruno", std::string(kBase) + "-pit-pc-bruno-" + digest},
        {"", "anna", std::string(kBase) + "--anna-" + digest},
        {"pit-pc", "", std::string(kBase) + "-" + digest},
        {longHost, "an/na", std::string(kBase) + "-" + std::string(64, 'h') + "-an_na-" + digest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + "/" + c.login);
        EXPECT_EQ(app::PerUserInstanceName(kBase, c.host, c.login, "/home/anna/QZ2Analysis"),
                  c.expected);
    }
    EXPECT_NE(app::PerUserInstanceName(kBase, "pc", "anna", "/tmp/a"),
              app::PerUserInstanceName(kBase, "pc", "anna", "/tmp/b"));
}

TEST(InstanceNames, IdentityTableHoldsFourNamesInOrder) {
    struct Case {
        const char* name;
        int slot;
    };
    const Case cases[] = {
        {"ALTRA_ISTANZA-{71884BB4-E2BC-496d-83FD-46DE3457D8D6}", 0},
        {"ALTRA_ISTANZA-{A445FBF2-6DDA-601B-8219-DEDEF173416C}", 1},
        {"ALTRA_ISTANZA-{345acff4-5110-34E5AB5DE-778923BBCEA1}", 2},
        {"ALTRA_ISTANZA-{89E5F7F2-4CFE-4056-8CBD-88F4BC5B30D9}", 3},
        {"ALTRA_ISTANZA-{75E82CA0-002E-47bb-BAAB-EFC2373EC66D}", -1},
        {"ALTRA_ISTANZA-{71884bb4-e2bc-496d-83fd-46de3457d8d6}", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::IdentitySlotOfName(c.name), c.slot);
    }
    EXPECT_TRUE(app::IdentityNames()[4].empty());
    EXPECT_TRUE(app::IdentityNames()[5].empty());
}

TEST(InstanceNames, SocketPathFitsALocalSocket) {
    EXPECT_EQ(app::LocalSocketPath("/run/user/1000", "short"), "/run/user/1000/short");
    const std::string name =
        app::PerUserInstanceName(kBase, std::string(64, 'h'), std::string(64, 'u'), "/p");
    const std::string path = app::LocalSocketPath("/run/user/1000", name);
    EXPECT_LE(path.size(), 107u);
    EXPECT_EQ(path.rfind("/run/user/1000/CAnalyzerApp-{214EDA02", 0), 0u);
    EXPECT_NE(path, app::LocalSocketPath("/run/user/1000", name + "x"));
}

TEST(InstanceNames, LoggerSetupSocketIsTheQueryAndTheLogin) {
    EXPECT_EQ(app::LoggerSetupSocketName("anna"),
              "ALTRA_ISTANZA-{75E82CA0-002E-47bb-BAAB-EFC2373EC66D}-anna");
    EXPECT_EQ(app::LoggerSetupSocketName(""),
              "ALTRA_ISTANZA-{75E82CA0-002E-47bb-BAAB-EFC2373EC66D}");
}

TEST(InstanceNames, FileFromCommandLineSkipsOptions) {
    struct Case {
        std::vector<std::string> arguments;
        const char* file;
    };
    const Case cases[] = {
        {{"qz2analysis"}, ""},
        {{"qz2analysis", "/x/u/r1.tlx"}, "/x/u/r1.tlx"},
        {{"qz2analysis", "-v", "--style=x", "a.tlx", "b.tlx"}, "a.tlx"},
        {{"qz2analysis", "--", "-odd.tlx"}, "-odd.tlx"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(app::FileFromCommandLine(c.arguments), c.file);
    }
}

TEST(InstanceNames, RuntimeFolderIsTheUsersOwn) {
    testsupport::TempDir dir;
    testsupport::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", dir.Path());
    EXPECT_EQ(app::RuntimeFolder(), dir.Path());
    environment.Set("XDG_RUNTIME_DIR", dir.File("missing"));
    const std::string fallback = app::RuntimeFolder();
    EXPECT_FALSE(fallback.empty());
    EXPECT_NE(fallback, dir.File("missing"));
}

TEST(AppSettings, DefaultsUseTheExampleDomainAndTheFileWins) {
    testsupport::TempDir dir;
    const app::SAppSettings defaults = app::ReadAppSettings(dir.File("QZ2Analysis.ini"));
    EXPECT_EQ(defaults.webAddress, "https://www.example.com/");
    EXPECT_EQ(defaults.contactPage, "https://www.example.com/contact");
    EXPECT_EQ(defaults.newsletterPage, "https://www.example.com/newsletter");
    EXPECT_EQ(defaults.supportAddress, "support@example.com");
    EXPECT_EQ(defaults.loggerSetupCommand, "");
    // No mail address for maps unless the user gives one.
    EXPECT_EQ(defaults.mailAddress, "");

    testsupport::WriteBytes(dir.File("QZ2Analysis.ini"),
                            "[Internet]\nWebAddress=https://maker.test/\n"
                            "SupportAddress=help@maker.test\nMailAddress=maps@user.test\n"
                            "[LoggerSetup]\nCommand=/opt/setup\n");
    const app::SAppSettings read = app::ReadAppSettings(dir.File("QZ2Analysis.ini"));
    EXPECT_EQ(read.webAddress, "https://maker.test/");
    EXPECT_EQ(read.supportAddress, "help@maker.test");
    EXPECT_EQ(read.mailAddress, "maps@user.test");
    EXPECT_EQ(read.contactPage, "https://www.example.com/contact");
    EXPECT_EQ(read.loggerSetupCommand, "/opt/setup");
}
