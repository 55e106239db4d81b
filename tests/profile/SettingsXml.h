#pragma once
// Settings objects in and out of a window element, and the walk of a settings class's element
// table as its test transcribes it: written constructor values, load defaults, reset values.

#include "profile/CProfile.h"
#include "profile/ISalvaDati.h"

#include "base/IMarkup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace settingsxml {

// A markup positioned inside <Window> holding the given children.
inline std::unique_ptr<IMarkup> Inside(const std::string& children) {
    std::unique_ptr<IMarkup> doc(
        CreateMarkupFromText(("<Window>" + children + "</Window>").c_str()));
    EXPECT_TRUE(doc->FindElement("Window") && doc->EnterElement());
    return doc;
}

// The document text without its line ends.
inline std::string Flat(const IMarkup& doc) {
    std::string flat;
    for (const char c : doc.GetDocText()) {
        if (c != '\r' && c != '\n') {
            flat += c;
        }
    }
    return flat;
}

// What the object writes inside its window element, without line ends.
inline std::string Saved(ISalvaDati& settings) {
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    EXPECT_TRUE(doc->AddElement("Window", nullptr) && doc->EnterElement());
    settings.Save(*doc);
    const std::string flat = Flat(*doc);
    if (flat == "<Window/>") {
        return "";
    }
    return flat.substr(8, flat.size() - 8 - 9);
}

inline void Load(ISalvaDati& settings, const std::string& children) {
    auto doc = Inside(children);
    settings.Load(*doc);
}

// An active measure of one channel key.
inline IMisura* AddMeasure(CProfile& profile, const std::string& name, int function,
                           int position = 0) {
    profile.AddMeasure(name, SChiaveBase{function, position}, 0.0f, 100.0f, 1, false, 0.0f, false,
                       0.0f, "u", false);
    return profile.FindMeasure(name);
}

// One element of a table. Values are element texts; for a measure reference they are measure
// names, written inside "MeasureName".
struct SElementRow {
    const char* name;
    bool measure;
    const char* constructed; // as a new object writes it
    const char* loaded;      // a text to load, unlike every default
    const char* loadedSaved; // that loaded value as written back
    const char* missing;     // the load default of a missing element, as written
    const char* reset;       // after SetDefaults from the loaded values, as written
};

inline std::string Element(const SElementRow& row, const std::string& value) {
    const std::string name = row.name;
    if (row.measure) {
        return "<" + name + "><MeasureName>" + value + "</MeasureName></" + name + ">";
    }
    return value.empty() ? "<" + name + "/>" : "<" + name + ">" + value + "</" + name + ">";
}

// The profile for a table walk: "First" active (written for a none reference) and "Other",
// which a load names and which is no longer active when the object is reset.
struct STableProfile {
    CProfile profile{nullptr, nullptr};
    IMisura* first = AddMeasure(profile, "First", 900);
    IMisura* other = AddMeasure(profile, "Other", 901);
};

// Saves a new object, one loaded with every row's loaded text, one loaded from an empty window
// and the loaded one after SetDefaults, each against the rows. make builds the object over the
// walk's profile; groups (records) are absent from every document.
template <typename Make> void ExpectTable(const std::vector<SElementRow>& rows, Make make) {
    STableProfile p;
    auto column = [&](auto pick) {
        std::string text;
        for (const SElementRow& row : rows) {
            text += Element(row, pick(row));
        }
        return text;
    };
    {
        SCOPED_TRACE("constructor values");
        auto settings = make(p.profile);
        EXPECT_EQ(Saved(*settings), column([](const SElementRow& r) { return r.constructed; }));
    }
    const std::string loaded = column([](const SElementRow& r) { return r.loaded; });
    auto settings = make(p.profile);
    {
        SCOPED_TRACE("loaded values");
        Load(*settings, loaded);
        EXPECT_EQ(Saved(*settings), column([](const SElementRow& r) { return r.loadedSaved; }));
    }
    {
        SCOPED_TRACE("load defaults");
        auto empty = make(p.profile);
        Load(*empty, loaded);
        Load(*empty, "");
        EXPECT_EQ(Saved(*empty), column([](const SElementRow& r) { return r.missing; }));
    }
    {
        SCOPED_TRACE("reset values");
        p.profile.ReleaseMeasure("Other");
        settings->SetDefaults();
        EXPECT_EQ(Saved(*settings), column([](const SElementRow& r) { return r.reset; }));
    }
}

} // namespace settingsxml
