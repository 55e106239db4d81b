/*
 * Owns the windows of a layout, with the colours and options stored beside them, and keeps
 * m_current as a plain pointer into the window list. A window is closed by changing its flags, not
 * by deleting it, and GetOrCreateWindow brings such a window back before it makes a new one. The
 * constructor, CopyFrom and LoadWindows end with a database window in the list. Load reads the
 * values in the order in which Save writes them.
 */
#include "profile/CLayout.h"

#include "base/IMarkup.h"
#include "profile/CProfile.h"
#include "profile/DefaultColours.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "profile/LayoutWindowType.h"
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace keys = profile::keys::layout;

namespace {

constexpr int kDatabaseWindowType = static_cast<int>(LayoutWindowType::TestsBrowser);
constexpr int kMeasuresGraphType = static_cast<int>(LayoutWindowType::MeasuresGraph);

// The row number in kColourKeys is also the index in m_colours for construction, Save and Load, so
// moving a row changes which colour its key names. A COLORREF holds red in the low byte: 0x0000FF
// is red, 0xFF0000 blue.
struct SColourKey {
    std::string_view m_key;
    COLORREF m_default;
};

// The 34 colours in their stored order with their construction and read defaults.
constexpr std::array<SColourKey, CLayout::kColours> kColourKeys{
    SColourKey{keys::kColoreSfondoV, 0xFFFFFF},
    SColourKey{keys::kColoreSfondoP, 0xFFFFFF},
    SColourKey{keys::kColoreSfondoSplitV, 0xF2F2F2},
    SColourKey{keys::kColoreSfondoSplitP, 0xF2F2F2},
    SColourKey{keys::kColore_0000_0060V, 0xF4F5F1},
    SColourKey{keys::kColore_0000_0060P, 0xF4F5F1},
    SColourKey{keys::kColore_0060_0330V, 0xEAEAEB},
    SColourKey{keys::kColore_0060_0330P, 0xEAEAEB},
    SColourKey{keys::kColore_0330_0660V, 0xE0E2E3},
    SColourKey{keys::kColore_0330_0660P, 0xE0E2E3},
    SColourKey{keys::kColore_0660_1000V, 0xD6D9DD},
    SColourKey{keys::kColore_0660_1000P, 0xD6D9DD},
    SColourKey{keys::kColore_1000_1320V, 0xCCD0D8},
    SColourKey{keys::kColore_1000_1320P, 0xCCD0D8},
    SColourKey{keys::kColoreExtInfoV, 0x0000FF},
    SColourKey{keys::kColoreExtInfoP, 0x0000FF},
    SColourKey{keys::kColoreSfondoGiriDisabV, 0xC8C8C8},
    SColourKey{keys::kColoreSfondoGiriDisabP, 0xC8C8C8},
    SColourKey{keys::kColoreGiroRiferimentoV, 0x0000FF},
    SColourKey{keys::kColoreGiroRiferimentoP, 0x0000FF},
    SColourKey{keys::kColoreGrigliaV, 0x969696},
    SColourKey{keys::kColoreGrigliaP, 0x969696},
    SColourKey{keys::kColoreCursoreV, 0x000000},
    SColourKey{keys::kColoreCursoreP, 0x000000},
    SColourKey{keys::kColoreMappaSfondoV, 0xC8C8C8},
    SColourKey{keys::kColoreMappaSfondoP, 0xFFFFFF},
    SColourKey{keys::kColoreMappaDrittoV, 0x00C800},
    SColourKey{keys::kColoreMappaDrittoP, 0x00C800},
    SColourKey{keys::kColoreMappaCurva1V, 0x0000FF},
    SColourKey{keys::kColoreMappaCurva1P, 0x0000FF},
    SColourKey{keys::kColoreMappaCurva2V, 0xFF0000},
    SColourKey{keys::kColoreMappaCurva2P, 0xFF0000},
    SColourKey{keys::kColoreBeaconV, 0x000000},
    SColourKey{keys::kColoreBeaconP, 0x000000}};

const char* Key(std::string_view key) {
    return key.data(); // every key is a literal, so it ends in a zero byte
}

} // namespace

ILayout::~ILayout() = default;

// The colours get their defaults here, so a layout has them without Load. The database window is
// made last because it takes m_profile and gets index 0 from the still empty list.
CLayout::CLayout(CProfile* profile) : m_profile(profile), m_name(keys::kProfile) {
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        m_colours[i] = kColourKeys[i].m_default;
    }
    m_current = GetOrCreateWindow(kDatabaseWindowType);
}

CLayout::~CLayout() {
    // Each window reports its end to its profile, so a profile must still be alive when its layout
    // is destroyed.
    DeleteWindows();
}

void CLayout::GetWindows(std::vector<IFinestra*>& windows) const {
    for (const auto& w : m_windows) {
        windows.push_back(w.get());
    }
}

// Compares addresses without following the pointer passed in, so null or another layout's window
// gives null. OnWindowClosed needs the CFinestra type for SetToBeShown.
CFinestra* CLayout::FindOwnWindow(const IFinestra* window) const {
    for (const auto& w : m_windows) {
        if (w.get() == window) {
            return w.get();
        }
    }
    return nullptr;
}

void CLayout::SetCurrentWindow(IFinestra* window) {
    if (FindOwnWindow(window) != nullptr) {
        m_current = window;
    }
}

int CLayout::SetSnapMode(int mode) {
    // As unsigned, a negative mode becomes a large number, so one comparison catches both sides:
    // -1 and 2 both give 0.
    m_snapMode = static_cast<unsigned>(mode) > 1u ? 0 : mode;
    return m_snapMode;
}

int CLayout::SetPlotBase(int base) {
    m_plotBase = static_cast<unsigned>(base) > 1u ? 1 : base;
    return m_plotBase;
}

bool CLayout::GetShowTimeCompare() const {
    IFinestra* w = FindWindowOfType(kMeasuresGraphType);
    ISalvaDatiMisTimeDist* s = w != nullptr ? w->GetSettingsMisTimeDist() : nullptr;
    return s != nullptr && s->GetShowTimeCompare();
}

// Asking for a segment without a colour also stores its default, so a later Save writes it.
// try_emplace leaves an existing entry alone.
COLORREF CLayout::GetTrattoColour(int segment) {
    auto [it, inserted] = m_segmentColours.try_emplace(segment, GetDefaultColour(segment));
    return it->second;
}

COLORREF CLayout::SetTrattoColour(COLORREF colour, int segment) {
    m_segmentColours[segment] = colour;
    return colour;
}

int CLayout::GetSpareProduct() const {
    const double product =
        static_cast<double>(static_cast<unsigned>(m_spareCount)) * static_cast<double>(m_spareReal);
    // NaN has to go first: std::clamp would let it through, and converting it to int is undefined.
    if (std::isnan(product)) {
        return 0;
    }
    // Rounds toward zero, so 3 times -2.5 gives -7, and pulls larger values, infinities included,
    // to the int limits, which keeps the final cast defined.
    const double limited =
        std::clamp(std::trunc(product), static_cast<double>(std::numeric_limits<int>::min()),
                   static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

// A window that is both shown and to be shown is not reused, so a second call for the same type
// can return a second window.
IFinestra* CLayout::GetOrCreateWindow(int type) {
    // First choice is a window due to be shown but not open, as OnWindowClosed leaves it when
    // forget is false.
    for (const auto& w : m_windows) {
        if (w->GetWindowType() == type && w->IsToBeShown() && !w->IsShown()) {
            w->SetShown(true);
            return w.get();
        }
    }
    // Next comes a window closed with forget. It still has its settings, so they return with it.
    for (const auto& w : m_windows) {
        if (w->GetWindowType() == type && !w->IsToBeShown()) {
            w->SetToBeShown(true);
            w->SetShown(true);
            return w.get();
        }
    }
    // The index is the position the window is about to take: with three windows present it is 3.
    // The list holds pointers, so window addresses handed out earlier survive its growth.
    auto window = std::make_unique<CFinestra>(type, static_cast<int>(m_windows.size()), m_profile);
    window->SetShown(true);
    window->SetToBeShown(true);
    m_windows.push_back(std::move(window));
    return m_windows.back().get();
}

// The window stays in the list with its settings; forget decides which loop of GetOrCreateWindow
// finds it later. The result is the window that is current afterwards, also when the one passed in
// is not owned here.
IFinestra* CLayout::OnWindowClosed(IFinestra* window, bool forget) {
    CFinestra* own = FindOwnWindow(window);
    if (own == nullptr) {
        return m_current;
    }
    own->SetShown(false);
    own->SetToBeShown(!forget);
    if (window == m_current) {
        // The front window is the fallback when none is open, and it may be the one just closed.
        // The list cannot be empty, as the closed window was found in it.
        m_current = m_windows.front().get();
        for (const auto& w : m_windows) {
            if (w->IsToBeShown() && w->IsShown()) {
                m_current = w.get();
                break;
            }
        }
    }
    return m_current;
}

IFinestra* CLayout::FindWindowOfType(int type) const {
    for (const auto& w : m_windows) {
        if (w->GetWindowType() == type) {
            return w.get();
        }
    }
    return nullptr;
}

IFinestra* CLayout::FindWindowByIndex(int index) const {
    for (const auto& w : m_windows) {
        if (w->GetIndex() == index) {
            return w.get();
        }
    }
    return nullptr;
}

void CLayout::DeleteWindows() {
    // Cleared first, because destroying the windows calls the profile while m_current would point
    // to a window already gone.
    m_current = nullptr;
    m_windows.clear();
}

void CLayout::CopyFrom(const CLayout& other) {
    // DeleteWindows below would otherwise empty the very list that is to be copied.
    if (&other == this) {
        return;
    }
    m_name = other.m_name;
    // Set before the copies are made, so they report to the source's profile. The old windows hold
    // their own pointer and still report to the earlier one.
    m_profile = other.m_profile;
    DeleteWindows();
    for (const auto& w : other.m_windows) {
        auto copy = std::make_unique<CFinestra>(w->GetWindowType(), w->GetIndex(), m_profile);
        copy->CopyFrom(*w);
        m_windows.push_back(std::move(copy));
    }
    m_segmentColours = other.m_segmentColours;
    m_useColorPerTratto = other.m_useColorPerTratto;
    m_canUpdateListMainWindows = other.m_canUpdateListMainWindows;
    m_childWndMaximized = other.m_childWndMaximized;
    m_snapMode = other.m_snapMode;
    m_plotBase = other.m_plotBase;
    m_colours = other.m_colours;
    // The source's m_current points into the source's list, so the copy starts at its own first
    // database window instead.
    m_current = FindWindowOfType(kDatabaseWindowType);
    if (m_current == nullptr) {
        m_current = GetOrCreateWindow(kDatabaseWindowType);
    }
}

void CLayout::Save(IMarkup& markup, bool used) const {
    (void)markup.SetChildValue(Key(keys::kLayoutName), m_name);
    (void)markup.SetChildValue(Key(keys::kUsed), used);
    (void)markup.SetChildValue(Key(keys::kCanUpdateListMainWindows),
                               static_cast<int>(m_canUpdateListMainWindows));
    (void)markup.SetChildValue(Key(keys::kChildWndMaximized), m_childWndMaximized);
    (void)markup.SetChildValue(Key(keys::kSnapMode), m_snapMode);
    (void)markup.SetChildValue(Key(keys::kPlotBase), m_plotBase);
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        (void)markup.SetChildValue(Key(kColourKeys[i].m_key), MarkupHex{m_colours[i]});
    }
    for (const auto& w : m_windows) {
        if (markup.AddElement(Key(keys::kWindow), nullptr) && markup.EnterElement()) {
            w->Save(markup);
            (void)markup.LeaveElement();
        }
    }
    for (const auto& [segment, colour] : m_segmentColours) {
        if (markup.AddElement(Key(keys::kColorePerTratto), nullptr) && markup.EnterElement()) {
            (void)markup.SetChildValue(Key(keys::kTrattoPerColore), segment);
            (void)markup.SetChildValue(Key(keys::kColoreDiTratto), MarkupHex{colour});
            (void)markup.LeaveElement();
        }
    }
    (void)markup.SetChildValue(Key(keys::kUseColorPerTratto), m_useColorPerTratto);
}

void CLayout::Load(IMarkup& markup, bool& used) {
    markup.GetChildValue(m_name, Key(keys::kLayoutName), "VEK Layout");
    markup.GetChildValue(used, Key(keys::kUsed), false);
    markup.GetChildValue(m_canUpdateListMainWindows, Key(keys::kCanUpdateListMainWindows),
                         std::uint8_t{0});
    markup.GetChildValue(m_childWndMaximized, Key(keys::kChildWndMaximized), true);
    markup.GetChildValueClamped(m_snapMode, Key(keys::kSnapMode), 0, 0, 1);
    markup.GetChildValueClamped(m_plotBase, Key(keys::kPlotBase), 1, 0, 1);
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        // Each pass starts from the table, so a colour missing in the markup gets its default and
        // not its earlier value.
        std::uint32_t colour = kColourKeys[i].m_default;
        markup.GetChildValue(MarkupHexOut{colour}, Key(kColourKeys[i].m_key),
                             kColourKeys[i].m_default);
        m_colours[i] = colour;
    }
    // Windows come before segment colours, as in Save, because both loops search onward from the
    // current position.
    LoadWindows(markup);
    LoadSegmentColours(markup);
    markup.GetChildValue(m_useColorPerTratto, Key(keys::kUseColorPerTratto), false);
}

void CLayout::LoadWindows(IMarkup& markup) {
    DeleteWindows();
    while (markup.FindElement(Key(keys::kWindow))) {
        if (!markup.EnterElement()) {
            break;
        }
        // Type 0 and this index are provisional: CFinestra::Load sets both again and rebuilds the
        // settings.
        auto window = std::make_unique<CFinestra>(0, static_cast<int>(m_windows.size()), m_profile);
        window->Load(markup);
        m_windows.push_back(std::move(window));
        (void)markup.LeaveElement();
    }
    IFinestra* database = FindWindowOfType(kDatabaseWindowType);
    if (database == nullptr) {
        m_current = GetOrCreateWindow(kDatabaseWindowType);
    } else if (m_current == nullptr) {
        m_current = database;
    }
}

void CLayout::LoadSegmentColours(IMarkup& markup) {
    m_segmentColours.clear();
    while (markup.FindElement(Key(keys::kColorePerTratto))) {
        if (!markup.EnterElement()) {
            break;
        }
        // -1 marks an entry without a segment number, which the test below drops with other
        // negative ones. For a segment listed twice the later colour wins.
        int segment = -1;
        std::uint32_t colour = 0;
        markup.GetChildValue(segment, Key(keys::kTrattoPerColore), -1);
        markup.GetChildValue(MarkupHexOut{colour}, Key(keys::kColoreDiTratto), 0);
        (void)markup.LeaveElement();
        if (segment >= 0) {
            m_segmentColours[segment] = colour;
        }
    }
}
