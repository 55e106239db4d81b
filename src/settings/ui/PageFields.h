#pragma once
// The rows of a settings page's table: one per value the page keeps, with the control that shows
// it, the element of the test's file that keeps it and the accessors through which the view's
// settings object holds it. The page bases walk a page's table (CSettingsPage: show, take, load,
// store, reset, changed; CDialogBasePreferencesTLX: the test's file); a page keeps its values in
// an array parallel to its table and adds only its own rules.

#include "settings/ui/PageMeasures.h"

#include <cstddef>
#include <type_traits>

class CTLXMisura;
class IMisura;

// One channel choice of a page: a measure of the profile and a channel of the page's test.
struct SChannelChoice {
    IMisura* measure = nullptr;
    CTLXMisura* channel = nullptr;
};

namespace settings {

// Choice: a combo of measures (settings::FillMeasureCombo); Flag: a check box; Number: an edit
// showing the value with three decimals (unless the row says otherwise); Item: a combo whose
// selected index is the value; Radio: a group of radio buttons, the value the index of the
// checked one.
enum class PageFieldKind { Choice, Flag, Number, Item, Radio };

// The value a page keeps for one row.
struct SPageValue {
    SChannelChoice choice; // Choice
    int whole = 0;         // Flag: 1 or 0; Item, Radio: the selected index
    float number = 0.0F;   // Number
};

// What the walkers of the page base need of a row: the control and the file element.
struct SPageControl {
    PageFieldKind kind = PageFieldKind::Flag;
    int control = 0;                // the control's id; 0: the page shows the value itself
    const char* key = nullptr;      // the file element (Choice: the measure's); null: none
    const char* indexKey = nullptr; // Choice: the element of the channel's index
    // The value the page starts with (not for a choice: it starts with none).
    float defaultValue = 0.0F;
    // A reset selects a choice's first item and gives the other kinds their default; a row not
    // marked is left to the page's own rules.
    bool resets = false;
    // Number: the decimals the edit shows.
    int decimals = 3;
    // Item: a value outside the combo's list shows (and is taken) as its first entry.
    bool unknownShowsFirst = false;
    // Radio: the buttons' ids in value order, how many of them a bike has (0: all) and the value
    // a loaded or read one outside those becomes.
    const int* radios = nullptr;
    int radioCount = 0;
    int bikeRadioCount = 0;
    int radioFallback = 0;
    // Accessors kept per wheel: the wheel of the row (-1: the page's, SVehicle::wheel).
    int wheel = -1;
    // Choice: the index element of the row's wheel, instead of indexKey.
    const char* (*indexKeyOfWheel)(int wheel) = nullptr;
};

// The vehicle the row's accessors are called with: the page's, on the row's own wheel if any.
constexpr SVehicle RowVehicle(const SPageControl& row, SVehicle vehicle) {
    if (row.wheel >= 0) {
        vehicle.wheel = row.wheel;
    }
    return vehicle;
}
// A choice's index element on that vehicle.
constexpr const char* RowIndexKey(const SPageControl& row, const SVehicle& vehicle) {
    return row.indexKeyOfWheel != nullptr ? row.indexKeyOfWheel(RowVehicle(row, vehicle).wheel)
                                          : row.indexKey;
}

// A radio row's loaded or read value settled on the vehicle's buttons.
constexpr int SettledRadio(const SPageControl& row, const SVehicle& vehicle, int value) {
    const int count = vehicle.type == kBikeVehicleType && row.bikeRadioCount > 0
                          ? row.bikeRadioCount
                          : row.radioCount;
    return value >= 0 && value < count ? value : row.radioFallback;
}

// A row over the view's settings object S: its accessors as plain functions, given the page's
// vehicle (used by the accessors that keep one value per vehicle type and variant, or per
// vehicle type, variant and wheel).
template <typename S> struct SPageField : SPageControl {
    void (*load)(S& settings, const SVehicle& vehicle, SPageValue& value) = nullptr;
    void (*store)(S& settings, const SVehicle& vehicle, const SPageValue& value) = nullptr;
};

namespace page_fields {

template <typename M> struct MemberClass;
template <typename C, typename R, typename... A> struct MemberClass<R (C::*)(A...)> {
    using Type = C;
};
template <typename C, typename R, typename... A> struct MemberClass<R (C::*)(A...) const> {
    using Type = C;
};
template <auto Member> using ClassOf = typename MemberClass<decltype(Member)>::Type;

// The getter called with the vehicle (and its wheel) when it takes one.
template <auto Getter, typename S> auto CallGetter(S& settings, const SVehicle& vehicle) {
    if constexpr (std::is_invocable_v<decltype(Getter), S&, int, int, int>) {
        return (settings.*Getter)(vehicle.type, vehicle.variant, vehicle.wheel);
    } else if constexpr (std::is_invocable_v<decltype(Getter), S&, int, int>) {
        return (settings.*Getter)(vehicle.type, vehicle.variant);
    } else {
        return (settings.*Getter)();
    }
}
// The setter likewise; what it answers is not needed.
template <auto Setter, typename S, typename T>
void CallSetter(S& settings, const SVehicle& vehicle, T value) {
    if constexpr (std::is_invocable_v<decltype(Setter), S&, int, int, int, T>) {
        (void)(settings.*Setter)(vehicle.type, vehicle.variant, vehicle.wheel, value);
    } else if constexpr (std::is_invocable_v<decltype(Setter), S&, int, int, T>) {
        (void)(settings.*Setter)(vehicle.type, vehicle.variant, value);
    } else {
        (void)(settings.*Setter)(value);
    }
}

} // namespace page_fields

// A measure combo kept in the file as its measure and its channel's index.
template <auto GetM, auto SetM>
constexpr SPageField<page_fields::ClassOf<GetM>> ChoiceField(int combo, const char* measureKey,
                                                             const char* indexKey) {
    using S = page_fields::ClassOf<GetM>;
    SPageField<S> row;
    row.kind = PageFieldKind::Choice;
    row.control = combo;
    row.key = measureKey;
    row.indexKey = indexKey;
    row.resets = true;
    row.load = [](S& settings, const SVehicle& vehicle, SPageValue& value) {
        value.choice.measure = page_fields::CallGetter<GetM>(settings, vehicle);
    };
    row.store = [](S& settings, const SVehicle& vehicle, const SPageValue& value) {
        page_fields::CallSetter<SetM>(settings, vehicle, value.choice.measure);
    };
    return row;
}

// A check box; key null: not in the file.
template <auto GetM, auto SetM>
constexpr SPageField<page_fields::ClassOf<GetM>> FlagField(int checkBox,
                                                           const char* key = nullptr) {
    using S = page_fields::ClassOf<GetM>;
    SPageField<S> row;
    row.kind = PageFieldKind::Flag;
    row.control = checkBox;
    row.key = key;
    row.load = [](S& settings, const SVehicle& vehicle, SPageValue& value) {
        value.whole = page_fields::CallGetter<GetM>(settings, vehicle) ? 1 : 0;
    };
    row.store = [](S& settings, const SVehicle& vehicle, const SPageValue& value) {
        page_fields::CallSetter<SetM>(settings, vehicle, value.whole != 0);
    };
    return row;
}

// A number; edit 0: shown by the page itself.
template <auto GetM, auto SetM>
constexpr SPageField<page_fields::ClassOf<GetM>> NumberField(int edit, const char* key = nullptr) {
    using S = page_fields::ClassOf<GetM>;
    SPageField<S> row;
    row.kind = PageFieldKind::Number;
    row.control = edit;
    row.key = key;
    row.load = [](S& settings, const SVehicle& vehicle, SPageValue& value) {
        value.number = page_fields::CallGetter<GetM>(settings, vehicle);
    };
    row.store = [](S& settings, const SVehicle& vehicle, const SPageValue& value) {
        page_fields::CallSetter<SetM>(settings, vehicle, value.number);
    };
    return row;
}

// A combo whose selected index is the value; key null: not in the file.
template <auto GetM, auto SetM>
constexpr SPageField<page_fields::ClassOf<GetM>> ItemField(int combo, const char* key = nullptr) {
    using S = page_fields::ClassOf<GetM>;
    SPageField<S> row;
    row.kind = PageFieldKind::Item;
    row.control = combo;
    row.key = key;
    row.load = [](S& settings, const SVehicle& vehicle, SPageValue& value) {
        value.whole = page_fields::CallGetter<GetM>(settings, vehicle);
    };
    row.store = [](S& settings, const SVehicle& vehicle, const SPageValue& value) {
        page_fields::CallSetter<SetM>(settings, vehicle, value.whole);
    };
    return row;
}

// A radio group of the ids, in value order; a value outside them is loaded as fallback.
template <auto GetM, auto SetM, std::size_t N>
constexpr SPageField<page_fields::ClassOf<GetM>> RadioField(const int (&radios)[N], int fallback) {
    using S = page_fields::ClassOf<GetM>;
    SPageField<S> row;
    row.kind = PageFieldKind::Radio;
    row.control = radios[0];
    row.radios = radios;
    row.radioCount = static_cast<int>(N);
    row.radioFallback = fallback;
    row.defaultValue = static_cast<float>(fallback);
    row.load = [](S& settings, const SVehicle& vehicle, SPageValue& value) {
        value.whole = page_fields::CallGetter<GetM>(settings, vehicle);
    };
    row.store = [](S& settings, const SVehicle& vehicle, const SPageValue& value) {
        page_fields::CallSetter<SetM>(settings, vehicle, value.whole);
    };
    return row;
}

// The radio row with only its first count buttons for a bike.
template <typename Row> constexpr Row ForBike(Row row, int count) {
    row.bikeRadioCount = count;
    return row;
}
// The number row shown with that many decimals.
template <typename Row> constexpr Row WithDecimals(Row row, int decimals) {
    row.decimals = decimals;
    return row;
}
// The item row showing a value outside its list as the first entry.
template <typename Row> constexpr Row UnknownShowsFirst(Row row) {
    row.unknownShowsFirst = true;
    return row;
}

// The row's accessors on that wheel whatever the page's.
template <typename Row> constexpr Row OnWheel(Row row, int wheel) {
    row.wheel = wheel;
    return row;
}
// The choice row's index element named after its wheel.
template <typename Row> constexpr Row WithWheelIndexKey(Row row, const char* (*keyOf)(int wheel)) {
    row.indexKeyOfWheel = keyOf;
    return row;
}

// The row, starting with value.
template <typename Row> constexpr Row WithDefault(Row row, float value) {
    row.defaultValue = value;
    return row;
}
// The row, starting with value and given it again by a reset.
template <typename Row> constexpr Row ResetToDefault(Row row, float value) {
    row.defaultValue = value;
    row.resets = true;
    return row;
}

} // namespace settings
