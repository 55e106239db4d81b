/*
 * Builds paths under the program folder, tests for and creates folders, and holds small helpers
 * for byte sums, control characters, name fields and shell starts. Stored names pass through
 * Native before they reach the file system, so both kinds of separator work. The path builders for
 * DATA, TRACKS, PROFILES and DATABASE create folders through EnsureFolder and drop its result,
 * whereas CreateFolderTree and CreateDirectoryPath return whether creation worked. Nothing is
 * remembered between calls, so each one tests the disk again. Questions and warnings travel as
 * UserMessage values, through a callback or back to the caller.
 */
#include "base/CVEKGestioneUtility.h"

#include "platform/AsciiText.h"
#include "platform/EditControl.h"
#include "platform/FileException.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"

#include <cctype>
#include <filesystem>
#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Windows-style separators in stored names become native ones.
std::string Native(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// Exactly one ASCII letter and a colon: "C:" qualifies, "C:/" and "1:" do not.
bool IsDrive(const std::string& level) {
    return level.size() == 2 && level[1] == ':' &&
           ((level[0] >= 'A' && level[0] <= 'Z') || (level[0] >= 'a' && level[0] <= 'z'));
}

// One plain create when missing; a failure is the caller's to ignore.
// A drive letter never names a folder here, even when a folder of that name exists.
bool EnsureFolder(const std::string& folder) {
    if (IsDrive(folder)) {
        return false;
    }
    // The existence test comes first because mkdir also fails for a folder that is already there,
    // which counts as success here.
    return CVEKGestioneUtility::FolderExists(folder) || ::mkdir(folder.c_str(), 0777) == 0;
}

// Makes base/sub level by level; base must exist.
void EnsureSubfolders(const std::string& base, const std::string& sub) {
    std::string path = base;
    std::size_t start = 0;
    // Takes one piece between slashes per pass and skips empty ones: "a//b" gives base/a, then
    // base/a/b. The comparison includes sub.size() because a trailing slash leaves start exactly
    // there; the last piece sets start to size + 1, which ends the loop.
    while (start <= sub.size()) {
        std::size_t end = sub.find('/', start);
        if (end == std::string::npos) {
            end = sub.size();
        }
        if (end > start) {
            path.push_back('/');
            path.append(sub, start, end - start);
            // A deeper level cannot be made without this one, so the rest is not tried.
            if (!EnsureFolder(path)) {
                return;
            }
        }
        start = end + 1;
    }
}

std::string ProgramSubfolder(const char* folder, const std::string& name, bool create) {
    // The folder constants begin with "/", so no separator is added here.
    const std::string path = CVEKGestioneUtility::GetExeFolder() + folder;
    if (create) {
        EnsureFolder(path);
    }
    // The path is returned whether or not the folder could be made; a caller notices a failure
    // when it uses the path.
    return name.empty() ? path : path + "/" + Native(name);
}

// A message or question with its one "%s" filled; the text is the user's, never a format.
std::string FillText(const std::string& format, const std::string& text) {
    std::string out;
    bool filled = false;
    // One pass over the format, so a "%s" inside the inserted text is not filled again: "Dir '%s'"
    // with "50%s" gives "Dir '50%s'". "%%" becomes "%"; a second "%s" or a lone "%" is copied as
    // it stands.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !filled) {
                out += text;
                filled = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// Paths handed to the shell are absolute, so that none can be read as an option.
std::string AbsoluteNative(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(Native(path), ec);
    // If no absolute path can be formed, the native path is used as given. Otherwise "." and ".."
    // are resolved in the text alone, without following links.
    std::string out = ec ? Native(path) : abs.lexically_normal().string();
    // The length test keeps the root "/" from becoming empty.
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

} // namespace

CVEKGestioneUtility::~CVEKGestioneUtility() = default;

std::string CVEKGestioneUtility::GetExeFolder() {
    return platform::ProgramFolder();
}

std::string CVEKGestioneUtility::MakeExeFolderPath(const std::string& name) {
    return GetExeFolder() + "/" + Native(name);
}

std::string CVEKGestioneUtility::MakeExeSubPath(const std::string& name) {
    return name.empty() ? GetExeFolder() : GetExeFolder() + "/" + Native(name);
}

std::string CVEKGestioneUtility::MakeHelpPath(const std::string& name) {
    return ProgramSubfolder(kHelpFolder, name, false);
}

std::string CVEKGestioneUtility::GetDataFolder() {
    return ProgramSubfolder(kDataFolder, "", true);
}

std::string CVEKGestioneUtility::GetDataSubfolder(const std::string& sub) {
    const std::string data = GetDataFolder();
    if (sub.empty()) {
        return data;
    }
    // Must come before EnsureSubfolders, which splits at "/" alone and would take "a\b" for a
    // single level.
    const std::string native = Native(sub);
    EnsureSubfolders(data, native);
    return data + "/" + native;
}

std::string CVEKGestioneUtility::MakeDataPath(const std::string& sub, const std::string& name) {
    const std::string data = GetDataFolder();
    const std::string native = Native(sub);
    EnsureSubfolders(data, native);
    return data + "/" + native + "/" + Native(name);
}

std::string CVEKGestioneUtility::MakeTracksPath(const std::string& name) {
    return ProgramSubfolder(kTracksFolder, name, true);
}

std::string CVEKGestioneUtility::MakeProfilesPath(const std::string& name) {
    return ProgramSubfolder(kProfilesFolder, name, true);
}

std::string CVEKGestioneUtility::GetDatabaseFolder() {
    return ProgramSubfolder(kDatabaseFolder, "", true);
}

bool CVEKGestioneUtility::FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat st {};
    // stat follows symbolic links: a link to a file counts as a file, and a link whose target is
    // gone counts as missing.
    return ::stat(Native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CVEKGestioneUtility::FolderExists(const std::string& path) {
    std::string native = Native(path);
    // The root "/" keeps its separator; without the length test it would turn empty and be
    // reported as missing.
    if (native.size() > 1 && native.back() == '/') {
        native.pop_back();
    }
    if (native.empty()) {
        return false;
    }
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CVEKGestioneUtility::CreateFolderTree(const std::string& path) {
    const std::string native = Native(path);
    std::size_t sep = native.find('/');
    // Each separator ends one level: "a/b/c" makes "a" and "a/b" here, and the last statement
    // makes "a/b/c". Parents must come first because mkdir creates a single level.
    while (sep != std::string::npos) {
        // An empty level (the root, or a doubled separator) needs nothing.
        if (sep > 0 && native[sep - 1] != '/' && !EnsureFolder(native.substr(0, sep))) {
            return false;
        }
        sep = native.find('/', sep + 1);
    }
    // An empty path asks for nothing and counts as success.
    return native.empty() || EnsureFolder(native);
}

void CVEKGestioneUtility::ComputeByteSum(const void* data, std::size_t length, uint32_t& sum) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t total = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // psadbw adds 8 bytes into a 64-bit lane at once; the lanes cannot overflow, and the low
    // 32 bits of the total are the wrapped 32-bit sum.
    const __m128i zero = _mm_setzero_si128();
    __m128i acc0 = zero;
    __m128i acc1 = zero;
    // Three loops share the index i, each taking what the one before left: 100 bytes are 64 here,
    // 32 in two passes of 16, and 4 one by one. The unaligned loads put no alignment demand on
    // data.
    for (; i + 64 <= length; i += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(bytes + i);
        const __m128i a = _mm_sad_epu8(_mm_loadu_si128(p), zero);
        const __m128i b = _mm_sad_epu8(_mm_loadu_si128(p + 1), zero);
        const __m128i c = _mm_sad_epu8(_mm_loadu_si128(p + 2), zero);
        const __m128i d = _mm_sad_epu8(_mm_loadu_si128(p + 3), zero);
        acc0 = _mm_add_epi64(acc0, _mm_add_epi64(a, b));
        acc1 = _mm_add_epi64(acc1, _mm_add_epi64(c, d));
    }
    for (; i + 16 <= length; i += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(bytes + i);
        acc0 = _mm_add_epi64(acc0, _mm_sad_epu8(_mm_loadu_si128(p), zero));
    }
    const __m128i acc = _mm_add_epi64(acc0, acc1);
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
    total = lanes[0] + lanes[1];
#endif
    // Without SSE2 this loop adds the whole buffer, with the same result. For length 0 data is not
    // read.
    for (; i < length; ++i) {
        total += bytes[i];
    }
    // Replaces what sum held before, so sums of separate blocks do not build up across calls. The
    // cast keeps the total modulo 2^32.
    sum = static_cast<uint32_t>(total);
}

bool CVEKGestioneUtility::CreateDirectoryPath(std::string& path, const std::string& askFormat,
                                              const platform::AskUser& ask,
                                              platform::UserMessage* error, char separator) {
    while (!path.empty() && path.back() == separator) {
        path.pop_back();
    }
    const std::size_t last = path.rfind(separator);
    // Either the path has no folder part or its folder is the root, so there is nothing to create.
    if (last == std::string::npos || last == 0) {
        return true;
    }
    const std::string folder = path.substr(0, last);
    auto toNative = [&](std::string level) {
        if (separator == '\\') {
            level = Native(std::move(level));
        }
        return level;
    };

    std::string message;
    bool ok = true;
    // Searching from 1 steps over a leading separator. For "/data/logs/x.bin" the folder is
    // "/data/logs" and the levels are "/data", then "/data/logs"; without this the first level
    // would be empty.
    std::size_t position = 1;
    bool lastStep = false;
    while (ok && !lastStep) {
        const std::size_t d = folder.find(separator, position);
        std::string level;
        if (d == std::string::npos) {
            level = folder;
            lastStep = true;
        } else {
            level = folder.substr(0, d);
            position = d + 1;
            // A colon that ends a longer level, as in "ab:/c", fails without a message, so error
            // stays untouched and the false result alone tells the caller.
            if (folder[d - 1] == ':' && d != 2) {
                ok = false;
                break;
            }
        }
        // On this system a drive letter never names a folder.
        if (level.size() == 2 && level[1] == ':') {
            message = FillText("Invalid Unit: '%s'", level);
            ok = false;
            break;
        }
        const std::string native = toNative(level);
        if (FolderExists(native)) {
            continue;
        }
        // Asked once per missing level, not once per path: two missing levels mean two questions.
        if (!askFormat.empty()) {
            message = FillText(askFormat, level);
            platform::UserMessage question;
            question.text = message;
            question.icon = platform::MessageIcon::Question;
            question.buttons = platform::MessageButtons::YesNo;
            // message already holds the question, so a refusal hands that same text back through
            // error.
            if (!ask || !ask(question)) {
                ok = false;
                break;
            }
        }
        // The folder may have appeared since the test above, for example through another process;
        // mkdir then fails although the goal is reached, hence the second look.
        if (::mkdir(native.c_str(), 0777) != 0 && !FolderExists(native)) {
            message = FillText("Impossible to create directory: '%s'", level);
            ok = false;
        }
    }
    // error is written on failure alone; after a success it still holds what the caller put there.
    if (!ok && error != nullptr && !message.empty()) {
        *error = platform::UserMessage{};
        error->text = message;
    }
    return ok;
}

std::string CVEKGestioneUtility::BrowseForFolder(const platform::ChooseFolder& choose,
                                                 const std::string& title) {
    if (!choose) {
        return {};
    }
    std::string folder = choose(title);
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

int CVEKGestioneUtility::OpenFolderInExplorer(const std::string& path) {
    // A path that names a file also ends here with 1, before the shell is involved.
    if (!FolderExists(path)) {
        return 1;
    }
    return platform::ShellOpen(platform::kFolderType, AbsoluteNative(path));
}

int CVEKGestioneUtility::ReplaceControlCharsInBuffer(char* buffer, std::size_t length, char ch) {
    int replaced = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(buffer[i]);
        // Tab, LF and CR lie in this range too: "a\tb\n" with a blank as ch becomes "a b " and
        // gives 2. Byte 127 stays.
        if (b >= 1 && b <= 31) {
            buffer[i] = ch;
            ++replaced;
        }
    }
    return replaced;
}

int CVEKGestioneUtility::ReplaceControlChars(std::string& text, char ch) {
    // 1023 bytes are still processed. The 0 for a longer text looks the same as "nothing to
    // replace".
    if (text.size() >= 1024) {
        return 0;
    }
    return ReplaceControlCharsInBuffer(text.data(), text.size(), ch);
}

bool CVEKGestioneUtility::IsGermanOrItalianLocale(int lcid) {
    // The low ten bits of a Windows locale id name the language: 1031 is 1024 + 7 (German), 1040
    // is 1024 + 16 (Italian). Ids are matched whole, so a bare 7 gives false.
    switch (lcid) {
    case 1031:
    case 1040:
    case 2055:
    case 2064:
    case 3079:
    case 4103:
    case 5127:
        return true;
    default:
        return false;
    }
}

bool CVEKGestioneUtility::HasNoApostrophe(const std::string& text) {
    return text.find('\'') == std::string::npos;
}

void CVEKGestioneUtility::RemoveInvalidNameChars(platform::IEditControl& edit) {
    static constexpr char kInvalid[] = {'\\', '/', ':', '*', '?', '\'', '"', '<', '>', '.'};
    for (const char c : kInvalid) {
        // Read afresh for each character, because a deletion shifts the positions behind it and a
        // stale index would select the wrong character. One pass turns "a:b:c" into "ab:c".
        const std::string text = edit.Text();
        const std::size_t at = text.find(c);
        if (at != std::string::npos) {
            edit.SetSelection(at, at + 1);
            edit.ScrollCaretIntoView();
            edit.ClearSelection();
        }
    }
}

int CVEKGestioneUtility::OpenUrlInBrowser(const std::string& url) {
    // A link goes to its scheme's handler; a bare address or a file to the HTML viewer. A
    // one-letter "scheme" is a Windows drive.
    std::string type = platform::kHtmlType;
    const std::size_t colon = url.find(':');
    // "C:\x" has its colon at 1 and so stays with the HTML viewer.
    if (colon != std::string::npos && colon >= 2 &&
        std::isalpha(static_cast<unsigned char>(url[0]))) {
        std::string scheme = url.substr(0, colon);
        bool valid = true;
        for (char& c : scheme) {
            const auto u = static_cast<unsigned char>(c);
            valid = valid && (std::isalnum(u) || c == '+' || c == '-' || c == '.');
            c = platform::AsciiLower(c);
        }
        if (valid && scheme != "file") {
            type = "x-scheme-handler/" + scheme;
        }
    }
    return platform::ShellOpen(type, url);
}

platform::UserMessage CVEKGestioneUtility::ShowFileException(const std::string& text,
                                                             const platform::FileException& error,
                                                             const std::string& functionName) {
    platform::UserMessage warning;
    // Builds the text and shows nothing; icon and buttons keep the defaults of UserMessage.
    warning.text = text + "\n\n" + platform::FileException::CauseText(error.Cause()) + "\n" +
                   "VEK Function: " + functionName + "\n" + "VEK File: " + error.FileName();
    return warning;
}
