/*
 * Writes recording files with blank channels, opens them as CTLX objects and then replaces
 * samples, whole-test figures and distances in memory, so a report's numbers can be worked out by
 * hand. AddTest keeps each opened test in tests, and AddMeasure adds measures to the window that
 * the constructor opens in the profile. The tests are given a pointer to that profile, so it must
 * outlive them.
 */
#include "ChanRepFixture.h"

#include "data/CTLX.h"
#include "data/CTLXTrattoList.h"
#include "profile/CMisura.h"
#include "profile/IFinestra.h"
#include "support/TlxFixture.h"

#include <algorithm>
#include <stdexcept>

namespace chanreptest {

namespace {
constexpr std::uint32_t kLapMs = 60000;
constexpr std::size_t kLapSamples = 6000; // 100 Hz
} // namespace

ReportFixture::ReportFixture() {
    window = profile.OpenWindow(10);
}

ReportFixture::~ReportFixture() {
    // Released here while profile and folder still exist; tests is also declared after both, which
    // gives the same order.
    tests.clear();
}

CTLX* ReportFixture::AddTest(const std::string& name, const std::vector<bool>& enabled,
                             bool segments) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = name + ".tlx";
    f.header.dateText = "12-05-2024 10:30:00";
    f.info.testName = name;
    std::int16_t number = 1;
    for (bool on : enabled) {
        testsupport::FixtureLap l;
        l.run = 1;
        l.number = number++;
        l.duration = kLapMs;
        l.enabled = on ? 1 : 0;
        l.splits[0] = 20000;
        l.splits[1] = 40000;
        f.laps.push_back(l);
    }
    const std::size_t samples = kLapSamples * enabled.size();
    for (const char* channelName : {"RPM", "Temp"}) {
        testsupport::FixtureChannel c;
        c.name = channelName;
        c.sensorCode = 1;
        c.function = 5;
        c.rateCode = 5;
        c.raw.assign(samples, 0);
        f.channels.push_back(std::move(c));
    }
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    // The count keeps files of one name apart and is also the slot number; a caller that takes a
    // test out of tests, as ChannelReportView::Load does, gets the same count again.
    const std::string path = folder.Path() + "/" + name + std::to_string(tests.size()) + ".tlx";
    testsupport::SaveTlx(testsupport::WriteTlx(f), path);
    auto test =
        std::make_unique<CTLX>(nullptr, &profile, nullptr, nullptr, static_cast<int>(tests.size()));
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, nullptr) == 0) {
        throw std::runtime_error("the test did not open: " + std::to_string(error));
    }
    // Exact samples over the opened channels, and their whole-test figures.
    for (int n = 0; n < 2; ++n) {
        std::span<float> s = test->GetChannelSamples(n);
        if (s.size() < samples) {
            throw std::runtime_error("the channel has too few samples");
        }
        double sum = 0.0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Samples past the last lap stay with that lap: with two laps, i = 12000 gives 2, cut
            // to k = 1 and j = 6000, so RPM is 5000 + 100 + 3000 = 8100. The cut needs at least
            // one flag in enabled.
            const std::size_t k = std::min(i / kLapSamples, enabled.size() - 1);
            const std::size_t j = i - k * kLapSamples;
            s[i] = n == 0 ? 5000.0F + 100.0F * static_cast<float>(k) + 0.5F * static_cast<float>(j)
                          : 70.0F + static_cast<float>(k);
            sum += s[i];
        }
        TlxChannelTiming& t = test->GetTimingTable()[static_cast<std::size_t>(n)];
        t.minimum = *std::min_element(s.begin(), s.end());
        t.maximum = *std::max_element(s.begin(), s.end());
        t.average = static_cast<float>(sum / static_cast<double>(s.size()));
    }
    // 20 m/s: 2 m every 100 ms.
    std::vector<float>& distances = test->EditDistanceTable();
    // One entry per ten samples plus the end point: two laps give 1201 entries, the last 2400 m.
    distances.resize(samples / 10 + 1);
    for (std::size_t i = 0; i < distances.size(); ++i) {
        distances[i] = 2.0F * static_cast<float>(i);
    }
    test->RebuildLapDistances(true);
    test->RebuildLapList();
    if (segments && test->GetSegmentList() != nullptr) {
        for (std::size_t k = 0; k < enabled.size(); ++k) {
            if (enabled[k]) {
                (void)test->GetSegmentList()->Add(static_cast<std::uint32_t>(k) * kLapMs, kLapMs,
                                                  0.5F, 0.0F, 1.0F, true);
            }
        }
    }
    // The returned pointer stays good when the vector grows, because only the unique_ptr moves.
    tests.push_back(std::move(test));
    return tests.back().get();
}

IMisura* ReportFixture::AddMeasure(const std::string& name) {
    profile.AddMeasure(name, {0, 0}, 0.0F, 10000.0F, 0, false, 0.0F, false, 0.0F, "", false);
    IMisura* m = profile.FindMeasure(name);
    (void)static_cast<CMisura*>(m)->SetOrder(window, m_measures++);
    return m;
}

} // namespace chanreptest
