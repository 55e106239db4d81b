#pragma once
// The request codes of the recordsets' Query and the results of their operations: the numbers
// are part of every caller's code.

enum class XRSRequest : int {
    Restriction = 0,  // the given code restriction, first row
    Current = -1,     // keep the open set (all rows when closed), read the current row
    First = -2,       // all rows, reopened, first row
    Last = -3,        // all rows, reopened, last row
    Next = -4,        // keep the open set, next row
    ByName = -5,      // tests: file name and folder; runs: test code; lookups: name
    ByMapOrCode = -6, // tests: map name; runs: run code; lookups: code
    ByTrack = -7,     // tests: track code; runs: test code and run number
    ByVehicle = -8,
    ByDriver = -9,
    ByChampionship = -10,
    ByTestCode = -11,
    ByTrackAndChampionship = -12,
    Previous = -13, // keep the open set, previous row
};

enum class XRSResult : int {
    Done = 1,        // for Query: a row was copied
    NoRow = 0,       // nothing to do: no row, the set at its end, or a store that failed
    Refused = -1,    // null argument, unknown request, missing text, no row to change
    OpenFailed = -2, // the set could not be opened
};

[[nodiscard]] constexpr int ToInt(XRSResult result) {
    return static_cast<int>(result);
}
