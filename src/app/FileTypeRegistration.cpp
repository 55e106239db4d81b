#include "app/FileTypeRegistration.h"

#include "platform/FileIo.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

constexpr int kCommandTimeoutMs = 10000;

// True when the file already holds text; else writes it (folders made first).
bool WriteWhenDifferent(const std::string& path, const std::string& text, bool& failed) {
    std::string current;
    if (platform::ReadWholeFile(path, current) && current == text) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!platform::WriteFileAtomic(path, text)) {
        failed = true;
        return false;
    }
    return true;
}

// One argument of a desktop entry's Exec value: quoted, with the characters the format reserves
// escaped and a literal percent sign doubled (it would start a field code), so that a folder with
// blanks, quotes or percent signs still reaches the program as one argument.
std::string QuoteExec(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    // The entry file itself reads backslashes as escapes once more, and a line break would end
    // the value.
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            escaped += c;
            if (c == '\\') {
                escaped += '\\';
            }
        }
    }
    return escaped;
}

bool IsDefaultProgramFolder(const std::string& folder) {
    const std::string defaultFolder = platform::DefaultProgramFolder();
    const auto normal = [](const std::string& path) {
        std::string text = std::filesystem::path(path).lexically_normal().string();
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        return text;
    };
    if (normal(folder) == normal(defaultFolder)) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(folder, defaultFolder, error) && !error;
}

// The folder the registered entry passes on: none for the default one.
std::string ProgramFolderForDesktop() {
    const std::string folder = platform::ProgramFolder();
    return IsDefaultProgramFolder(folder) ? std::string() : folder;
}

void RunIfFound(std::vector<std::string> argv, SFileTypeResult& result) {
    if (platform::FindExecutable(argv.front()).empty()) {
        return;
    }
    result.commands.push_back(argv);
    (void)platform::RunProcess(argv, kCommandTimeoutMs, false);
}

} // namespace

std::string XdgDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/') {
        return data;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share";
}

std::string MimePackageText() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kTestMimeType + "\">\n    <comment>" + kTestMimeComment +
           "</comment>\n    <glob pattern=\"*.tlx\"/>\n  </mime-type>\n</mime-info>\n";
}

std::string DesktopEntryText(const std::string& executablePath, const std::string& programFolder) {
    std::string exec = QuoteExec(executablePath);
    if (!programFolder.empty()) {
        exec += std::string(" ") + platform::kProgramFolderOption + " " + QuoteExec(programFolder);
    }
    return std::string("[Desktop Entry]\nType=Application\nName=QZ2Analysis\n") +
           "Comment=" + kTestMimeComment + "\nExec=" + exec + " %f\nMimeType=" + kTestMimeType +
           ";\nTerminal=false\nNoDisplay=false\n";
}

SFileTypeResult RegisterTestFileType(const std::string& executablePath) {
    SFileTypeResult result;
    const std::string data = XdgDataHome();
    const bool mime = WriteWhenDifferent(data + "/mime/packages/" + kMimePackageName,
                                         MimePackageText(), result.failed);
    const bool entry = WriteWhenDifferent(
        data + "/applications/" + kDesktopEntryName,
        DesktopEntryText(executablePath, ProgramFolderForDesktop()), result.failed);
    result.written = mime || entry;
    if (mime) {
        RunIfFound({"update-mime-database", data + "/mime"}, result);
    }
    if (entry) {
        RunIfFound({"xdg-mime", "default", kDesktopEntryName, kTestMimeType}, result);
    }
    return result;
}

} // namespace app
