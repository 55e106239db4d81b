// The build step that draws the main toolbar's pictures and the resource file that compiles them
// into the program: <folder>/<size>/<id>.png for 16 and 32 pixels and <folder>/<name>.qrc, which
// addresses each as ":/toolbar/<size>/<command id>"; and the chart views' strip bitmaps,
// <folder>/strip/<bitmap id>.png at 16 pixels, addressed as ":/bitmaps/<bitmap id>".
// Usage: toolbar_pictures <output folder> <resource name>

#include "ToolbarPictures.h"

#include "platform/FileIo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kSizes[] = {16, 32};
// The strip buttons are as high as the tests tab strip (21 or 24 pixels).
constexpr int kStripSize = 16;

[[nodiscard]] bool WritePng(const QImage& image, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return false;
    }
    return platform::WriteFileAtomic(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

[[nodiscard]] bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make the folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// Draws every picture at one size into <folder>/<size>/ and adds its lines to the resource file.
[[nodiscard]] bool DrawAtSize(const std::filesystem::path& folder, int size, std::string& qrc) {
    const std::string sub = std::to_string(size);
    if (!MakeFolder(folder / sub)) {
        return false;
    }
    for (const pictures::SToolbarPicture& picture : pictures::ToolbarPictures()) {
        const std::string name = sub + "/" + std::to_string(picture.commandId);
        const std::filesystem::path path = folder / (name + ".png");
        if (!WritePng(pictures::DrawToolbarPicture(picture, size), path.string())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
        qrc += "        <file alias=\"" + name + "\">" + name + ".png</file>\n";
    }
    return true;
}

[[nodiscard]] bool DrawStripBitmaps(const std::filesystem::path& folder, std::string& qrc) {
    if (!MakeFolder(folder / "strip")) {
        return false;
    }
    for (const pictures::SStripBitmap& bitmap : pictures::StripBitmaps()) {
        const pictures::SToolbarPicture* picture = pictures::FindToolbarPicture(bitmap.commandId);
        const std::string id = std::to_string(bitmap.bitmapId);
        const std::filesystem::path path = folder / "strip" / (id + ".png");
        if (picture == nullptr ||
            !WritePng(pictures::DrawToolbarPicture(*picture, kStripSize), path.string())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
        qrc += "        <file alias=\"" + id + "\">strip/" + id + ".png</file>\n";
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: toolbar_pictures <output folder> <resource name>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::string qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n"
                      "    <qresource prefix=\"/toolbar\">\n";
    for (const int size : kSizes) {
        if (!DrawAtSize(folder, size, qrc)) {
            return 1;
        }
    }
    qrc += "    </qresource>\n    <qresource prefix=\"/bitmaps\">\n";
    if (!DrawStripBitmaps(folder, qrc)) {
        return 1;
    }
    qrc += "    </qresource>\n</RCC>\n";
    const std::filesystem::path qrcPath = folder / (std::string(argv[2]) + ".qrc");
    if (!platform::WriteFileAtomic(qrcPath.string(), qrc)) {
        std::fprintf(stderr, "cannot write %s\n", qrcPath.c_str());
        return 1;
    }
    return 0;
}
