/*
 * Decides which drives an export may use, names its dated subfolder, and deletes a test with its
 * companions. Deletion first requires an existing entry that is not a directory, then finishes
 * background copies of it, removes it and goes on to the companions. NotDone with an empty
 * failedPath means that first check failed; otherwise the path names what could not be removed.
 */
#include "testdb/TestFiles.h"

#include "platform/BackgroundCopy.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace testdb {

namespace {

constexpr std::string_view kTestExtension = ".tlx";
constexpr std::array<std::string_view, 5> kDeletedExtensions = {".bak", ".gpk", ".imd", ".dat",
                                                                ".rrk"};

// Looks at the entry itself, not through a link, so a dangling link or a link to a directory
// counts as a file. An error reads as no file.
bool IsFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// True only when something was really deleted: remove returns false without an error when nothing
// is there.
bool Remove(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(path, error) && !error;
}

} // namespace

bool IsExportMediaAllowed(platform::DriveType type) {
    switch (type) {
    case platform::DriveType::Removable:
    case platform::DriveType::Fixed:
    case platform::DriveType::Remote:
    case platform::DriveType::InvalidRoot:
        return true;
    default:
        return false;
    }
}

std::string ExportSubfolderName(std::time_t when) {
    std::tm local{};
    // A time that cannot be converted falls back to a zeroed date, which gives
    // VEK_1900_01_00_00_00_00.
    if (localtime_r(&when, &local) == nullptr) {
        local = std::tm{};
    }
    std::array<char, 64> text{};
    const std::size_t length =
        std::strftime(text.data(), text.size(), "VEK_%Y_%m_%d_%H_%M_%S", &local);
    return std::string(text.data(), length);
}

SDeleteTestResult DeleteTestFiles(const std::string& folder, const std::string& fileName) {
    SDeleteTestResult result;
    const std::string path = folder + fileName;
    if (!IsFile(path)) {
        result.result = DeleteTestResult::NotDone;
        return result;
    }
    // A copy of the test still being made would outlive the test.
    platform::FinishBackgroundCopies(path);
    // The test goes first, so a failure here leaves its companions in place.
    if (!Remove(path)) {
        result.result = DeleteTestResult::NotDone;
        result.failedPath = path;
        return result;
    }
    const bool isTest =
        path.size() >= kTestExtension.size() &&
        std::string_view(path).substr(path.size() - kTestExtension.size()) == kTestExtension;
    if (!isTest) {
        return result;
    }
    // "/data/a.tlx" becomes "/data/a"; each extension then brings its own dot, as in
    // "/data/a.bak".
    const std::string stem = path.substr(0, path.size() - kTestExtension.size());
    for (const std::string_view extension : kDeletedExtensions) {
        const std::string companion = stem + std::string(extension);
        // Whatever stands under a companion's name goes with the test, or the user is told.
        if (Exists(companion) && !Remove(companion)) {
            result.result = DeleteTestResult::NotDone;
            result.failedPath = companion;
            return result;
        }
    }
    return result;
}

} // namespace testdb
