/*
 * Parses INI text into a list of lines with an index by lower-case section and key name, edits the
 * lines and writes them back whole. Raw line text is kept, so comments and unparsed lines pass
 * through a rewrite. Parsed files sit in one process-wide cache behind a mutex, and an entry is
 * reused while the file's stamp still matches. The free functions read from shared snapshots, or
 * load, edit and store under a single lock. IniDocument works on a private copy instead, which
 * reaches the disk and the cache through Save.
 */
#include "platform/IniFile.h"
#include "platform/AsciiText.h"

#include "platform/FileIo.h"
#include "platform/TextEncoding.h"

#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace platform {
namespace {

// The INI service has always kept a form feed as part of a name or value.
constexpr std::string_view kIniBlanks = " \t\r\n\v";

std::string_view Trim(std::string_view t) {
    return TrimBlanks(t, kIniBlanks);
}

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text; // raw bytes without the line end
    LineKind kind = LineKind::Other;
    std::string name;  // section or key name as written (trimmed)
    std::string value; // key value, trimmed and unquoted
};

// Positions are indexes into IniParsed::lines rather than pointers, so they survive copying the
// whole IniParsed. Inserting or removing a line ahead of them makes them stale.
struct SectionIndex {
    std::size_t header = 0;
    std::vector<std::size_t> keys;                      // key lines in file order
    std::unordered_map<std::string, std::size_t> byKey; // lower-case key -> first line
};

// Lines that fit no rule, such as "[abc" without its closing bracket, stay Other with their text
// intact. For a key the split is at the first equals sign: Name = "a=b" gives the name Name and
// the value a=b.
Line ParseLine(std::string text) {
    Line line;
    line.text = std::move(text);
    // This view points into line.text, so the text has to be moved into the line first.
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
    // The length check keeps a lone quote from counting as both ends. Blanks inside the quotes
    // survive because no second trim follows.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    line.value = std::string(v);
    return line;
}

// A value as file bytes on one line: CR and LF would start a new key.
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

// The lines of one file with an index of its sections and keys. Names are Windows-1252 bytes.
struct IniParsed {
    std::vector<Line> lines;
    bool crlf = true;
    std::vector<SectionIndex> sections;
    std::unordered_map<std::string, std::size_t> bySection; // lower-case name -> first section

    void Index() {
        sections.clear();
        bySection.clear();
        // Keys ahead of the first header belong to no section: they stay in lines but no lookup
        // finds them.
        SectionIndex* current = nullptr;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == LineKind::Section) {
                sections.push_back(SectionIndex{i, {}, {}});
                // emplace leaves an existing entry alone, so with two headers of the same name
                // lookups see the first, while SectionNames lists both.
                bySection.emplace(AsciiLower(l.name), sections.size() - 1);
                // push_back may have moved the elements, so the pointer is taken afresh after each
                // one.
                current = &sections.back();
            } else if (l.kind == LineKind::Key && current != nullptr) {
                current->keys.push_back(i);
                current->byKey.emplace(AsciiLower(l.name), i);
            }
        }
    }

    const SectionIndex* Find(std::string_view sectionBytes) const {
        const auto it = bySection.find(AsciiLower(sectionBytes));
        return it == bySection.end() ? nullptr : &sections[it->second];
    }

    static IniParsed FromText(std::string_view bytes) {
        IniParsed p;
        // LF is chosen when the text has line feeds and none follows a CR. Empty text, text
        // without any line feed and mixed files are written back with CR LF.
        p.crlf = bytes.empty() || bytes.find("\r\n") != std::string_view::npos ||
                 bytes.find('\n') == std::string_view::npos;
        std::size_t pos = 0;
        // A line end at the very end of the text adds no empty line after it. For "a=1\r\r\n" the
        // line feed is at 5, stop backs up to 3, and the next line would start at 6.
        while (pos < bytes.size()) {
            std::size_t end = bytes.find('\n', pos);
            const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
            if (end == std::string_view::npos) {
                end = bytes.size();
            }
            std::size_t stop = end;
            // CR LF and CR CR LF both end a line.
            while (stop > pos && bytes[stop - 1] == '\r') {
                --stop;
            }
            p.lines.push_back(ParseLine(std::string(bytes.substr(pos, stop - pos))));
            pos = next;
        }
        p.Index();
        return p;
    }

    // Every line gets the same line end, so a last line that had none gains one and mixed line
    // ends become uniform.
    std::string ToText() const {
        const char* eol = crlf ? "\r\n" : "\n";
        std::string out;
        for (const Line& l : lines) {
            out += l.text;
            out += eol;
        }
        return out;
    }

    bool Get(std::string_view section, std::string_view key, std::string& value) const {
        const SectionIndex* s = Find(Utf8ToCp1252(section));
        if (s == nullptr) {
            return false;
        }
        const auto it = s->byKey.find(AsciiLower(Utf8ToCp1252(key)));
        if (it == s->byKey.end()) {
            return false;
        }
        value = Cp1252ToUtf8(lines[it->second].value);
        return true;
    }

    // Handles three cases: a missing section is appended with its key, an existing key is
    // rewritten in place, and a new key is inserted into its section. Each leaves the index
    // matching the lines.
    void Set(std::string_view section, std::string_view key, std::string_view value) {
        const std::string sectionBytes = Utf8ToCp1252(section);
        const std::string keyBytes = Utf8ToCp1252(key);
        const std::string valueBytes = CleanValue(value);
        const SectionIndex* s = Find(sectionBytes);
        if (s == nullptr) {
            // Appending keeps every index valid: no re-index of the whole file per new section.
            lines.push_back(ParseLine("[" + sectionBytes + "]"));
            sections.push_back(SectionIndex{lines.size() - 1, {}, {}});
            bySection.emplace(AsciiLower(sectionBytes), sections.size() - 1);
            lines.push_back(ParseLine(keyBytes + "=" + valueBytes));
            sections.back().keys.push_back(lines.size() - 1);
            sections.back().byKey.emplace(AsciiLower(keyBytes), lines.size() - 1);
            return;
        }
        const auto it = s->byKey.find(AsciiLower(keyBytes));
        if (it != s->byKey.end()) {
            // The file's own spelling of the key is kept: setting NAME to 2 on "Name=1" gives
            // "Name=2". Neither the position nor the lower-case name changes, so the index needs
            // no update.
            const std::string name = lines[it->second].name;
            lines[it->second] = ParseLine(name + "=" + valueBytes);
            return;
        }
        // The new key goes right below the section's last key, or below the header when there is
        // none, so comments and blank lines before the next header stay after it.
        const std::size_t after = s->keys.empty() ? s->header : s->keys.back();
        const bool atEnd = after + 1 == lines.size();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                     ParseLine(keyBytes + "=" + valueBytes));
        if (atEnd) {
            // The last section grows at the end of the file: no line moved.
            SectionIndex& last = sections[static_cast<std::size_t>(s - sections.data())];
            last.keys.push_back(lines.size() - 1);
            last.byKey.emplace(AsciiLower(keyBytes), lines.size() - 1);
        } else {
            Index();
        }
    }

    // Removes every duplicate of the key, but just within the first section of that name, the one
    // Find returns.
    bool DeleteKey(std::string_view section, std::string_view key) {
        const SectionIndex* s = Find(Utf8ToCp1252(section));
        if (s == nullptr) {
            return false;
        }
        const std::string lowerKey = AsciiLower(Utf8ToCp1252(key));
        bool removed = false;
        // Going backwards matters: erasing a line shifts those after it, while the indexes still
        // to be visited lie before it and stay correct.
        for (auto it = s->keys.rbegin(); it != s->keys.rend(); ++it) {
            if (AsciiLower(lines[*it].name) == lowerKey) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*it));
                removed = true;
            }
        }
        if (removed) {
            Index();
        }
        return removed;
    }

    // Unlike DeleteKey this takes out all sections of the name. Everything from a matching header
    // to the next header goes, comments and blank lines included; lines before the first header
    // are kept.
    bool DeleteSection(std::string_view section) {
        const std::string lowerName = AsciiLower(Utf8ToCp1252(section));
        std::vector<Line> kept;
        bool skipping = false;
        bool removed = false;
        for (Line& l : lines) {
            if (l.kind == LineKind::Section) {
                skipping = AsciiLower(l.name) == lowerName;
                removed = removed || skipping;
            }
            if (!skipping) {
                kept.push_back(std::move(l));
            }
        }
        lines = std::move(kept);
        Index();
        return removed;
    }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> out;
        for (const SectionIndex& s : sections) {
            out.push_back(Cp1252ToUtf8(lines[s.header].name));
        }
        return out;
    }

    std::vector<std::string> KeyNames(std::string_view section) const {
        std::vector<std::string> out;
        if (const SectionIndex* s = Find(Utf8ToCp1252(section))) {
            for (std::size_t i : s->keys) {
                out.push_back(Cp1252ToUtf8(lines[i].name));
            }
        }
        return out;
    }
};

namespace {

// What identifies one version of a file: an atomic replacement gives a new inode, so even a
// rewrite of equal size within one timestamp tick is noticed.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    // No regular file has size -1, so a stamp that was never filled in does not match one from
    // disk.
    off_t size = -1;
    long long mtimeNs = -1;
    bool operator==(const FileStamp&) const = default;
};

struct CacheEntry {
    FileStamp stamp;
    // Shared and const, so a reader can go on using its snapshot after the lock is released, even
    // if the entry is replaced or erased meanwhile.
    std::shared_ptr<const IniParsed> parsed;
};

struct Cache {
    // Guards entries and is held during file reads and writes too, so loads and edits of different
    // files also wait for each other.
    std::mutex mutex;
    std::unordered_map<std::string, CacheEntry> entries;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

bool StatFile(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted; a directory or device
    // counts as missing.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

// The parsed file, or null when it does not exist or cannot be read. Caller holds the lock.
std::shared_ptr<const IniParsed> LoadLocked(Cache& cache, const std::string& path) {
    // The stamp is taken before the read. If the file is replaced in between, the entry carries
    // the older stamp and the next load reads the file again.
    FileStamp stamp;
    if (!StatFile(path, stamp)) {
        cache.entries.erase(path);
        return nullptr;
    }
    const auto it = cache.entries.find(path);
    if (it != cache.entries.end() && it->second.stamp == stamp) {
        return it->second.parsed;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        cache.entries.erase(path);
        return nullptr;
    }
    auto parsed = std::make_shared<const IniParsed>(IniParsed::FromText(bytes));
    cache.entries[path] = CacheEntry{stamp, parsed};
    return parsed;
}

bool StoreLocked(Cache& cache, const std::string& path, const IniParsed& p,
                 WriteFailure* failure = nullptr) {
    if (!WriteFileAtomic(path, p.ToText(), false, failure)) {
        return false;
    }
    // The write changed the file's identity, so a new stamp is needed for the next load to hit the
    // cache instead of parsing the text again.
    FileStamp stamp;
    if (StatFile(path, stamp)) {
        cache.entries[path] = CacheEntry{stamp, std::make_shared<const IniParsed>(p)};
    } else {
        cache.entries.erase(path);
    }
    return true;
}

std::shared_ptr<const IniParsed> Load(const std::string& path) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return LoadLocked(cache, path);
}

// Runs one edit on the current content and stores it when the edit changed something.
template <typename Edit> bool EditFile(const std::string& path, bool createWhenMissing, Edit edit) {
    Cache& cache = TheCache();
    // One lock spans load, edit and store, so two edits in this process cannot both start from the
    // same content and lose one of the changes.
    std::lock_guard lock(cache.mutex);
    const std::shared_ptr<const IniParsed> current = LoadLocked(cache, path);
    // A deletion has nothing to remove here, so it counts as done.
    if (!current && !createWhenMissing) {
        return true;
    }
    // The cached object may be in use by readers, so the edit works on a copy.
    IniParsed p = current ? *current : IniParsed{};
    // An edit that reports no change skips the write and leaves the file's timestamp alone.
    if (!edit(p)) {
        return true;
    }
    return StoreLocked(cache, path, p);
}

} // namespace

IniDocument::IniDocument() : m_parsed(std::make_unique<IniParsed>()) {}
// Defined here because unique_ptr needs the complete IniParsed to destroy it, and the header just
// declares that type.
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(const IniDocument& other)
    : m_parsed(std::make_unique<IniParsed>(*other.m_parsed)) {}
IniDocument& IniDocument::operator=(const IniDocument& other) {
    *m_parsed = *other.m_parsed;
    return *this;
}

bool IniDocument::Load(const std::string& path) {
    // The qualifier is needed because the member function Load hides the namespace function.
    // Copying the result keeps later edits out of the cache.
    const std::shared_ptr<const IniParsed> p = platform::Load(path);
    *m_parsed = p ? *p : IniParsed{};
    return p != nullptr;
}

bool IniDocument::Get(std::string_view section, std::string_view key, std::string& value) const {
    return m_parsed->Get(section, key, value);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    m_parsed->Set(section, key, value);
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    m_parsed->DeleteKey(section, key);
}

void IniDocument::DeleteSection(std::string_view section) {
    m_parsed->DeleteSection(section);
}

std::vector<std::string> IniDocument::SectionNames() const {
    return m_parsed->SectionNames();
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    return m_parsed->KeyNames(section);
}

// Writes the document as it stands: changes made to the file since Load are replaced, not merged.
bool IniDocument::Save(const std::string& path, WriteFailure* failure) const {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return StoreLocked(cache, path, *m_parsed, failure);
}

bool IniReadValue(const std::string& path, std::string_view section, std::string_view key,
                  std::string& value) {
    // Get runs after Load has released the lock, which works because the snapshot is never
    // modified.
    const std::shared_ptr<const IniParsed> p = Load(path);
    return p && p->Get(section, key, value);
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
    return EditFile(path, true, [&](IniParsed& p) {
        p.Set(section, key, value);
        // Reports a change even if the value was already the same, so each call writes the file.
        return true;
    });
}

bool IniDeleteKey(const std::string& path, std::string_view section, std::string_view key) {
    return EditFile(path, false, [&](IniParsed& p) { return p.DeleteKey(section, key); });
}

bool IniDeleteSection(const std::string& path, std::string_view section) {
    return EditFile(path, false, [&](IniParsed& p) { return p.DeleteSection(section); });
}

std::vector<std::string> IniSectionNames(const std::string& path) {
    const std::shared_ptr<const IniParsed> p = Load(path);
    return p ? p->SectionNames() : std::vector<std::string>{};
}

std::vector<std::string> IniKeyNames(const std::string& path, std::string_view section) {
    const std::shared_ptr<const IniParsed> p = Load(path);
    return p ? p->KeyNames(section) : std::vector<std::string>{};
}

void IniFlushCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

} // namespace platform
