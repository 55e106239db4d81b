/*
 * Lays out and draws the legend buttons of the analysis view and turns a click into a lap
 * selection. Each entry joins a button to a range and a test name; the data manager supplies the
 * segment and channel value behind its text, and the profile its colour. Entries are appended
 * first, then RebuildLegend places them by name, and it runs again when the overlay size changes.
 * The selection is held both in the range and in the button, and the two are changed together.
 */
#include "view3d/CGLGUIContext_Analysis.h"

#include "data/CTLXTratto.h"
#include "gps/CGPSTrackRange.h"
#include "profile/IProfile.h"
#include "view3d/CGLAnalysisDataMng.h"
#include "view3d/GLGUIButton.h"

#include <algorithm>

namespace {

constexpr int kRightAligned = 2;
constexpr int kLegendTextHeight = 16;

} // namespace

CGLGUIContext_Analysis::CGLGUIContext_Analysis(IProfile* profile) : m_profile(profile) {}

// Defined here because destroying the entries needs the full GLGUIButton type, which the header
// only declares.
CGLGUIContext_Analysis::~CGLGUIContext_Analysis() {
    DeleteAll();
}

SGLRect CGLGUIContext_Analysis::GetLegendLineRect(std::uint16_t line, int width, int height) {
    const int n = line;
    SGLRect r{width - 162, height - 18 * n - 20, width - 10, height - 18 * n - 6};
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::max(r.x2, 0);
    r.y2 = std::max(r.y2, 0);
    return r;
}

std::uint32_t CGLGUIContext_Analysis::ColourOf(const CTLXTratto* segment) const {
    if (m_profile == nullptr || segment == nullptr) {
        // White stands in when there is no profile or segment to ask.
        return 0x00FFFFFF;
    }
    // Keyed by the segment's id, as the plots colour it.
    return m_profile->GetMeasureColour(segment->GetId(), nullptr);
}

void CGLGUIContext_Analysis::AddEntry(CGPSTrackRange* range, const CTLXTratto* segment,
                                      const std::string& name) {
    const SGLRect rect =
        GetLegendLineRect(static_cast<std::uint16_t>(m_entries.size()), m_width, m_height);
    SEntry entry;
    entry.button = std::make_unique<GLGUIButton>(rect, ColourOf(segment), std::string(),
                                                 kRightAligned, kLegendTextHeight);
    entry.range = range;
    entry.name = name;
    m_entries.push_back(std::move(entry));
}

void CGLGUIContext_Analysis::RebuildLegend() {
    ++m_layoutCount;
    // Points at the names inside m_entries, which is safe to do only because nothing is added to
    // or removed from m_entries below.
    std::vector<const std::string*> names;
    for (const SEntry& e : m_entries) {
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string* n) { return *n == e.name; })) {
            names.push_back(&e.name);
        }
    }
    // Exact comparison in both steps: a name that differs only in case is a test of its own.
    std::uint16_t line = 0;
    for (const std::string* name : names) {
        for (SEntry& e : m_entries) {
            if (e.name != *name) {
                continue;
            }
            e.button->SetRect(GetLegendLineRect(line, m_width, m_height));
            ++line;
            UpdateEntryText(e);
        }
    }
}

void CGLGUIContext_Analysis::UpdateEntryText(SEntry& entry) {
    std::string text;
    const CTLXTratto* segment =
        m_dataManager != nullptr ? m_dataManager->FindSegmentOfRange(entry.range) : nullptr;
    if (segment != nullptr) {
        text = segment->GetShortLabel();
    }
    if (m_dataManager != nullptr && entry.range != nullptr) {
        std::string value;
        m_dataManager->FormatChannelValue(value, entry.range->trackCode,
                                          entry.range->currentSample.timeMs);
        // An empty value adds no blank, so the label then stands alone.
        if (!value.empty()) {
            text += ' ';
            text += value;
        }
    }
    // Set even when empty, which clears an older text if the segment and value can no longer be
    // found.
    entry.button->SetText(std::move(text));
}

void CGLGUIContext_Analysis::UpdateAllEntryTexts() {
    for (SEntry& e : m_entries) {
        UpdateEntryText(e);
    }
}

void CGLGUIContext_Analysis::SetLegendColour(const CTLXTratto* segment, SEntry* entry) {
    if (m_dataManager == nullptr) {
        return;
    }
    if (segment != nullptr) {
        // A given segment overrides the entry argument. If no entry belongs to that segment,
        // nothing is recoloured.
        entry = nullptr;
        for (SEntry& e : m_entries) {
            if (m_dataManager->FindSegmentOfRange(e.range) == segment) {
                entry = &e;
                break;
            }
        }
    } else if (entry != nullptr) {
        segment = m_dataManager->FindSegmentOfRange(entry->range);
    }
    if (entry == nullptr || segment == nullptr) {
        return;
    }
    entry->button->SetFrameColour(ColourOf(segment));
}

void CGLGUIContext_Analysis::DeleteAll() {
    m_entries.clear();
}

void CGLGUIContext_Analysis::SetSize(int width, int height) {
    if (width == m_width && height == m_height) {
        return;
    }
    // The new size must be stored before the rebuild, which computes the rectangles from it.
    m_width = width;
    m_height = height;
    RebuildLegend();
}

void CGLGUIContext_Analysis::Draw(int /*renderMode*/) {
    for (SEntry& e : m_entries) {
        e.button->Draw();
    }
}

int CGLGUIContext_Analysis::SelectButtonAt(int x, int y) {
    const int overlayY = m_height - y;
    SEntry* previous = nullptr;
    SEntry* hit = nullptr;
    for (SEntry& e : m_entries) {
        if (e.range != nullptr && e.range->selected != 0) {
            previous = &e;
        }
        const SGLRect* r = e.button->GetRect();
        if (x >= r->x1 && x <= r->x2 && overlayY >= r->y1 && overlayY <= r->y2) {
            hit = &e;
        }
    }
    if (hit == nullptr) {
        // A click beside the buttons leaves the selection as it was.
        return 0;
    }
    if (hit->range != nullptr) {
        hit->range->selected = 1;
    }
    hit->button->SetSelected(true);
    // The old entry is unmarked after the hit is marked. When both are the same entry this second
    // step wins and turns it off; the other order would leave it selected.
    if (previous != nullptr) {
        if (previous->range != nullptr) {
            previous->range->selected = 0;
        }
        previous->button->SetSelected(false);
    }
    return 1;
}
