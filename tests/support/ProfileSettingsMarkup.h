#pragma once
// Small markup helpers of the settings tests: a window element to load from, the elements a
// settings object saves, and rows of an element table written out.

#include "base/IMarkup.h"
#include "profile/CProfile.h"
#include "profile/ISalvaDati.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

namespace settingstest {

// A document holding <Window>children</Window>, positioned inside the window element.
inline std::unique_ptr<IMarkup> Inside(const std::string& children) {
    std::unique_ptr<IMarkup> doc(
        CreateMarkupFromText(("<Window>" + children + "</Window>").c_str()));
    EXPECT_TRUE(doc->FindElement("Window") && doc->EnterElement());
    return doc;
}

// The elements the object saves into a window element, without line ends.
inline std::string Saved(ISalvaDati& settings) {
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    EXPECT_TRUE(doc->AddElement("Window", nullptr) && doc->EnterElement());
    settings.Save(*doc);
    std::string flat;
    for (char c : doc->GetDocText()) {
        if (c != '\r' && c != '\n') {
            flat += c;
        }
    }
    if (flat == "<Window/>") {
        return "";
    }
    return flat.substr(8, flat.size() - 8 - 9);
}

inline std::string Element(const std::string& name, const std::string& text) {
    return text.empty() ? "<" + name + "/>" : "<" + name + ">" + text + "</" + name + ">";
}

inline std::string Ref(const std::string& name, const std::string& measure) {
    return "<" + name + "><MeasureName>" + measure + "</MeasureName></" + name + ">";
}

inline IMisura* AddMeasure(CProfile& profile, const std::string& name, SChiaveBase key) {
    profile.AddMeasure(name, key, 0.0f, 100.0f, 1, false, 0.0f, false, 0.0f, "u", false);
    return profile.FindMeasure(name);
}

// One element of a settings table as the file shows it: written by a new object, after a load
// without it (or with an unreadable text), after SetDefaults (null: the loaded value stays),
// and a value other than all of these, to load.
struct SElementRow {
    const char* m_key;
    const char* m_made;
    const char* m_loaded;
    const char* m_reset;
    const char* m_other;
};

template <typename Pick> std::string Join(std::span<const SElementRow> rows, Pick pick) {
    std::string out;
    for (const SElementRow& r : rows) {
        out += Element(r.m_key, pick(r));
    }
    return out;
}

// Checks the saved names in order with the constructor values, the load default of every
// missing or unreadable element, a load of other values, and the reset values.
template <typename Make> void ExpectElementTable(Make make, std::span<const SElementRow> rows) {
    const auto made = [](const SElementRow& r) { return r.m_made; };
    const auto loaded = [](const SElementRow& r) { return r.m_loaded; };
    const auto other = [](const SElementRow& r) { return r.m_other; };
    const auto reset = [](const SElementRow& r) { return r.m_reset ? r.m_reset : r.m_other; };
    const auto garbage = [](const SElementRow&) { return "x"; };
    auto s = make();
    EXPECT_EQ(Saved(*s), Join(rows, made));
    s->Load(*Inside(Join(rows, other)));
    EXPECT_EQ(Saved(*s), Join(rows, other));
    s->Load(*Inside(""));
    EXPECT_EQ(Saved(*s), Join(rows, loaded)) << "missing elements";
    s->Load(*Inside(Join(rows, other)));
    s->Load(*Inside(Join(rows, garbage)));
    EXPECT_EQ(Saved(*s), Join(rows, loaded)) << "unreadable elements";
    s->Load(*Inside(Join(rows, other)));
    s->SetDefaults();
    EXPECT_EQ(Saved(*s), Join(rows, reset)) << "reset";
}

} // namespace settingstest
