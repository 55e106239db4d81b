// The desktop entry of the test file type: the program it starts and the program folder it
// passes, read back as a desktop reads an entry and as the program reads its command line.

#include "app/FileTypeRegistration.h"

#include "app/core/InstanceNames.h"
#include "platform/ProgramFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A string value of a desktop entry with its escapes undone (\s \n \t \r \\).
std::string UnescapeValue(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            text += '\\';
            text += next;
        }
    }
    return text;
}

// An Exec value split into its arguments as a desktop starts it: blanks separate, double quotes
// group with \" \` \$ \\ escaped inside, "%%" is a percent sign; the field codes stay as written.
// Nothing for an unclosed quote.
std::optional<std::vector<std::string>> SplitExec(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() && std::strchr("\"`$\\", exec[i + 1]) != nullptr) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == ' ') {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
        } else {
            quoted = c == '"';
            if (!quoted) {
                current += c;
            }
            inArgument = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    for (std::string& argument : arguments) {
        std::string plain;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            plain += argument[i];
            if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') {
                ++i;
            }
        }
        argument = plain;
    }
    return arguments;
}

// The raw value of the entry's Exec key; empty when there is none.
std::string ExecLine(const std::string& entry) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Exec=", 0) == 0) {
            return line.substr(5);
        }
    }
    return {};
}

class DesktopEntry : public ::testing::Test {
protected:
    DesktopEntry() {
        environment.Set("XDG_DATA_HOME", xdg.File("data"));
        environment.Set("XDG_CONFIG_HOME", xdg.File("config"));
        environment.Unset(platform::kProgramFolderEnvironment);
        std::filesystem::create_directories(xdg.File("config"));
    }

    std::string WrittenEntry() const {
        return testsupport::ReadBytes(xdg.File("data/applications/") + app::kDesktopEntryName);
    }

    testsupport::TempDir xdg;
    testsupport::ScopedEnvironment environment;
    testsupport::TempProgramFolder folder;
};

} // namespace

TEST_F(DesktopEntry, StartsTheProgramOnTheFolderOfTheProgramThatRegisteredIt) {
    const std::string program = "/opt/QZ2 Analysis/qz2analysis";
    struct SCase {
        const char* name;
        std::string programFolder;
        bool passed; // the entry passes the folder
    };
    const SCase cases[] = {
        {"default folder", platform::DefaultProgramFolder(), false},
        {"blanks and a quote", xdg.File("my \"race\" data"), true},
        {"reserved characters", xdg.File("a $b `c` \\d 50% e"), true},
        {"a line break", xdg.File("two\nlines"), true},
        {"back to the default folder", platform::DefaultProgramFolder(), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        (void)platform::SetProgramFolder(c.programFolder);
        const app::SFileTypeResult result = app::RegisterTestFileType(program);
        EXPECT_FALSE(result.failed);
        const std::string entry = WrittenEntry();
        const std::string exec = ExecLine(entry);
        if (!c.passed) {
            // As the entry has always been for the default folder.
            EXPECT_EQ(exec, "\"/opt/QZ2 Analysis/qz2analysis\" %f");
        }
        const std::optional<std::vector<std::string>> arguments = SplitExec(UnescapeValue(exec));
        ASSERT_TRUE(arguments.has_value()) << exec;
        std::vector<std::string> expected{program};
        if (c.passed) {
            expected.insert(expected.end(), {platform::kProgramFolderOption, c.programFolder});
        }
        expected.emplace_back("%f");
        EXPECT_EQ(*arguments, expected) << exec;

        // The desktop puts the file for %f; the program's start takes the folder from the rest.
        std::vector<std::string> started = *arguments;
        started.back() = "/data/run 1.tlx";
        std::vector<char*> argv;
        for (std::string& argument : started) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int argc = static_cast<int>(started.size());
        (void)platform::SetProgramFolder(folder.Path());
        std::string error;
        ASSERT_TRUE(platform::ResolveProgramFolder(argc, argv.data(), error)) << error;
        EXPECT_EQ(platform::ProgramFolder(), c.programFolder);
        const std::vector<std::string> left(argv.data(), argv.data() + argc);
        EXPECT_EQ(app::FileFromCommandLine(left), "/data/run 1.tlx");
    }
}

TEST_F(DesktopEntry, EntryTextPassesOnlyAFolderItIsGiven) {
    const std::string plain = app::DesktopEntryText("/usr/bin/qz2analysis");
    EXPECT_EQ(ExecLine(plain), "\"/usr/bin/qz2analysis\" %f");
    const std::string passed = app::DesktopEntryText("/usr/bin/qz2analysis", "/srv/qz2");
    EXPECT_EQ(ExecLine(passed), "\"/usr/bin/qz2analysis\" --program-folder \"/srv/qz2\" %f");
    // Everything but the Exec line stays as it was.
    EXPECT_EQ(passed.substr(0, passed.find("Exec=")), plain.substr(0, plain.find("Exec=")));
    EXPECT_EQ(passed.substr(passed.find(" %f\n")), plain.substr(plain.find(" %f\n")));
}
