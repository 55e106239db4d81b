// PDF manuals, manual-name operations and the update-command helpers of CVEKGestioneUtility.

#include "base/CVEKGestioneUtility.h"

#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "platform/Shell.h"

#include <cctype>
#include <filesystem>

namespace {

// The final "_" of prefix is relied on: ScanFormatOf and ParseManualName cut off the last
// character without testing it.
struct ManualKind {
    int kind;
    const char* prefix; // ends in "_"
    bool inHelpFolder;  // else the program folder (installation manuals)
};

// Kind 1 is this program's manual; the others are the manuals of the logger family.
constexpr ManualKind kManualKinds[] = {
    {1, "QZ2ANALYSIS_", true},        {2, "QZ2SETUP_", true},          {3, "QZ2LOGGER_", true},
    {4, "QZ2DASHBOARD_", true},       {5, "QZ2GPSMODULE_", true},      {6, "QZ2EXPANSION_", true},
    {7, "QZ2ECUBRIDGE_", true},       {8, "QZ2LAPBEACON_", true},      {9, "QZ2SENSORS_", true},
    {10, "QZ2VIDEO_", true},          {11, "QZ2WIRING_", true},        {12, "QZ2TRACKMAPS_", true},
    {13, "QZ2MATHCHANNELS_", true},   {14, "QZ2QUICKSTART_", true},    {15, "QZ2INSTALL_", false},
    {16, "QZ2LOGGERINSTALL_", false}, {17, "QZ2RELEASENOTES_", false},
};
// Ties the table to the public count, so a new row needs kManualKindCount raised with it.
static_assert(std::size(kManualKinds) == CVEKGestioneUtility::kManualKindCount);

// Compares the kind stored in the row, so row order does not matter. The pointer leads into the
// constant table and stays valid; an unknown kind gives null, which callers must test.
const ManualKind* FindKind(int kind) {
    for (const ManualKind& k : kManualKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

// "%<width>s_%d_%3s.pdf", width being the prefix without its underscore.
std::string ScanFormatOf(const ManualKind& k) {
    // "QZ2SETUP_" has 9 characters and gives "%8s_%d_%3s.pdf". The exact width is needed because
    // "%s" stops at blanks, not at "_", and would otherwise swallow the version and language too.
    std::string format = "%";
    format.append(std::to_string(std::string_view(k.prefix).size() - 1));
    format.append("s_%d_%3s.pdf");
    return format;
}

// Both calls take an empty name, which gives the bare folder without a trailing "/". Neither
// creates it.
std::string FolderOf(const ManualKind& k) {
    return k.inHelpFolder ? CVEKGestioneUtility::MakeHelpPath("")
                          : CVEKGestioneUtility::MakeExeSubPath("");
}

bool EqualsIgnoringCase(const std::string& a, std::size_t from, const std::string& b) {
    // Checked before the loop so that a[from + i] stays inside a. Only ASCII letters are folded;
    // other bytes must be equal.
    if (from + b.size() > a.size()) {
        return false;
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (platform::AsciiLower(a[from + i]) != platform::AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// <prefix>*_<language>.pdf, ignoring case.
bool MatchesManualPattern(const std::string& name, const std::string& prefix,
                          const std::string& language) {
    const std::string suffix = "_" + language + ".pdf";
    // The length test keeps the two parts from sharing one "_": "QZ2SETUP_ENG.pdf" has 16
    // characters, prefix and suffix need 17, so it is refused. It also keeps the subtraction below
    // from wrapping.
    return name.size() >= prefix.size() + suffix.size() && EqualsIgnoringCase(name, 0, prefix) &&
           EqualsIgnoringCase(name, name.size() - suffix.size(), suffix);
}

bool IsBlank(char c) {
    return platform::kAsciiBlanks.find(c) != std::string_view::npos;
}

// The fields of a name read with a format of the shape "%Ns...%d...%Ns...", as sscanf reads
// them: "%Ns" skips blanks and takes up to N non-blank characters, "%d" a decimal number, a
// blank any run of blanks, any other character itself. Returns the number of fields read.
struct ScannedName {
    std::string first;
    int number = 0;
    std::string second;
};

// "QZ2SETUP_12_ENG.pdf" with "%8s_%d_%3s.pdf" gives "QZ2SETUP", 12, "ENG" and the result 3. Fields
// read before a mismatch stay in out. A result of 3 says nothing about literals after the last
// field: an ending other than ".pdf" still gives 3.
int ScanName(const std::string& text, const std::string& format, ScannedName& out) {
    std::size_t t = 0;
    int fields = 0;
    // Counts the text fields: the first goes to out.first, later ones to out.second, so a third
    // would overwrite the second.
    int texts = 0;
    for (std::size_t f = 0; f < format.size(); ++f) {
        const char fc = format[f];
        if (fc == '%' && f + 1 < format.size() && format[f + 1] != '%') {
            std::size_t width = 0;
            ++f;
            while (f < format.size() && std::isdigit(static_cast<unsigned char>(format[f]))) {
                width = width * 10 + static_cast<std::size_t>(format[f] - '0');
                // A width beyond the text length limits nothing, so it is capped there; a long run
                // of digits thus cannot overflow the number.
                if (width > text.size()) {
                    width = text.size() + 1;
                }
                ++f;
            }
            if (f >= format.size()) {
                return fields;
            }
            if (format[f] == 'd') {
                int32_t value = 0;
                std::size_t used = 0;
                // The number is read from position t on, and used tells how far to move so that
                // the next literal is compared right behind it.
                if (!platform::ScanInt(std::string_view(text).substr(t), value, &used)) {
                    return fields;
                }
                out.number = value;
                t += used;
            } else if (format[f] == 's') {
                while (t < text.size() && IsBlank(text[t])) {
                    ++t;
                }
                const std::size_t start = t;
                // Width 0 means the format gave none, and the field then runs to the next blank or
                // the end.
                while (t < text.size() && !IsBlank(text[t]) && (width == 0 || t - start < width)) {
                    ++t;
                }
                // An empty text field counts as a failed read, as in sscanf.
                if (t == start) {
                    return fields;
                }
                (texts++ == 0 ? out.first : out.second) = text.substr(start, t - start);
            } else {
                return fields;
            }
            ++fields;
            continue;
        }
        if (fc == '%' && f + 1 < format.size()) {
            ++f; // "%%" stands for "%"
        }
        if (IsBlank(fc)) {
            // Also accepts no blank at all, so a blank in the format never causes a mismatch.
            while (t < text.size() && IsBlank(text[t])) {
                ++t;
            }
            continue;
        }
        if (t >= text.size() || text[t] != format[f]) {
            return fields;
        }
        ++t;
    }
    return fields;
}

// The same format printed with the fields, as printf would ("%Ns" pads on the left).
std::string PrintName(const std::string& format, const ScannedName& in) {
    std::string out;
    int texts = 0;
    for (std::size_t f = 0; f < format.size(); ++f) {
        // A "%" at the very end starts no field and is copied.
        if (format[f] != '%' || f + 1 >= format.size()) {
            out += format[f];
            continue;
        }
        ++f;
        if (format[f] == '%') {
            out += '%';
            continue;
        }
        std::size_t width = 0;
        while (f < format.size() && std::isdigit(static_cast<unsigned char>(format[f]))) {
            // The cap bounds the padding that a format can ask for.
            width =
                std::min<std::size_t>(width * 10 + static_cast<std::size_t>(format[f] - '0'), 4096);
            ++f;
        }
        if (f >= format.size()) {
            break;
        }
        std::string field;
        if (format[f] == 'd') {
            field = std::to_string(in.number);
        } else if (format[f] == 's') {
            // Texts are used in the order ScanName stored them, so a name read and printed with
            // one format keeps its parts in place.
            field = texts++ == 0 ? in.first : in.second;
        }
        // The width is a minimum: "%3s" turns "E" into "  E", and a longer field is printed in
        // full.
        if (field.size() < width) {
            out.append(width - field.size(), ' ');
        }
        out += field;
    }
    return out;
}

} // namespace

int CVEKGestioneUtility::OpenWithAssociatedProgram(platform::WindowHandle /*owner*/, int kind,
                                                   const std::string& language) {
    std::string path;
    int version = -1;
    // -1 stands for an unknown kind alone. A known kind without a manual returns 0, so the version
    // has to be tested separately.
    if (FindNewestManual(kind, language, path, version) == -1) {
        return -1;
    }
    if (version < 1) {
        return 3;
    }
    return platform::ShellOpen(platform::kPdfType, path);
}

int CVEKGestioneUtility::FindNewestManual(int kind, const std::string& language, std::string& path,
                                          int& version, std::string* folder, std::string* prefix) {
    // Reset before the kind is looked up, so an unknown kind cannot leave old values behind.
    // folder and prefix are left untouched in that case.
    path.clear();
    version = -1;
    const ManualKind* k = FindKind(kind);
    if (k == nullptr) {
        return -1;
    }
    const std::string dir = FolderOf(*k);
    if (folder != nullptr) {
        *folder = dir;
    }
    const std::string format = ScanFormatOf(*k);
    // The file system tells letter case apart, the manuals' names do not: keep the name found.
    std::string newest;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty loop instead of an exception, and the
    // result is then "no manual found".
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        if (!MatchesManualPattern(name, k->prefix, language)) {
            continue;
        }
        ScannedName fields;
        // Versions compare as numbers, so 10 beats 9, which an order by file name would reverse.
        // Of two files with the same version, the first one met is kept.
        if (ScanName(name, format, fields) == 3 && fields.number > version) {
            version = fields.number;
            newest = name;
        }
    }
    if (prefix != nullptr) {
        *prefix = k->prefix;
    }
    // A file numbered 0 sets version but leaves path empty, in line with MakeManualPath, which
    // refuses versions below 1.
    if (version >= 1) {
        path = dir + "/" + newest;
    }
    return 0;
}

bool CVEKGestioneUtility::MakeManualPath(int kind, const std::string& prefix,
                                         const std::string& language, int version,
                                         std::string& path) {
    const ManualKind* k = FindKind(kind);
    if (k == nullptr || version < 1) {
        return false;
    }
    // kind decides the folder alone; the name uses the caller's prefix, which must bring its "_".
    // Kind 2 with "QZ2SETUP_", "ENG" and 12 gives "QZ2SETUP_12_ENG.pdf" in HELP. Whether the file
    // exists is not tested.
    path = FolderOf(*k) + "/" + prefix + std::to_string(version) + "_" + language + ".pdf";
    return true;
}

bool CVEKGestioneUtility::ParseManualName(const std::string& name, int& kind,
                                          std::string& scanFormat, std::string& language) {
    language.clear();
    std::string fileName;
    std::string productPrefix;
    // Field 0 from the right is the part after the last "/". For "/manuals/QZ2SETUP_12_ENG.pdf"
    // the prefix is "QZ2SETUP", which sets kind 2 and "%8s_%d_%3s.pdf".
    if (GetField(name, "/", 0, fileName, true) &&
        GetField(fileName, "_", 0, productPrefix, false)) {
        for (const ManualKind& k : kManualKinds) {
            const std::string tablePrefix = k.prefix;
            // The table prefix is compared without its "_", because GetField returns fields
            // without separators. Case counts here, unlike in the folder search.
            if (tablePrefix.substr(0, tablePrefix.size() - 1) == productPrefix) {
                kind = k.kind;
                scanFormat = ScanFormatOf(k);
                break;
            }
        }
    }
    // The split covers the folder part as well, so a "_" in a folder name shifts the field
    // numbers.
    return GetField(name, "_", 2, language, false);
}

int CVEKGestioneUtility::ReadManualVersion(const std::string& name) {
    std::string field;
    int32_t value = 0;
    // "QZ2SETUP_12_ENG.pdf" gives 12. As in ParseManualName, a "_" in a folder name would shift
    // the fields.
    if (!GetField(name, "_", 1, field, false) || !platform::ScanInt(field, value)) {
        return -1;
    }
    return value;
}

std::string CVEKGestioneUtility::ReplaceNumberInName(const std::string& name,
                                                     const std::string& format, int version) {
    // The format describes the file name; a folder in front of it stays as it is.
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    ScannedName fields;
    // Three fields are required because PrintName writes all of them back.
    // "HELP/QZ2SETUP_12_ENG.pdf" with version 13 becomes "HELP/QZ2SETUP_13_ENG.pdf".
    if (ScanName(name.substr(start), format, fields) != 3) {
        return {};
    }
    fields.number = version;
    return name.substr(0, start) + PrintName(format, fields);
}

bool CVEKGestioneUtility::MatchesLanguageCode(const std::string& a, const std::string& b) {
    // Comparing the shorter length lets "eng" match "ENG.pdf", the form ParseManualName returns.
    // The minimum of 2 keeps an empty or one-letter code from matching.
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 2) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const char ca = a[i];
        const char cb = b[i];
        // The order of the arguments matters: "eng" against "ENG" matches, "ENG" against "eng"
        // does not.
        const bool sameLetterUpper = ca >= 'a' && ca <= 'z' && cb == ca - 'a' + 'A';
        if (ca != cb && !sameLetterUpper) {
            return false;
        }
    }
    return true;
}

bool CVEKGestioneUtility::GetField(const std::string& text, const std::string& separator, int n,
                                   std::string& out, bool fromRight) {
    // Cleared before text is read, so out must not be the same string as text or separator.
    out.clear();
    if (separator.empty() || n < 0) {
        return false;
    }
    if (!fromRight) {
        std::size_t start = 0;
        // Steps over n separators, then takes the text up to the next one. "A_12_ENG" with n = 1
        // gives start 2, end 4 and "12". With n = 0 and no separator the whole text is the field.
        for (int i = 0; i < n; ++i) {
            const std::size_t at = text.find(separator, start);
            if (at == std::string::npos) {
                return false;
            }
            start = at + separator.size();
        }
        const std::size_t end = text.find(separator, start);
        out = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        return true;
    }
    std::size_t end = text.size();
    for (int i = 0; i < n; ++i) {
        // Keeps the unsigned subtraction below from wrapping when fewer characters are left than a
        // separator needs.
        if (end < separator.size()) {
            return false;
        }
        // Finds the last separator that ends at or before end. For "A_12_ENG" and n = 1, end goes
        // from 8 to 4; the search below then finds the "_" at 1, so start is 2 and the field is
        // "12".
        const std::size_t at = text.rfind(separator, end - separator.size());
        if (at == std::string::npos) {
            return false;
        }
        end = at;
    }
    std::size_t start = 0;
    if (end >= separator.size()) {
        const std::size_t at = text.rfind(separator, end - separator.size());
        if (at != std::string::npos) {
            start = at + separator.size();
        }
    }
    out = text.substr(start, end - start);
    return true;
}

bool CVEKGestioneUtility::IsValueInArray(int value, const int* values, int count) {
    if (values == nullptr) {
        return false;
    }
    // A count of 0 or less skips the loop and gives false.
    for (int i = count - 1; i >= 0; --i) {
        if (values[i] == value) {
            return true;
        }
    }
    return false;
}

bool CVEKGestioneUtility::MatchesAt(const char* text, int index, int textLength,
                                    const char* pattern, int patternLength) {
    // Subtracting avoids the overflow that index + patternLength could cause. An index beyond the
    // text makes the right side negative and fails. An empty pattern matches at any index up to
    // textLength.
    if (text == nullptr || pattern == nullptr || index < 0 || patternLength < 0 || textLength < 0 ||
        patternLength > textLength - index) {
        return false;
    }
    for (int i = 0; i < patternLength; ++i) {
        if (text[index + i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

void CVEKGestioneUtility::DeleteUpdateCommandArray(
    CVEKInternetConnections::UpdatingCommand**& array, int count) {
    if (array == nullptr) {
        return;
    }
    // Each of the first count entries must be null or a pointer made with new, since deleting null
    // does nothing but an unset entry would be freed as if valid.
    for (int i = 0; i < count; ++i) {
        delete array[i];
    }
    delete[] array;
    // array is a reference, so the caller's pointer is cleared and a second call returns at the
    // top.
    array = nullptr;
}
