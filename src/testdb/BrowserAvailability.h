#pragma once
// What the tests browser's database page offers for the current selection: the buttons it
// enables and the entries its test-list context menu keeps; and the column settings it reads.

#include <cstdint>
#include <vector>

namespace testdb {

struct SBrowserSelection {
    bool databaseTab = true; // tab 0 is selected
    int selected = 0;        // selected rows
    int loaded = 0;          // selected rows whose test the document holds
};

struct SDatabaseButtons {
    bool openTest = false;
    bool closeTest = false;
    bool testProperties = false;
    bool removeTest = false;
    bool exportTest = false;
    bool operator==(const SDatabaseButtons&) const = default;
};

[[nodiscard]] SDatabaseButtons DatabaseButtonsFor(const SBrowserSelection& selection);

// Commands of the test list's context menu; the browser's window gives each its command id.
enum class TestMenuCommand : int {
    Lock,
    Unlock,
    OpenTest,
    TestProperties,
    DeleteTest,
    ExportTest,
    AddTest,
    CloseTest,
    MailTest,
    OpenTestFolder,
};

// The entries kept, in menu order.
[[nodiscard]] std::vector<TestMenuCommand> TestMenuEntriesFor(const SBrowserSelection& selection);

// Whether the Delete key may remove the one selected row (as "Remove test" would be enabled).
[[nodiscard]] bool DeleteKeyAllowed(const SBrowserSelection& selection);

inline constexpr int kDefaultColumnWidth = 150;
inline constexpr int kMaxColumnWidth = 1500;

// The first count stored values; negative or above 1500 or missing become 150.
[[nodiscard]] std::vector<int> ReadStoredColumnValues(const std::vector<int32_t>& stored,
                                                      int count);
// Whether order holds each of 0..count-1 exactly once.
[[nodiscard]] bool IsColumnPermutation(const std::vector<int>& order, int count);

} // namespace testdb
