#pragma once
// A private temporary folder for the fuzz targets whose readers take a path: each input is
// written into it as a file. Made on first use, removed with everything in it at exit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/analysis-fuzz-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_path; }

    // Writes the bytes as <folder>/<name> (its parent folders made) and answers the path.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
        const std::filesystem::path path = std::filesystem::path(m_path) / name;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
            std::fclose(f) != 0) {
            std::abort();
        }
        return path.string();
    }

    // Removes everything the previous input left, so that no run sees another's files.
    void Empty() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }

private:
    std::string m_path;
};

// The one folder of the process.
inline Folder& TheFolder() {
    static Folder folder;
    return folder;
}

} // namespace fuzz
