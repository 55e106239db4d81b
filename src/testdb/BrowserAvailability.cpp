/*
 * Derives the enabled buttons, the context menu entries and the Delete key's permission from the
 * selection counts, and checks stored column settings. The functions share no state and depend
 * only on their arguments. The selection rules assume that loaded lies between 0 and selected.
 */
#include "testdb/BrowserAvailability.h"

namespace testdb {

SDatabaseButtons DatabaseButtonsFor(const SBrowserSelection& s) {
    SDatabaseButtons b;
    const bool any = s.selected > 0;
    // A mixed selection, such as three rows with one loaded, enables neither opening nor closing.
    b.openTest = s.databaseTab && any && s.loaded == 0;
    b.closeTest = s.databaseTab && any && s.loaded == s.selected;
    b.testProperties = s.selected == 1;
    b.removeTest = any && s.loaded == 0;
    b.exportTest = any;
    return b;
}

std::vector<TestMenuCommand> TestMenuEntriesFor(const SBrowserSelection& s) {
    std::vector<TestMenuCommand> kept;
    if (!s.databaseTab || s.selected <= 0) {
        return kept;
    }
    const bool noneLoaded = s.loaded == 0;
    // selected is above zero here, so noneLoaded and allLoaded cannot both hold. With three rows
    // selected and one loaded, just export, mail and folder remain.
    const bool allLoaded = s.loaded == s.selected;
    if (noneLoaded) {
        kept.push_back(TestMenuCommand::OpenTest);
    }
    if (s.selected == 1) {
        kept.push_back(TestMenuCommand::TestProperties);
    }
    if (noneLoaded) {
        kept.push_back(TestMenuCommand::DeleteTest);
    }
    kept.push_back(TestMenuCommand::ExportTest);
    if (allLoaded) {
        kept.push_back(TestMenuCommand::CloseTest);
    }
    kept.push_back(TestMenuCommand::MailTest);
    kept.push_back(TestMenuCommand::OpenTestFolder);
    return kept;
}

bool DeleteKeyAllowed(const SBrowserSelection& s) {
    return s.selected == 1 && s.loaded == 0;
}

std::vector<int> ReadStoredColumnValues(const std::vector<int32_t>& stored, int count) {
    // A negative count gives an empty list instead of a huge size.
    std::vector<int> values(static_cast<std::size_t>(count > 0 ? count : 0), kDefaultColumnWidth);
    for (std::size_t i = 0; i < values.size() && i < stored.size(); ++i) {
        const int32_t v = stored[i];
        values[i] = (v < 0 || v > kMaxColumnWidth) ? kDefaultColumnWidth : v;
    }
    return values;
}

bool IsColumnPermutation(const std::vector<int>& order, int count) {
    // With the length equal to count, values in range and no repeats, nothing can be absent:
    // {2,0,1} passes for 3, {0,2,2} fails at the second 2.
    if (static_cast<int>(order.size()) != count) {
        return false;
    }
    std::vector<bool> seen(order.size(), false);
    for (const int v : order) {
        if (v < 0 || v >= count || seen[static_cast<std::size_t>(v)]) {
            return false;
        }
        seen[static_cast<std::size_t>(v)] = true;
    }
    return true;
}

} // namespace testdb
