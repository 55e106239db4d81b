/*
 * Owns a profile's layouts and measures and keeps them in step, so that a layout added or removed
 * also gains or loses its record in every measure. All measures made stay in one owning list, a
 * map finds them by name, and the active list holds those with users, in the order they came into
 * use. Window work runs from listing a window's measures by order, through choosing and showing
 * defaults, to limiting own scales. Pointers from callers are mostly matched against the owned
 * lists before use. CreateProfile builds the object with one layout and then loads the file over
 * it.
 */
#include "profile/CProfile.h"

#include "base/IMarkup.h"
#include "channels/CVehicleTypeSetting.h"
#include "platform/FileIo.h"
#include "platform/NumberText.h"
#include "profile/DefaultColours.h"
#include "profile/ISalvaDati.h"
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <new>

namespace kp = profile::keys::profile;

IProfile::~IProfile() = default;

CProfile::CProfile(CVehicleTypeSetting* vehicleType, CUnitPreferences* unitPreferences)
    : m_vehicleType(vehicleType), m_unitPreferences(unitPreferences) {
    // Gives the profile a layout before anything is loaded. It stays null if the allocation fails,
    // and later methods test for that.
    m_currentLayout = AddLayout(nullptr);
}

CProfile::~CProfile() {
    // Measures first, so that the windows going with the layouts find no records to drop.
    m_active.clear();
    m_measureByName.clear();
    m_measures.clear();
    // A call back into the profile while the layouts are torn down then finds no current layout
    // instead of a freed one.
    m_currentLayout = nullptr;
    m_layouts.clear();
}

// --- layouts ---------------------------------------------------------------------------------

CLayout* CProfile::FindOwnLayout(const ILayout* layout) const {
    // Only addresses are compared, so a foreign pointer is not dereferenced, and null finds
    // nothing.
    for (const auto& l : m_layouts) {
        if (l.get() == layout) {
            return l.get();
        }
    }
    return nullptr;
}

// Also the way from the interface to the concrete type: a match proves that the measure is one of
// this profile's.
CMisura* CProfile::FindOwnMeasure(const IMisura* measure) const {
    for (const auto& m : m_measures) {
        if (m.get() == measure) {
            return m.get();
        }
    }
    return nullptr;
}

void CProfile::GetLayouts(std::vector<ILayout*>& layouts) const {
    layouts.clear();
    for (const auto& l : m_layouts) {
        layouts.push_back(l.get());
    }
}

void CProfile::GetLayoutNames(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& l : m_layouts) {
        names.push_back(l->GetName());
    }
}

void CProfile::MakeUniqueLayoutName(std::string& name) const {
    const int n = GetLayoutCount();
    // The incoming text is overwritten. Numbering starts at the layout count: with none the name
    // is plain "New Profile", with 3 the first try is "New Profile3", then "New Profile4". The
    // hundred candidates all differ, so with fewer than 100 layouts one of them is free.
    for (int i = 0; i < 100; ++i) {
        name = "New Profile";
        if (n + i != 0) {
            name += std::to_string(n + i);
        }
        const bool taken = std::any_of(m_layouts.begin(), m_layouts.end(),
                                       [&](const auto& l) { return l->GetName() == name; });
        if (!taken) {
            return;
        }
    }
}

void CProfile::SetCurrentLayout(ILayout* layout) {
    // A layout of another profile, or null, leaves the current one as it is.
    if (CLayout* own = FindOwnLayout(layout)) {
        m_currentLayout = own;
    }
}

CLayout* CProfile::AddLayout(ILayout* before) {
    std::unique_ptr<CLayout> layout(new (std::nothrow) CLayout(this));
    if (layout == nullptr) {
        return nullptr;
    }
    // Taken now because the move below empties the unique_ptr.
    CLayout* made = layout.get();
    if (before == nullptr) {
        m_layouts.push_back(std::move(layout));
    } else {
        auto it = std::find_if(m_layouts.begin(), m_layouts.end(),
                               [&](const auto& l) { return l.get() == before; });
        // An insertion point that is not in the list puts the new layout at the front, whereas a
        // null one appended it above.
        m_layouts.insert(it == m_layouts.end() ? m_layouts.begin() : it, std::move(layout));
    }
    // Every measure, with or without users, needs a record for the new layout; here the flags take
    // their defaults.
    for (const auto& m : m_measures) {
        m->AddLayoutRecord(made);
    }
    return made;
}

ILayout* CProfile::CreateLayout(ILayout* before) {
    return AddLayout(before);
}

ILayout* CProfile::DuplicateLayout(ILayout* source, ILayout* before) {
    CLayout* from = FindOwnLayout(source);
    // An unknown source adds nothing and answers with the current layout.
    if (from == nullptr) {
        return m_currentLayout;
    }
    CLayout* copy = AddLayout(before);
    if (copy == nullptr) {
        return nullptr;
    }
    // AddLayout has already given each measure a default record for the copy, which the loop then
    // fills from the source. The current layout does not change.
    copy->CopyFrom(*from);
    for (const auto& m : m_measures) {
        m->CopyLayoutRecords(from, copy);
    }
    return copy;
}

ILayout* CProfile::RemoveLayout(ILayout* layout) {
    CLayout* own = FindOwnLayout(layout);
    // The last layout cannot be removed, so a profile with layouts always keeps one to be current.
    if (own == nullptr || m_layouts.size() <= 1) {
        return m_currentLayout;
    }
    // Move the current pointer off the layout before it is freed, to the first other one. With A,
    // B, C, removing a current A selects B, and removing a current C selects A.
    if (own == m_currentLayout) {
        for (const auto& l : m_layouts) {
            if (l.get() != own) {
                m_currentLayout = l.get();
                break;
            }
        }
    }
    // Done while the layout still exists, since the records are keyed by its address.
    for (const auto& m : m_measures) {
        m->RemoveLayoutRecord(own);
    }
    std::erase_if(m_layouts, [&](const auto& l) { return l.get() == own; });
    return m_currentLayout;
}

// --- windows ---------------------------------------------------------------------------------

IFinestra* CProfile::OpenWindow(int type) {
    if (m_currentLayout == nullptr) {
        return nullptr;
    }
    IFinestra* window = m_currentLayout->GetOrCreateWindow(type);
    // The record is ensured before the flag is asked for. If one active measure is already shown,
    // the window keeps its choice. Defaults are reached only after the full loop, when all active
    // measures have been given a record and can be listed.
    for (IMisura* m : m_active) {
        CMisura* own = static_cast<CMisura*>(m);
        own->EnsureWindow(window);
        if (own->IsShown(window)) {
            return window;
        }
    }
    if (!m_active.empty()) {
        std::vector<IMisura*> defaults;
        ChooseDefaultMeasures(defaults, window);
        ShowMeasuresInWindow(window, defaults);
    }
    return window;
}

IFinestra* CProfile::CloseWindow(IFinestra* window) {
    if (m_currentLayout == nullptr) {
        return nullptr;
    }
    return m_currentLayout->OnWindowClosed(window, m_forgetClosedWindows);
}

void CProfile::OnWindowDestroyed(const IFinestra* window) {
    // Goes through all measures, not just the active ones, because a measure without users keeps
    // its window records.
    for (const auto& m : m_measures) {
        m->RemoveWindowRecord(window);
    }
}

void CProfile::ChooseDefaultMeasures(std::vector<IMisura*>& measures, IFinestra* window) {
    measures.clear();
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    if (settings == nullptr) {
        return;
    }
    std::vector<IMisura*> inWindow;
    GetWindowMeasures(window, inWindow, false);
    const std::vector<SChiaveBase>& keys = settings->GetChannelKeys();
    // Without measures or channel keys there is nothing to match, and the caller gets an empty
    // list.
    if (inWindow.empty() || keys.empty()) {
        return;
    }
    for (IMisura* m : inWindow) {
        const CMisura* own = static_cast<CMisura*>(m);
        const bool matches = std::any_of(keys.begin(), keys.end(), [&](const SChiaveBase& k) {
            // A key position of -1 matches the function at any position.
            return own->HasKey(k.m_function, k.m_position);
        });
        if (matches && std::find(measures.begin(), measures.end(), m) == measures.end()) {
            measures.push_back(m);
        }
    }
    // If no key matches, the first measure in window order stands in, so the window is not left
    // blank. A suspension window is left without one.
    if (measures.empty() && window->GetLayoutWindowType() != LayoutWindowType::Suspension) {
        measures.push_back(inWindow.front());
    }
}

// Sets the own scale for both arrangements, so it is there whichever of the two the window uses.
// The limit of four is not applied here.
void CProfile::ShowMeasuresInWindow(IFinestra* window, const std::vector<IMisura*>& measures) {
    for (IMisura* m : measures) {
        m->SetShown(window, true);
        m->SetOwnScaleOverlapped(window, true);
        m->SetOwnScaleMixed(window, true);
    }
}

void CProfile::EnsureWindowsShowMeasures(ILayout* layout) {
    CLayout* own = FindOwnLayout(layout);
    if (own == nullptr) {
        return;
    }
    std::vector<IFinestra*> windows;
    own->GetWindows(windows);
    for (IFinestra* w : windows) {
        std::vector<IMisura*> inWindow;
        GetWindowMeasures(w, inWindow, false);
        if (std::any_of(inWindow.begin(), inWindow.end(),
                        [&](IMisura* m) { return m->IsShown(w); })) {
            return;
        }
        std::vector<IMisura*> defaults;
        ChooseDefaultMeasures(defaults, w);
        ShowMeasuresInWindow(w, defaults);
    }
}

bool CProfile::IsDatabaseWindowCurrent() const {
    if (m_currentLayout == nullptr) {
        return false;
    }
    IFinestra* current = m_currentLayout->GetCurrentWindow();
    // The null test matters: with no current window and no window of this type, two nulls would
    // compare equal.
    return current != nullptr && current == m_currentLayout->FindWindowOfType(
                                                static_cast<int>(LayoutWindowType::TestsBrowser));
}

// --- own scales ------------------------------------------------------------------------------

void CProfile::BalanceOwnScales(IFinestra* window) {
    CFinestra* own = nullptr;
    // The window may belong to any layout, not just the current one. When no layout has it, the
    // last assignment leaves null.
    for (const auto& l : m_layouts) {
        if ((own = l->FindOwnWindow(window)) != nullptr) {
            break;
        }
    }
    if (own == nullptr || !IsGraphWindowType(own->GetLayoutWindowType())) {
        return;
    }
    // 1 is overlapped and 2 is mixed; any other arrangement leaves the flags untouched.
    const int arrangement = own->GetArrangement();
    if (arrangement == 1) {
        BalanceOverlapped(own);
    } else if (arrangement == 2) {
        BalanceMixed(own);
    }
}

void CProfile::BalanceOverlapped(CFinestra* window) {
    int count = 0;
    // Walks the active list, so measures that came into use first keep their own scale. A hidden
    // measure loses the flag and is not counted. With six shown and flagged, counts 1 to 4 stay
    // and 5 and 6 are cleared.
    for (IMisura* m : m_active) {
        if (!m->IsShown(window)) {
            m->SetOwnScaleOverlapped(window, false);
        } else if (m->GetOwnScaleOverlapped(window) && ++count > 4) {
            m->SetOwnScaleOverlapped(window, false);
        }
    }
    // The count includes the flags just cleared, which does not matter: from four upwards the
    // answer is no, and with three one more may be added.
    window->SetCanAddOwnScaleOverlapped(count < 4);
}

void CProfile::BalanceMixed(CFinestra* window) {
    // Each of the six positions has its own allowance of four, so count starts again for each and
    // the result is reported per position.
    for (int p = 0; p <= 5; ++p) {
        int count = 0;
        for (IMisura* m : m_active) {
            if (m->GetMixedPosition(window) != p) {
                continue;
            }
            if (!m->IsShown(window)) {
                m->SetOwnScaleMixed(window, false);
            } else if (m->GetOwnScaleMixed(window) && ++count > 4) {
                m->SetOwnScaleMixed(window, false);
            }
        }
        window->SetCanAddOwnScaleMixed(count < 4, p);
    }
}

bool CProfile::SetMeasureShown(IMisura* measure, IFinestra* window, bool flag) {
    if (FindOwnMeasure(measure) == nullptr) {
        return flag;
    }
    // Show or hide first, then balance: balancing reads the shown state, and hiding a measure on a
    // graph also takes away its own scale for the arrangement in use.
    measure->SetShown(window, flag);
    BalanceOwnScales(window);
    return flag;
}

bool CProfile::SetMeasureOwnScale(IMisura* measure, IFinestra* window, bool flag) {
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    if (FindOwnMeasure(measure) == nullptr || settings == nullptr) {
        return false;
    }
    const int arrangement = settings->GetArrangement();
    if (arrangement == 1) {
        measure->SetOwnScaleOverlapped(window, flag);
    } else if (arrangement == 2) {
        measure->SetOwnScaleMixed(window, flag);
    } else {
        return false;
    }
    // Balancing may clear the flag again if four others come first, so the returned value is the
    // request and not the final state.
    BalanceOwnScales(window);
    return flag;
}

void CProfile::StepMixedPosition(IMisura* measure, IFinestra* window, bool up) {
    CMisura* own = FindOwnMeasure(measure);
    if (own == nullptr) {
        return;
    }
    // The position wraps at both ends: up from 5 gives 6 and becomes 0, down from 0 gives -1 and
    // becomes 5.
    int position = own->GetMixedPosition(window) + (up ? 1 : -1);
    if (position < 0) {
        position = 5;
    } else if (position > 5) {
        position = 0;
    }
    own->SetMixedPosition(window, position);
    // Both the position left and the one entered need a new count; in a mixed graph the balancing
    // covers all six.
    BalanceOwnScales(window);
}

COLORREF CProfile::GetMeasureColour(int segment, IMisura* measure) {
    // The layout's colour wins when it colours by segment, and also when there is no measure to
    // ask.
    if (m_currentLayout != nullptr &&
        (measure == nullptr || m_currentLayout->GetUseColorPerTratto())) {
        return m_currentLayout->GetTrattoColour(segment);
    }
    // A null measure gets here only without a current layout, hence the default colour.
    return measure != nullptr ? measure->GetColour(segment) : GetDefaultColour(segment);
}

// --- measures --------------------------------------------------------------------------------

CMisura* CProfile::MakeMeasure(const std::string& name) {
    // The unique_ptr keeps the measure's address fixed while the vector grows, so the map and
    // active list can hold raw pointers. The map keeps its first entry for a name, so callers look
    // the name up beforehand. Layout records are left to the caller.
    m_measures.push_back(std::make_unique<CMisura>(this, name, m_nextSequence++));
    CMisura* made = m_measures.back().get();
    m_measureByName.emplace(name, made);
    return made;
}

IMisura* CProfile::FindMeasure(const std::string& name) const {
    auto it = m_measureByName.find(name);
    return it != m_measureByName.end() ? it->second : nullptr;
}

void CProfile::AddMeasure(const std::string& name, const SChiaveBase& key, float minValue,
                          float maxValue, int decimals, bool minAlarmEnabled, float minAlarm,
                          bool maxAlarmEnabled, float maxAlarm, const std::string& unit,
                          bool progressBar) {
    CMisura* measure = static_cast<CMisura*>(FindMeasure(name));
    // The alarm and progress bar flags are used only for a measure made here; a known one keeps
    // what the user or the file has set.
    if (measure == nullptr) {
        measure = MakeMeasure(name);
        for (const auto& l : m_layouts) {
            measure->AddLayoutRecord(l.get(), minAlarmEnabled, maxAlarmEnabled, progressBar);
        }
    }
    measure->AddKey(key);
    // Likewise, thresholds already held for this unit are not replaced.
    measure->EnsureThresholds(CMisura::SSoglie{minValue, maxValue, decimals, minAlarm, maxAlarm},
                              unit);
    // The first user makes the measure active, later ones are just counted. Three adds therefore
    // need three releases before it leaves the active list.
    if (measure->AddUser() == 1) {
        m_active.push_back(measure);
    }
}

void CProfile::ReleaseMeasure(const std::string& name) {
    CMisura* measure = static_cast<CMisura*>(FindMeasure(name));
    if (measure == nullptr || !measure->HasUsers()) {
        return;
    }
    // The measure itself stays in m_measures with its settings, ready for the next AddMeasure of
    // that name.
    if (measure->RemoveUser() == 0) {
        std::erase(m_active, measure);
    }
}

IMisura* CProfile::RedirectMeasure(const std::string& oldName, const std::string& newName,
                                   const std::string& unit) {
    CMisura* from = static_cast<CMisura*>(FindMeasure(oldName));
    // Nothing to move: gives the measure back unchanged, or null when the old name is unknown.
    if (oldName == newName || from == nullptr) {
        return from;
    }
    CMisura* to = static_cast<CMisura*>(FindMeasure(newName));
    if (to == nullptr) {
        // MakeMeasure adds no layout records; the copying over all layouts below covers the new
        // measure.
        to = MakeMeasure(newName);
        std::vector<SChiaveBase> keys;
        from->GetKeys(keys);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            to->AddKey(*it); // in reverse, since a key is put first, to keep the order
        }
    }
    // Runs for a target that already existed too, so its thresholds for this unit and its layout
    // settings are replaced. Its thresholds for other units stay.
    to->CopyThresholdsFrom(*from, unit);
    for (const auto& l : m_layouts) {
        to->CopyLayoutRecordFrom(l.get(), *from);
    }
    if (to->AddUser() == 1) {
        m_active.push_back(to);
    }
    // One user moves from the old measure to the new one. The HasUsers test keeps the count from
    // going below zero when the old one had none.
    if (from->HasUsers() && from->RemoveUser() == 0) {
        std::erase(m_active, from);
    }
    return to;
}

void CProfile::GetAllMeasures(std::vector<IMisura*>& measures) const {
    measures.clear();
    for (const auto& m : m_measures) {
        measures.push_back(m.get());
    }
}

void CProfile::GetWindowMeasures(const IFinestra* window, std::vector<IMisura*>& measures,
                                 bool renumber) {
    measures.clear();
    std::vector<int> orders;
    for (const auto& m : m_measures) {
        int order = 0;
        if (!m->HasUsers() || !m->GetOrder(window, order) || order < 0) {
            continue;
        }
        // Insertion sort over two parallel lists. upper_bound places equal orders after each
        // other, so ties keep the order of creation: A=3, B=0, C=3 gives B, A, C.
        const auto at = std::upper_bound(orders.begin(), orders.end(), order);
        // Kept as a number because it serves the second list, and the insert below invalidates the
        // iterator.
        const auto offset = at - orders.begin();
        orders.insert(at, order);
        measures.insert(measures.begin() + offset, m.get());
    }
    // Closes the gaps, and also brings down the large order given to new measures: 0, 4, 1048576
    // become 0, 1, 2.
    if (renumber) {
        for (std::size_t i = 0; i < measures.size(); ++i) {
            (void)static_cast<CMisura*>(measures[i])->SetOrder(window, static_cast<int>(i));
        }
    }
}

void CProfile::ApplyMeasureOrder(const IFinestra* window, const std::vector<IMisura*>& measures) {
    std::vector<CMisura*> placed;
    std::vector<int> orders;
    // Measures that are foreign or have no order in this window are left out, which keeps the two
    // lists the same length.
    for (IMisura* m : measures) {
        CMisura* own = FindOwnMeasure(m);
        int order = 0;
        if (own != nullptr && own->GetOrder(window, order)) {
            placed.push_back(own);
            orders.push_back(order);
        }
    }
    // The measures share out the orders they already hold. With A=2, B=5, C=7 and the wish C, A,
    // B, the result is C=2, A=5, B=7.
    std::sort(orders.begin(), orders.end());
    for (std::size_t i = 1; i < orders.size(); ++i) {
        // Equal orders would not fix a sequence, so each is raised above the one before: 4, 4, 4
        // becomes 4, 5, 6.
        orders[i] = std::max(orders[i], orders[i - 1] + 1);
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        (void)placed[i]->SetOrder(window, orders[i]);
    }
}

void CProfile::ApplyMeasureOrderToLayout(const std::vector<IMisura*>& measures) {
    if (m_currentLayout == nullptr) {
        return;
    }
    std::vector<IFinestra*> windows;
    m_currentLayout->GetWindows(windows);
    for (IFinestra* w : windows) {
        ApplyMeasureOrder(w, measures);
    }
}

// Replaces a measure that is not active with the first active one. With no active measure the
// reference stays as it was, unlike in ValidateMeasure, which sets null.
void CProfile::KeepActiveMeasure(IMisura*& measure) const {
    if (m_active.empty() ||
        std::find(m_active.begin(), m_active.end(), measure) != m_active.end()) {
        return;
    }
    measure = m_active.front();
}

void CProfile::ValidateMeasure(IMisura*& measure, const std::vector<SChiaveBase>& keys) const {
    // An active measure is accepted whatever its keys; they matter only for finding a replacement.
    if (std::find(m_active.begin(), m_active.end(), measure) != m_active.end()) {
        return;
    }
    for (IMisura* m : m_active) {
        const CMisura* own = static_cast<const CMisura*>(m);
        if (std::any_of(keys.begin(), keys.end(), [&](const SChiaveBase& k) {
                return own->HasKey(k.m_function, k.m_position);
            })) {
            measure = m;
            return;
        }
    }
    // The last resort is the first active measure, even though it has none of the keys.
    measure = m_active.empty() ? nullptr : m_active.front();
}

IMisura* CProfile::ReadMeasureRef(IMarkup& markup, const std::string& element) const {
    if (!markup.FindElement(element.c_str()) || !markup.EnterElement()) {
        return nullptr;
    }
    // A missing element, an empty name and an unknown name all end in null. Measures must be in
    // place before references are read, since the name is looked up at once.
    std::string name;
    markup.GetChildValue(name, kp::kMeasureName.data(), "");
    (void)markup.LeaveElement();
    return name.empty() ? nullptr : FindMeasure(name);
}

void CProfile::WriteMeasureRef(IMisura* measure, IMarkup& markup,
                               const std::string& element) const {
    if (m_measures.empty()) {
        return;
    }
    // A null or foreign measure is written as the first one, so the stored name belongs to a
    // measure of this profile.
    const IMisura* written =
        FindOwnMeasure(measure) != nullptr ? measure : m_measures.front().get();
    if (markup.AddElement(element.c_str(), nullptr) && markup.EnterElement()) {
        (void)markup.SetChildValue(kp::kMeasureName.data(), written->GetName());
        (void)markup.LeaveElement();
    }
}

void CProfile::GetMeasureKeyForFunction(IMisura* measure, int function, SChiaveBase& key) const {
    // On an unknown measure or one without keys, the caller's key is left untouched.
    if (FindOwnMeasure(measure) == nullptr) {
        return;
    }
    std::vector<SChiaveBase> keys;
    measure->GetKeys(keys);
    if (keys.empty()) {
        return;
    }
    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const SChiaveBase& k) { return k.m_function == function; });
    // Without a key of that function the last key is returned, so the caller should check the
    // function if it matters.
    key = it != keys.end() ? *it : keys.back();
}

// --- statistics defaults ---------------------------------------------------------------------

void CProfile::SetDefaultMinMaxStatistics(IFinestra* window) {
    std::vector<IMisura*> measures;
    GetWindowMeasures(window, measures, false);
    // Any of these flags already set on any measure counts as a choice made, and the window is
    // left alone.
    for (IMisura* m : measures) {
        if (m->GetWantMax(window) || m->GetWantMin(window) || m->GetWantMed(window) ||
            m->GetWantDistMax(window) || m->GetWantDistMin(window) || m->GetWantTimeMax(window) ||
            m->GetWantTimeMin(window)) {
            return;
        }
    }
    auto flag = [&](IMisura* m) {
        m->SetWantMax(window, true);
        m->SetWantMin(window, true);
    };
    int count = 0;
    for (IMisura* m : measures) {
        if (count >= 2) {
            break;
        }
        if (m->HasKeyWithFunction(5)) {
            flag(m);
            ++count;
        }
        if (m->HasKeyWithFunction(19)) {
            flag(m);
            ++count;
        }
    }
    // When neither function was found above, the first two measures in window order get the flags.
    for (std::size_t i = 0; count < 2 && i < measures.size(); ++i) {
        flag(measures[i]);
        ++count;
    }
}

void CProfile::SetDefaultMaxStatistic(IFinestra* window) {
    std::vector<IMisura*> measures;
    GetWindowMeasures(window, measures, false);
    // The test differs from the one above: range and change of state count as a choice here, the
    // average does not.
    for (IMisura* m : measures) {
        if (m->GetWantMax(window) || m->GetWantMin(window) || m->GetWantCambioStato(window) ||
            m->GetWantRange(window)) {
            return;
        }
    }
    int count = 0;
    for (IMisura* m : measures) {
        if (count >= 2) {
            break;
        }
        if (m->HasKeyWithFunction(5)) {
            m->SetWantMax(window, true);
            ++count;
        }
    }
    // The fallback is a single measure, the first in window order, although up to two can match by
    // function.
    if (count == 0 && !measures.empty()) {
        measures.front()->SetWantMax(window, true);
    }
}

// --- keys ------------------------------------------------------------------------------------

int CProfile::PackKey(int high, int low) {
    // Works in unsigned so that the shift cannot overflow a signed int. The mask keeps a negative
    // low part out of the high half: 2 and 3 give 0x00020003, or 131075, and a low of -1 is stored
    // as 0xFFFF.
    return static_cast<int>((static_cast<std::uint32_t>(high) << 16) |
                            (static_cast<std::uint32_t>(low) & 0xFFFFu));
}

void CProfile::UnpackKey(int value, int& high, int& low) {
    // Unsigned division gives the upper half without a sign: 131075 gives 2 and 3, and -65536
    // gives 65535 and 0. Negative parts therefore do not come back as negative.
    high = static_cast<int>(static_cast<std::uint32_t>(value) / 65536u);
    low = static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

// The prefix keeps thresholds of the same unit apart for each vehicle type and variant. Type 1,
// variant 18 and unit "km" give "0001_0012_km"; without a vehicle type both numbers are 0.
std::string CProfile::MakeUnitKey(const std::string& unit) const {
    const int type = m_vehicleType != nullptr ? m_vehicleType->GetType() : 0;
    const int variant = m_vehicleType != nullptr ? m_vehicleType->GetVariant() : 0;
    return platform::FormatC("%04X_%04X_", static_cast<unsigned>(type),
                             static_cast<unsigned>(variant)) +
           unit;
}

// Returns null only when the profile cannot be allocated; the outcome of loading goes to message
// and code.
std::unique_ptr<IProfile> CreateProfile(const std::string& path, CVehicleTypeSetting* vehicleType,
                                        CUnitPreferences* unitPreferences, std::string* message,
                                        int* code) {
    std::unique_ptr<CProfile> profile(new (std::nothrow) CProfile(vehicleType, unitPreferences));
    if (profile == nullptr) {
        return nullptr;
    }
    // Writers killed half-way left their temporary files here: the profile's own, and those of
    // dated backups and imports whose names never come again.
    const std::size_t slash = path.find_last_of('/');
    // For "/data/p" the folder is "/data". A slash at index 0 would give an empty name, so the
    // root is passed instead, and a bare file name skips the clean-up.
    if (slash != std::string::npos) {
        (void)platform::RemoveStaleTemporaryFiles(slash == 0 ? "/" : path.substr(0, slash));
    }
    (void)profile->Load(path, message, code); // a missing file leaves the constructed state
    return profile;
}
