#pragma once
// The program's static utility operations: program folders and the paths inside them, file and
// folder tests, the byte sum that guards test-file records, control-character replacement, a
// locale test, name guards, folder browsing and opening, the web browser, file-exception
// messages, PDF manuals and mail. No instance state; user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <string>

class CVEKGestioneUtility {
public:
    virtual ~CVEKGestioneUtility();

    // Folders and paths. Names may use "\" or "/"; results use "/". The DATA, TRACKS, PROFILES
    // and DATABASE builders create their folders when missing, without reporting a failure.

    // The program folder, without a trailing "/".
    [[nodiscard]] static std::string GetExeFolder();
    // Program folder + "/" + name, joined also for an empty name.
    [[nodiscard]] static std::string MakeExeFolderPath(const std::string& name);
    // Program folder, + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeExeSubPath(const std::string& name);
    // Program folder + "/HELP", + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeHelpPath(const std::string& name);
    // Program folder + "/DATA".
    [[nodiscard]] static std::string GetDataFolder();
    // Program folder + "/DATA", + "/" + sub when sub is not empty; each missing level is made.
    [[nodiscard]] static std::string GetDataSubfolder(const std::string& sub);
    // Program folder + "/DATA/" + sub + "/" + name; DATA and DATA/sub are made, the file is not.
    [[nodiscard]] static std::string MakeDataPath(const std::string& sub, const std::string& name);
    // Program folder + "/TRACKS", + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeTracksPath(const std::string& name);
    // Program folder + "/PROFILES", + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeProfilesPath(const std::string& name);
    // Program folder + "/DATABASE".
    [[nodiscard]] static std::string GetDatabaseFolder();

    // True when something that is not a folder exists at the path.
    [[nodiscard]] static bool FileExists(const std::string& path);
    // True when the path, with one trailing separator removed, is a folder.
    [[nodiscard]] static bool FolderExists(const std::string& path);
    // Makes every missing folder along the path, left to right, then the path itself. False at
    // the first folder that cannot be made (later ones are not tried). A drive "X:" is never a
    // folder that can be made.
    [[nodiscard]] static bool CreateFolderTree(const std::string& path);

    // Sum of the bytes as unsigned 8-bit values in a 32-bit accumulator that wraps; 0 for no
    // bytes. Guards the records of the test file.
    static void ComputeByteSum(const void* data, std::size_t length, uint32_t& sum);

    // Folder names inside the program folder.
    static constexpr const char* kDataFolder = "/DATA";
    static constexpr const char* kTracksFolder = "/TRACKS";
    static constexpr const char* kProfilesFolder = "/PROFILES";
    static constexpr const char* kHelpFolder = "/HELP";
    static constexpr const char* kDatabaseFolder = "/DATABASE";
};
