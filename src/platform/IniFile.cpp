#include "platform/IniFile.h"

#include "platform/FileIo.h"
#include "platform/TextEncoding.h"

#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v'; }

std::string_view Trim(std::string_view t) {
    std::size_t b = 0;
    std::size_t e = t.size();
    while (b < e && IsBlank(t[b])) {
        ++b;
    }
    while (e > b && IsBlank(t[e - 1])) {
        --e;
    }
    return t.substr(b, e - b);
}

std::string Lower(std::string_view t) {
    std::string out(t);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text; // raw bytes without the line end
    LineKind kind = LineKind::Other;
    std::string name;  // section or key name as written (trimmed)
    std::string value; // key value, trimmed and unquoted
};

struct SectionIndex {
    std::size_t header = 0;
    std::vector<std::size_t> keys; // key lines in file order
    std::unordered_map<std::string, std::size_t> byKey; // lower-case key -> first line
};

struct Parsed {
    std::vector<Line> lines;
    bool crlf = true;
    std::vector<SectionIndex> sections;
    std::unordered_map<std::string, std::size_t> bySection; // lower-case name -> first section

    void Index() {
        sections.clear();
        bySection.clear();
        SectionIndex* current = nullptr;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == LineKind::Section) {
                sections.push_back(SectionIndex{i, {}, {}});
                bySection.emplace(Lower(l.name), sections.size() - 1);
                current = &sections.back();
            } else if (l.kind == LineKind::Key && current != nullptr) {
                current->keys.push_back(i);
                current->byKey.emplace(Lower(l.name), i);
            }
        }
    }

    const SectionIndex* Find(std::string_view sectionBytes) const {
        const auto it = bySection.find(Lower(sectionBytes));
        return it == bySection.end() ? nullptr : &sections[it->second];
    }
};

Line ParseLine(std::string text) {
    Line line;
    line.text = std::move(text);
    const std::string_view t = Trim(line.text);
    if (t.empty() || t[0] == ';' || t[0] == '#') {
        return line;
    }
    if (t[0] == '[') {
        const auto close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = std::string(Trim(t.substr(1, close - 1)));
        }
        return line;
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) {
        return line;
    }
    line.kind = LineKind::Key;
    line.name = std::string(Trim(t.substr(0, eq)));
    std::string_view v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    line.value = std::string(v);
    return line;
}

std::shared_ptr<Parsed> ParseText(std::string_view bytes) {
    auto p = std::make_shared<Parsed>();
    p->crlf = bytes.empty() || bytes.find("\r\n") != std::string_view::npos ||
              bytes.find('\n') == std::string_view::npos;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::size_t stop = end;
        // CR LF and CR CR LF both end a line.
        while (stop > pos && bytes[stop - 1] == '\r') {
            --stop;
        }
        p->lines.push_back(ParseLine(std::string(bytes.substr(pos, stop - pos))));
        pos = next;
    }
    p->Index();
    return p;
}

std::string Serialize(const Parsed& p) {
    const char* eol = p.crlf ? "\r\n" : "\n";
    std::string out;
    for (const Line& l : p.lines) {
        out += l.text;
        out += eol;
    }
    return out;
}

struct CacheEntry {
    off_t size = -1;
    long long mtimeNs = -1;
    std::shared_ptr<Parsed> parsed;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, CacheEntry> entries;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

bool StatFile(const std::string& path, off_t& size, long long& mtimeNs) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    size = st.st_size;
    mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

// The parsed file, or null when it does not exist or cannot be read. Caller holds the lock.
std::shared_ptr<Parsed> LoadLocked(Cache& cache, const std::string& path) {
    off_t size = 0;
    long long mtime = 0;
    if (!StatFile(path, size, mtime)) {
        cache.entries.erase(path);
        return nullptr;
    }
    auto it = cache.entries.find(path);
    if (it != cache.entries.end() && it->second.size == size && it->second.mtimeNs == mtime) {
        return it->second.parsed;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        cache.entries.erase(path);
        return nullptr;
    }
    auto parsed = ParseText(bytes);
    cache.entries[path] = CacheEntry{size, mtime, parsed};
    return parsed;
}

bool StoreLocked(Cache& cache, const std::string& path, const Parsed& p) {
    if (!WriteFileAtomic(path, Serialize(p))) {
        return false;
    }
    off_t size = 0;
    long long mtime = 0;
    if (StatFile(path, size, mtime)) {
        cache.entries[path] = CacheEntry{size, mtime, std::make_shared<Parsed>(p)};
    } else {
        cache.entries.erase(path);
    }
    return true;
}

std::string CleanValue(std::string_view utf8) {
    std::string bytes = Utf8ToCp1252(utf8);
    for (char& c : bytes) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return bytes;
}

} // namespace

bool IniReadValue(const std::string& path, std::string_view section, std::string_view key,
                  std::string& value) {
    Cache& cache = TheCache();
    std::shared_ptr<Parsed> p;
    {
        std::lock_guard lock(cache.mutex);
        p = LoadLocked(cache, path);
    }
    if (!p) {
        return false;
    }
    const SectionIndex* s = p->Find(Utf8ToCp1252(section));
    if (s == nullptr) {
        return false;
    }
    const auto it = s->byKey.find(Lower(Utf8ToCp1252(key)));
    if (it == s->byKey.end()) {
        return false;
    }
    value = Cp1252ToUtf8(p->lines[it->second].value);
    return true;
}

std::string IniReadString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    std::string v;
    if (IniReadValue(path, section, key, v)) {
        return v;
    }
    return std::string(defaultValue);
}

bool IniWriteString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    std::shared_ptr<Parsed> current = LoadLocked(cache, path);
    Parsed p = current ? *current : Parsed{};
    const std::string sectionBytes = Utf8ToCp1252(section);
    const std::string keyBytes = Utf8ToCp1252(key);
    const std::string valueBytes = CleanValue(value);
    const SectionIndex* s = p.Find(sectionBytes);
    if (s == nullptr) {
        p.lines.push_back(ParseLine("[" + sectionBytes + "]"));
        p.lines.push_back(ParseLine(keyBytes + "=" + valueBytes));
    } else {
        const auto it = s->byKey.find(Lower(keyBytes));
        if (it != s->byKey.end()) {
            const std::string name = p.lines[it->second].name;
            p.lines[it->second] = ParseLine(name + "=" + valueBytes);
        } else {
            const std::size_t after = s->keys.empty() ? s->header : s->keys.back();
            p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                           ParseLine(keyBytes + "=" + valueBytes));
        }
    }
    p.Index();
    return StoreLocked(cache, path, p);
}

bool IniDeleteKey(const std::string& path, std::string_view section, std::string_view key) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    std::shared_ptr<Parsed> current = LoadLocked(cache, path);
    if (!current) {
        return true;
    }
    const SectionIndex* s = current->Find(Utf8ToCp1252(section));
    if (s == nullptr) {
        return true;
    }
    const std::string lowerKey = Lower(Utf8ToCp1252(key));
    Parsed p = *current;
    bool removed = false;
    for (auto it = s->keys.rbegin(); it != s->keys.rend(); ++it) {
        if (Lower(p.lines[*it].name) == lowerKey) {
            p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*it));
            removed = true;
        }
    }
    if (!removed) {
        return true;
    }
    p.Index();
    return StoreLocked(cache, path, p);
}

bool IniDeleteSection(const std::string& path, std::string_view section) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    std::shared_ptr<Parsed> current = LoadLocked(cache, path);
    if (!current) {
        return true;
    }
    const std::string lowerName = Lower(Utf8ToCp1252(section));
    Parsed p;
    p.crlf = current->crlf;
    bool skipping = false;
    bool removed = false;
    for (const Line& l : current->lines) {
        if (l.kind == LineKind::Section) {
            skipping = Lower(l.name) == lowerName;
            removed = removed || skipping;
        }
        if (!skipping) {
            p.lines.push_back(l);
        }
    }
    if (!removed) {
        return true;
    }
    p.Index();
    return StoreLocked(cache, path, p);
}

std::vector<std::string> IniSectionNames(const std::string& path) {
    Cache& cache = TheCache();
    std::shared_ptr<Parsed> p;
    {
        std::lock_guard lock(cache.mutex);
        p = LoadLocked(cache, path);
    }
    std::vector<std::string> out;
    if (p) {
        for (const SectionIndex& s : p->sections) {
            out.push_back(Cp1252ToUtf8(p->lines[s.header].name));
        }
    }
    return out;
}

std::vector<std::string> IniKeyNames(const std::string& path, std::string_view section) {
    Cache& cache = TheCache();
    std::shared_ptr<Parsed> p;
    {
        std::lock_guard lock(cache.mutex);
        p = LoadLocked(cache, path);
    }
    std::vector<std::string> out;
    if (p) {
        if (const SectionIndex* s = p->Find(Utf8ToCp1252(section))) {
            for (std::size_t i : s->keys) {
                out.push_back(Cp1252ToUtf8(p->lines[i].name));
            }
        }
    }
    return out;
}

void IniFlushCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

} // namespace platform
