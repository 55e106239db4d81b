/*
 * Turns a build input into the report's column entries, column map, widths and header rows, and
 * starts the filling of the value rows. Build first settles the covered tests, because every entry
 * holds one slot per test, then makes the columns and header, and last adds the row blocks in
 * display order. List columns and entries are numbered apart: m_columnMap leads from a list column
 * to an entry index, to -1 for a separator, or to the entry count for the closing Add/Remove
 * column. GetEntryOfColumn turns that map into the codes callers see.
 */
#include "trackmap/reports/CChanRepModel.h"

#include "app/ChannelReportLayout.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiRapportoMisure.h"

#include <utility>

namespace {

constexpr const char* kTable = "IDD_FORM_RAPPORTOMISURE";

// One sub-column a measure can ask for. The member pointer names the IMisura getter that says
// whether the window wants it, so BuildColumns can test all the statistics in one loop; caption
// and key go to lang::Text together.
struct SStatisticColumn {
    ChanRepStatisticKind kind;
    bool (IMisura::*wanted)(const IFinestra*) const;
    const char* caption;
    const char* key;
};

// The statistics of a channel group, in the order their sub-columns follow one another.
constexpr SStatisticColumn kStatisticColumns[] = {
    {ChanRepStatisticKind::Minimum, &IMisura::GetWantMin, "min", "XMSG_MIN"},
    {ChanRepStatisticKind::TimeOfMinimum, &IMisura::GetWantTimeMin, "time of min", "XMSG_TIMEMIN"},
    {ChanRepStatisticKind::DistanceOfMinimum, &IMisura::GetWantDistMin, "dist of min",
     "XMSG_DISTMIN"},
    {ChanRepStatisticKind::Average, &IMisura::GetWantMed, "avg", "XMSG_AVG"},
    {ChanRepStatisticKind::Maximum, &IMisura::GetWantMax, "max", "XMSG_MAX"},
    {ChanRepStatisticKind::TimeOfMaximum, &IMisura::GetWantTimeMax, "time of max", "XMSG_TIMEMAX"},
    {ChanRepStatisticKind::DistanceOfMaximum, &IMisura::GetWantDistMax, "dist of max",
     "XMSG_DISTMAX"},
    {ChanRepStatisticKind::Integral, &IMisura::GetWantIntegral, "Integral", "XMSG_INTEGRAL"},
    {ChanRepStatisticKind::AbsIntegral, &IMisura::GetWantModuleIntegral, "module integral",
     "XMSG_MODULE_INTEGRAL"},
    {ChanRepStatisticKind::Range, &IMisura::GetWantRange, "signal range", "XMSG_RANGE"},
};

// Times and distances of an extreme have no whole-test figure of their own.
bool KeepsInitialExtremes(ChanRepStatisticKind kind) {
    // For these four kinds ResolveTestChannel leaves minimum and maximum at their defaults, so the
    // scale FillChannelCells widens starts without the channel's stored extremes.
    return kind == ChanRepStatisticKind::TimeOfMinimum ||
           kind == ChanRepStatisticKind::DistanceOfMinimum ||
           kind == ChanRepStatisticKind::TimeOfMaximum ||
           kind == ChanRepStatisticKind::DistanceOfMaximum;
}

} // namespace

int CChanRepModel::Build(const SChanRepBuildInput& input) {
    m_input = input;
    // A single loaded test counts as selected even when no tab names it. If that one pointer is
    // null, the loop below drops it and no test is covered.
    if (m_input.test == nullptr && m_input.loadedTests.size() == 1) {
        m_input.test = m_input.loadedTests.front();
    }
    m_tests.clear();
    if (m_input.test != nullptr) {
        m_tests.push_back(m_input.test);
    } else {
        for (CTLX* test : m_input.loadedTests) {
            if (test != nullptr) {
                m_tests.push_back(test);
            }
        }
    }
    m_rows.clear();
    // Needs m_tests filled, since the entries size their per-test slots from it, and must come
    // before BuildHeaderRows, which reads the entries.
    BuildColumns(m_input);
    BuildHeaderRows();

    ISalvaDatiRapportoMisure* settings = m_input.settings;
    m_statisticsOn = settings != nullptr && (settings->GetViewStatisticsForEachSplitGroup() ||
                                             settings->GetViewStatisticsForAllSplitGroups());
    const std::size_t slots = m_entries.empty() ? 0 : m_entries.size();
    // The start values lie far outside normal figures so that the first accumulated value replaces
    // both. With statistics off the vectors stay empty and Accumulate returns at once.
    m_accMin.assign(m_statisticsOn ? slots : 0, 1e28F);
    m_accMax.assign(m_statisticsOn ? slots : 0, -1e28F);
    m_accSum.assign(m_statisticsOn ? slots : 0, 0.0F);

    std::vector<int> shownLaps(m_tests.size(), 0);
    for (std::size_t t = 0; t < m_tests.size(); ++t) {
        if (m_tests.size() > 1) {
            AddRow(static_cast<int>(t), m_tests[t]->GetTestNameMax39(), ChanRepRowKind::TestTitle);
        }
        shownLaps[t] = AddLapRows(static_cast<int>(t), *m_tests[t]);
    }
    if (settings != nullptr) {
        if (m_input.snapMode) {
            if (settings->GetViewTLXSplitGroupByTheSameLap()) {
                for (std::size_t t = 0; t < m_tests.size(); ++t) {
                    AddIntervalRows(static_cast<int>(t), *m_tests[t]);
                }
            }
        } else {
            // Runs after the lap rows of all tests, because shownLaps decides which split blocks a
            // test gets. Recorded splits come first, map splits after them.
            AddSplitBlocks(shownLaps, false);
            if (m_input.mapLoaded) {
                AddSplitBlocks(shownLaps, true);
            }
        }
    }
    m_accMin.clear();
    m_accMax.clear();
    m_accSum.clear();
    return static_cast<int>(m_tests.size());
}

// Each push to m_columnMap is matched by one to m_widths, so both keep the same length. One
// measure showing min and max gives the map 0, 1, 2, -1, 3, 4, -1, 5: the lap columns, a
// separator, two entries, a separator, and the entry count 5 for the Add/Remove column.
void CChanRepModel::BuildColumns(const SChanRepBuildInput& input) {
    m_entries.clear();
    m_columnMap.clear();
    m_widths.clear();
    const app::SChannelReportWidths widths = app::ChannelReportWidthsAt(input.displayDpi);
    const std::string lapCaption = lang::Text("Lap", kTable, "MSG_LAP");
    for (int i = 0; i < kLapEntries; ++i) {
        ColumnMisuraShown lap;
        lap.kind = ChanRepStatisticKind::Lap;
        lap.caption = lapCaption;
        lap.tests.resize(m_tests.size());
        lap.span = kLapEntries;
        lap.position = static_cast<std::uint16_t>(i + 1);
        m_entries.push_back(std::move(lap));
        m_columnMap.push_back(i);
        m_widths.push_back(i == 0 && !input.snapMode ? widths.leadingColumn : widths.subColumn);
    }
    m_lapGroupWidth = m_widths[0] + m_widths[1] + m_widths[2];

    std::vector<IMisura*> measures;
    if (input.profile != nullptr && input.window != nullptr) {
        input.profile->GetWindowMeasures(input.window, measures, false);
    }
    // Tells whether entries were added after the last separator. A measure with no wanted
    // statistic leaves it false, so the next measure does not put a second separator beside the
    // first.
    bool addedSinceSeparator = true; // the lap group
    for (IMisura* measure : measures) {
        if (measure == nullptr) {
            continue;
        }
        if (addedSinceSeparator) {
            m_columnMap.push_back(kSeparatorColumn);
            m_widths.push_back(2);
            addedSinceSeparator = false;
        }
        const std::size_t groupStart = m_entries.size();
        for (const SStatisticColumn& s : kStatisticColumns) {
            if (!(measure->*s.wanted)(input.window)) {
                continue;
            }
            AddColumnEntry(measure, s.kind, lang::Text(s.caption, kTable, s.key));
            m_widths.push_back(widths.subColumn);
            // The group's size is known only once its last statistic is in, so the span of all its
            // entries is rewritten at each step. After three statistics all have span 3, with
            // positions 1, 2 and 3.
            const auto span = static_cast<std::uint16_t>(m_entries.size() - groupStart);
            for (std::size_t e = groupStart; e < m_entries.size(); ++e) {
                m_entries[e].span = span;
            }
            m_entries.back().position = span;
            addedSinceSeparator = true;
        }
    }
    if (addedSinceSeparator) {
        m_columnMap.push_back(kSeparatorColumn);
        m_widths.push_back(2);
    }
    m_columnMap.push_back(static_cast<int>(m_entries.size()));
    m_widths.push_back(input.displayDpi == 96 ? 100 : 107);
}

void CChanRepModel::AddColumnEntry(IMisura* measure, ChanRepStatisticKind kind,
                                   std::string caption) {
    ColumnMisuraShown entry;
    entry.measure = measure;
    entry.kind = kind;
    entry.caption = std::move(caption);
    entry.tests.resize(m_tests.size());
    for (std::size_t t = 0; t < m_tests.size(); ++t) {
        ResolveTestChannel(*m_tests[t], *measure, entry, static_cast<int>(t));
    }
    // Must precede the push of the entry: the size before it is the new entry's index.
    m_columnMap.push_back(static_cast<int>(m_entries.size()));
    m_entries.push_back(std::move(entry));
}

void CChanRepModel::ResolveTestChannel(CTLX& test, IMisura& measure, ColumnMisuraShown& entry,
                                       int testNumber) const {
    ChanRepTestColumn& data = entry.tests[static_cast<std::size_t>(testNumber)];
    // A test lacking this channel keeps -1, which makes FillChannelCells and AddStatisticsRows
    // leave its cells empty.
    data.channelIndex = test.FindChannelByName(measure.GetName());
    if (data.channelIndex < 0) {
        data.channelIndex = -1;
        return;
    }
    CTLXMisuraList* channels = test.GetChannelList();
    data.channel = channels != nullptr ? channels->GetAt(data.channelIndex) : nullptr;
    if (data.channel != nullptr && !KeepsInitialExtremes(entry.kind)) {
        data.minimum = data.channel->GetStoredMinimum();
        data.average = data.channel->GetStoredAverage();
        data.maximum = data.channel->GetStoredMaximum();
    }
}

void CChanRepModel::BuildHeaderRows() {
    m_header.assign(2, ChanRepRow{});
    const std::string captions[kLapEntries] = {lang::Text("Num", kTable, "SottocolonnaGIRO_Num"),
                                               lang::Text("Time", kTable, "SottocolonnaGIRO_Time"),
                                               lang::Text("Dist", kTable, "SottocolonnaGIRO_Dist")};
    for (ChanRepRow& row : m_header) {
        row.cells.resize(m_entries.size());
    }
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
        if (e < kLapEntries) {
            m_header[1].cells[e].text = captions[e];
        } else {
            // The measure is not null here: BuildColumns skips null measures, and entries without
            // one are the three lap entries handled above.
            m_header[0].cells[e].text = m_entries[e].measure->GetName();
            m_header[1].cells[e].text = m_entries[e].caption;
        }
    }
    m_header[0].cells[0].text = m_entries[0].caption;
}

// Special codes are tested before real entries. With five entries and the map 0, 1, 2, -1, 3, 4,
// -1, 5, column 3 gives -1, column 4 gives entry 3, column 7 gives -333 and column 8 gives -13.
int CChanRepModel::GetEntryOfColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columnMap.size())) {
        return kNoColumn;
    }
    const int mapped = m_columnMap[static_cast<std::size_t>(column)];
    const int count = static_cast<int>(m_entries.size());
    if (mapped <= 0) {
        return mapped;
    }
    if (mapped > count) {
        return kBeyondEntries;
    }
    if (mapped == count) {
        return kAddRemoveColumn;
    }
    return mapped;
}
