#pragma once
// The small test every export test writes: "Speed" at a constant 36 km/h as speed reference
// (exactly 1 m every 100 ms) and "Ramp", a temperature whose value is the time in ms divided
// by 10, both at 100 Hz; laps of 1000, 250 and 0 ms. Made with the test-file writer and opened
// from a folder of its own, with the raw values as samples.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "dialogs/SExportRequest.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"
#include "support/TlxFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace exporttest {

// Channel 0 "Speed" (km/h), channel 1 "Ramp" (°C); laps 1, 2 and 3 of run 1.
[[nodiscard]] testsupport::TlxFixture ExportFixture();
// The same channels over one lap of 60 s: exported every millisecond, well over a megabyte.
[[nodiscard]] testsupport::TlxFixture LongFixture();

// A fixture written as <folder>/<name> and opened, over metric or imperial unit preferences.
class COpenedTest {
public:
    explicit COpenedTest(const testsupport::TlxFixture& fixture, bool imperial = false,
                         const std::string& name = "Run3.tlx");

    [[nodiscard]] CTLX& Test() { return *m_test; }
    [[nodiscard]] const std::string& Folder() const { return m_folder.Path(); }
    [[nodiscard]] std::string File(const std::string& name) const { return m_folder.File(name); }
    [[nodiscard]] CUnitPreferences& Preferences() { return m_prefs; }
    // The whole test, every channel and lap, time only, every 100 ms at 10 Hz, into name.
    [[nodiscard]] dialogs::SExportRequest Request(const std::string& name,
                                                  dialogs::ExportFormat format);

private:
    testsupport::TempProgramFolder m_programFolder;
    testsupport::TempDir m_folder;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    std::unique_ptr<CTLX> m_test;
};

// The names of the files in folder, sorted.
[[nodiscard]] std::vector<std::string> FilesIn(const std::string& folder);
// The file's lines split at CR LF (a last line without its CR LF included).
[[nodiscard]] std::vector<std::string> SplitCrLf(const std::string& bytes);
// The file's lines against the expected ones, one by one.
void ExpectLines(const std::vector<std::string>& expected, const std::string& bytes);

} // namespace exporttest
