/*
 * Writes a profile description as XML text, in either of two layouts chosen by ProfileFileForm. A
 * single Writer holds the growing text and the nesting depth, and the Write functions pass it
 * along, each adding its own elements in a fixed order. All values go through Writer::Value, which
 * escapes them and converts UTF-8 to single bytes. Float, Colour and Flag turn typed values into
 * text before that. WriteOriginalProfile is the entry point: it opens the root, runs the parts in
 * sequence and takes the finished text.
 */
#include "support/ProfileFileWriter.h"

#include <charconv>

namespace testsupport {

namespace {

// The characters that Windows-1252 puts at 0x80-0x9F (0 where the code page has none).
constexpr char32_t kHighBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points that the code page shares with Latin-1 go out as one byte. Those in the table become
// 0x80 plus their index, so U+20AC gives 0x80. Anything else becomes a decimal character
// reference: U+03A9 gives "&#937;".
void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out += static_cast<char>(cp);
        return;
    }
    for (int i = 0; i < 32; ++i) {
        // The table's zero entries never match, because code point 0 was already handled by the
        // first branch.
        if (kHighBlock[i] == cp) {
            out += static_cast<char>(0x80 + i);
            return;
        }
    }
    out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
}

// UTF-8 text as escaped Windows-1252 bytes; "\n" becomes the given line break.
std::string ValueBytes(const std::string& text, const char* lineBreak) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow, and each of those adds six bits.
        // E2 82 AC has two: 0x2 grows to 0x82 and then to 0x20AC.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : extra == 1 ? b & 0x1Fu : b;
        // The bound stops a sequence cut off by the end of the text from reading past it; the loop
        // then ends with the bits gathered so far.
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        i += 1 + extra;
        // Escaping works on decoded code points, before any reference is made. An ampersand in the
        // input becomes "&amp;", while the references from AppendCodePoint are added afterwards
        // and stay intact.
        switch (cp) {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\n':
            out += lineBreak;
            break;
        default:
            AppendCodePoint(out, cp);
        }
    }
    return out;
}

// Six decimals and a point whatever the locale, since to_chars ignores it: 0.5 gives "0.500000".
// The result has no terminator, hence the string built from the end pointer.
std::string Float(double v) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
    return std::string(text, r.ptr);
}

// Eight upper-case hex digits, filled from the right with the lowest four bits first, so 0xFF8000
// gives "00FF8000" with its leading zeros.
std::string Colour(std::uint32_t c) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, c >>= 4) {
        out[static_cast<std::size_t>(i)] = kHex[c & 0xF];
    }
    return out;
}

std::string Flag(bool b) {
    return b ? "1" : "0";
}

// Appends elements to one string and tracks the depth for indentation. Open and Close must be
// paired by the caller with the same name, as nothing here checks it.
class Writer {
public:
    // The Windows form indents with tabs, ends element lines with "\r\r\n" and breaks lines inside
    // values with "\r\n". Otherwise there is no indentation and both breaks are "\n".
    explicit Writer(ProfileFileForm form)
        : m_indent(form == ProfileFileForm::Windows),
          m_lineEnd(form == ProfileFileForm::Windows ? "\r\r\n" : "\n"),
          m_valueBreak(form == ProfileFileForm::Windows ? "\r\n" : "\n") {
        m_out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        m_out += m_lineEnd;
    }

    // An empty value becomes a self-closing tag. Other values sit between their tags with no added
    // white space, and the further lines of a multi-line value are not indented, as that would
    // change the value.
    void Value(const char* name, const std::string& value) {
        Indent();
        if (value.empty()) {
            m_out += std::string("<") + name + "/>";
        } else {
            m_out +=
                std::string("<") + name + ">" + ValueBytes(value, m_valueBreak) + "</" + name + ">";
        }
        m_out += m_lineEnd;
    }
    void Int(const char* name, long long v) { Value(name, std::to_string(v)); }
    void Open(const char* name) {
        Indent();
        m_out += std::string("<") + name + ">" + m_lineEnd;
        ++m_depth;
    }
    void Close(const char* name) {
        // The depth drops before indenting, so the closing tag lines up with its opening tag; Open
        // raises it only after writing its own line.
        --m_depth;
        Indent();
        m_out += std::string("</") + name + ">" + m_lineEnd;
    }
    void Element(const ProfileElement& e) {
        // An element with children is written as a container and its own value is ignored; a leaf
        // goes out through Value.
        if (e.children.empty()) {
            Value(e.name.c_str(), e.value);
            return;
        }
        Open(e.name.c_str());
        for (const ProfileElement& child : e.children) {
            Element(child);
        }
        Close(e.name.c_str());
    }
    // Moves the text out, so this must be the last call on a writer.
    std::string Take() { return std::move(m_out); }

private:
    void Indent() {
        if (m_indent) {
            m_out.append(static_cast<std::size_t>(m_depth), '\t');
        }
    }

    bool m_indent;
    const char* m_lineEnd;
    const char* m_valueBreak;
    int m_depth = 0;
    std::string m_out;
};

void WriteMeasure(Writer& w, const ProfileMeasure& m) {
    w.Open("Measure");
    w.Value("MeasureName", m.name);
    // Each key pair gets its own Keys element, and each threshold below its own SoglieContainer; a
    // measure without them has only its name.
    for (const auto& [function, position] : m.keys) {
        w.Open("Keys");
        w.Int("Function", function);
        w.Int("Position", position);
        w.Close("Keys");
    }
    for (const ProfileThreshold& t : m.thresholds) {
        w.Open("SoglieContainer");
        w.Value("MeasureUnit", t.unit);
        w.Value("MinValue", Float(t.minValue));
        w.Value("MaxValue", Float(t.maxValue));
        w.Int("nDecValue", t.decimals);
        w.Value("MinAlarm", Float(t.minAlarm));
        w.Value("MaxAlarm", Float(t.maxAlarm));
        w.Close("SoglieContainer");
    }
    w.Close("Measure");
}

void WriteWindow(Writer& w, const ProfileWindow& win) {
    w.Open("Window");
    w.Open("Position");
    w.Value("X", Float(win.x));
    w.Value("Y", Float(win.y));
    w.Value("CX", Float(win.cx));
    w.Value("CY", Float(win.cy));
    w.Close("Position");
    w.Int("WindowType", win.type);
    w.Int("Index", win.index);
    // The free-form settings stand between Index and WindowName in the order given, and may nest
    // to any depth.
    for (const ProfileElement& e : win.settings) {
        w.Element(e);
    }
    w.Value("WindowName", win.name);
    w.Value("WindowShown", Flag(win.shown));
    w.Value("WindowToBeShown", Flag(win.toBeShown));
    w.Close("Window");
}

void WriteLayoutAttributes(Writer& w, const ProfileMeasureInLayout& a) {
    // Without a record nothing is written, so the enclosing MeasureAttributes holds only the
    // measure's name.
    if (!a.hasRecord) {
        return;
    }
    // No colours gives a single self-closing COLORS, not an opening and closing pair.
    if (a.segmentColours.empty()) {
        w.Value("COLORS", "");
    } else {
        w.Open("COLORS");
        for (const auto& [segment, colour] : a.segmentColours) {
            w.Open("COLOR");
            w.Int("Tratto", segment);
            w.Value("RGB", Colour(colour));
            w.Close("COLOR");
        }
        w.Close("COLORS");
    }
    w.Value("BMinAlarm", Flag(a.minAlarm));
    w.Value("BMaxAlarm", Flag(a.maxAlarm));
    w.Value("BProgressBar", Flag(a.progressBar));
}

void WriteChannel3D(Writer& w, const ProfileMeasureInWindow& a) {
    w.Open("CCanale3D");
    w.Value("Minimo", Float(a.minimum));
    w.Value("Massimo", Float(a.maximum));
    w.Value("Smooth", Flag(a.smooth));
    // The band count is its own field, not derived from the bands written below, so the two can
    // differ if the description says so.
    w.Int("NBande", a.bandCount);
    w.Int("TipoBande", a.bandMode);
    w.Value("BMinimo", Float(a.bandMinimum));
    w.Value("BMassimo", Float(a.bandMaximum));
    w.Value("BWidth", Float(a.bandWidth));
    w.Value("UsaLower", Flag(a.useLower));
    w.Value("UsaGreater", Flag(a.useGreater));
    for (const ProfileBand& band : a.bands) {
        w.Open("Banda3D");
        w.Value("ColoreBanda", Colour(band.colour));
        w.Value("UsataBanda", Flag(band.used));
        w.Close("Banda3D");
    }
    w.Close("CCanale3D");
}

void WriteWindowAttributes(Writer& w, const ProfileMeasureInWindow& a) {
    if (!a.hasRecord) {
        return;
    }
    // Names pair with a.wants by index, so the order of both must change together.
    static const char* const kWants[12] = {"WantMin",   "WantDistMin",     "WantTimeMin",
                                           "WantMax",   "WantDistMax",     "WantTimeMax",
                                           "WantMed",   "WantIntegral",    "WantModuleIntegral",
                                           "WantRange", "WantCambioStato", "MostraRif"};
    w.Value("bMostrato", Flag(a.shown));
    w.Value("bScalaOvlpd", Flag(a.scaleOverlapped));
    w.Value("bScalaMixed", Flag(a.scaleMixed));
    w.Int("posMixed", a.mixedPosition);
    w.Int("ordine", a.order);
    w.Int("HeaderColumnClicked", a.headerColumnClicked);
    for (std::size_t i = 0; i < 12; ++i) {
        w.Value(kWants[i], Flag(a.wants[i]));
    }
    WriteChannel3D(w, a);
}

void WriteLayout(Writer& w, const ProfileLayout& l, const std::vector<ProfileMeasure>& measures) {
    w.Open("Layout");
    w.Value("LayoutName", l.name);
    w.Value("Used", Flag(l.used));
    w.Value("CanUpdateListMainWindows", Flag(l.canUpdateListMainWindows));
    w.Value("ChildWndMaximized", Flag(l.childWndMaximized));
    w.Int("SnapMode", l.snapMode);
    w.Int("PlotBase", l.plotBase);
    for (std::size_t i = 0; i < l.colours.size(); ++i) {
        // Colours take their element names by position, so l.colours must follow the order of
        // ProfileLayoutColourNames and hold no more than its 34 entries.
        w.Value(ProfileLayoutColourNames()[i], Colour(l.colours[i]));
    }
    for (const ProfileWindow& win : l.windows) {
        WriteWindow(w, win);
    }
    for (const auto& [segment, colour] : l.segmentColours) {
        w.Open("ColorePerTratto");
        w.Int("TrattoPerColore", segment);
        w.Value("ColoreDiTratto", Colour(colour));
        w.Close("ColorePerTratto");
    }
    w.Value("UseColorPerTratto", Flag(l.useColorPerTratto));
    // Runs over the profile's measures, not the layout's entries, so every measure gets an
    // element. A layout with fewer entries is filled up with default ones.
    for (std::size_t m = 0; m < measures.size(); ++m) {
        w.Open("MeasureAttributes");
        w.Value("MeasureName", measures[m].name);
        WriteLayoutAttributes(w, m < l.measures.size() ? l.measures[m] : ProfileMeasureInLayout{});
        w.Close("MeasureAttributes");
    }
    // One element for each pair of window and measure, grouped by window: 2 windows and 3 measures
    // give 6. WindowIndex is the window's own index field, which need not be its position in the
    // list.
    for (std::size_t win = 0; win < l.windows.size(); ++win) {
        for (std::size_t m = 0; m < measures.size(); ++m) {
            w.Open("MeasureAttributesWindow");
            w.Int("WindowIndex", l.windows[win].index);
            w.Value("MeasureName", measures[m].name);
            // The per-window table may be short in either direction. The outer size is tested
            // first, because the inner row can't be read without it.
            const bool given = win < l.perWindow.size() && m < l.perWindow[win].size();
            WriteWindowAttributes(w, given ? l.perWindow[win][m] : ProfileMeasureInWindow{});
            w.Close("MeasureAttributesWindow");
        }
    }
    w.Close("Layout");
}

void WriteBar(Writer& w, const ProfileBar& b) {
    static const char* const kDims[6] = {"DimHorzCX", "DimHorzCY",  "DimVertCX",
                                         "DimVertCY", "DimFloatCX", "DimFloatCY"};
    w.Open("BARRA");
    w.Int("ID_BARRA", b.id);
    for (std::size_t i = 0; i < 6; ++i) {
        w.Int(kDims[i], b.dims[i]);
    }
    w.Close("BARRA");
}

// Adds its elements straight under the current one, with no container of its own. The name tables
// pair with the option arrays by index.
void WriteOptions(Writer& w, const ProfileOptions& o) {
    static const char* const kVariants[5] = {"Kart", "Auto", "Bike", "Boat", "Drag"};
    static const char* const kFlags[6] = {"MultiView",
                                          "DisableNotMarker",
                                          "EnableFilters",
                                          "ShowMainMeasuresListGroupedByTLX",
                                          "LoadAllNewTlxDoubleClicked",
                                          "OpenTlxOnlyWithMeasureView"};
    static const char* const kFolders[4] = {"FolderNetKarFiles", "FolderLastImport",
                                            "FolderLastExport", "FolderLastExportProfiles"};
    w.Int("AlgoritmoMappa", o.algoritmoMappa);
    w.Value("TeamLogo", o.teamLogo);
    w.Value("TeamInfo", o.teamInfo);
    w.Value("TeamName", o.teamName);
    w.Int("ShowSplashScreen", o.showSplashScreen);
    w.Int("TipoVeicolo", o.vehicleType);
    for (std::size_t i = 0; i < 5; ++i) {
        w.Int(kVariants[i], o.variants[i]);
    }
    w.Int("UnitaMisuraT", o.fahrenheit);
    w.Int("UnitaMisuraV", o.imperial);
    w.Int("UnitaMisuraP", o.psi);
    for (std::size_t i = 0; i < 6; ++i) {
        w.Int(kFlags[i], o.flags[i]);
    }
    w.Int("eShowSettingModality", o.showSettingModality);
    w.Int("ExcelSeparaFrazionari", o.excelSeparaFrazionari);
    w.Int("ExcelCompatibility", o.excelCompatibility);
    w.Int("ColoreLapReplay1", o.lapReplayColour1);
    w.Int("ColoreLapReplay2", o.lapReplayColour2);
    for (std::size_t i = 0; i < 4; ++i) {
        // Numbers the names from 1, giving CboMis1LapReplay to CboMis4LapReplay.
        const std::string name = "CboMis" + std::to_string(i + 1) + "LapReplay";
        w.Value(name.c_str(), o.lapReplayChannels[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        w.Value(kFolders[i], o.folders[i]);
    }
    w.Int("radioChannelsOrderApplyView", o.radioChannelsOrderApplyView);
    w.Value("StringaFiltri", o.stringaFiltri);
    w.Int("UsaCriteriSelezione", o.usaCriteriSelezione);
    w.Int("MostraSoloAbilitati", o.mostraSoloAbilitati);
}

void WriteLists(Writer& w, const std::array<std::vector<int>, 9>& lists) {
    static const char* const kNames[9][2] = {{"elencoCriteriTestType", "CriterioTestType"},
                                             {"elencoCriteriVehicle", "CriterioVehicle"},
                                             {"elencoCriteriDriver", "CriterioDriver"},
                                             {"elencoCriteriChampionship", "CriterioChampionship"},
                                             {"elencoCriteriTrack", "CriterioTrack"},
                                             {"elencoLarghezzaColonneTLX", "LarghezzaColonneTLX"},
                                             {"elencoOrdineColonneTLX", "OrdineColonneTLX"},
                                             {"elencoLarghezzaColonneDB", "LarghezzaColonneDB"},
                                             {"elencoOrdineColonneDB", "OrdineColonneDB"}};
    // Each number is wrapped in its own outer element, so a list of 80 and 120 repeats the whole
    // pair of tags twice, and an empty list leaves no trace.
    for (std::size_t i = 0; i < 9; ++i) {
        for (int value : lists[i]) {
            w.Open(kNames[i][0]);
            w.Int(kNames[i][1], value);
            w.Close(kNames[i][0]);
        }
    }
}

} // namespace

// The names come in pairs, V at the even index and P at the odd one after it: the grid colours are
// at 20 and 21. The array is static, so the returned reference stays valid.
const std::array<const char*, 34>& ProfileLayoutColourNames() {
    static const std::array<const char*, 34> kNames = {
        "ColoreSfondoV",          "ColoreSfondoP",          "ColoreSfondoSplitV",
        "ColoreSfondoSplitP",     "Colore_0000_0060V",      "Colore_0000_0060P",
        "Colore_0060_0330V",      "Colore_0060_0330P",      "Colore_0330_0660V",
        "Colore_0330_0660P",      "Colore_0660_1000V",      "Colore_0660_1000P",
        "Colore_1000_1320V",      "Colore_1000_1320P",      "ColoreExtInfoV",
        "ColoreExtInfoP",         "ColoreSfondoGiriDisabV", "ColoreSfondoGiriDisabP",
        "ColoreGiroRiferimentoV", "ColoreGiroRiferimentoP", "ColoreGrigliaV",
        "ColoreGrigliaP",         "ColoreCursoreV",         "ColoreCursoreP",
        "ColoreMappaSfondoV",     "ColoreMappaSfondoP",     "ColoreMappaDrittoV",
        "ColoreMappaDrittoP",     "ColoreMappaCurva1V",     "ColoreMappaCurva1P",
        "ColoreMappaCurva2V",     "ColoreMappaCurva2P",     "ColoreBeaconV",
        "ColoreBeaconP"};
    return kNames;
}

// Measures come first, then layouts, bars, options and lists. The layouts also receive the
// profile's measures, since they write attributes for each of them.
std::string WriteOriginalProfile(const ProfileDescription& profile, ProfileFileForm form) {
    Writer w(form);
    w.Open("Status");
    for (const ProfileMeasure& m : profile.measures) {
        WriteMeasure(w, m);
    }
    for (const ProfileLayout& l : profile.layouts) {
        WriteLayout(w, l, profile.measures);
    }
    for (const ProfileBar& b : profile.bars) {
        WriteBar(w, b);
    }
    if (profile.withOptions) {
        WriteOptions(w, profile.options);
    }
    // The lists are written even when the options are left out.
    WriteLists(w, profile.lists);
    w.Close("Status");
    return w.Take();
}

} // namespace testsupport
