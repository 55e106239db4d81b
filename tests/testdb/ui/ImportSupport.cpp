/*
 * Builds small test files on disk, damages them on request, answers modal dialogs while a command
 * is blocked in one, and reads results back from the database or the file. A test normally writes
 * a file, queues its dialog actions before running the command, and then compares rows, messages
 * or the reopened test. The answerer works from a timer, so it needs a running event loop, which a
 * modal dialog provides. Its queue and current dialog are shared between the timer's poll and the
 * queued call that runs the action.
 */
#include "ImportSupport.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcRecordset.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace importtest {

namespace {

testsupport::FixtureChannel Channel(const std::string& name, std::int16_t code) {
    testsupport::FixtureChannel c;
    c.name = name;
    c.unit = std::string(1, 'u'); // g++ 12 warns wrongly of an overlap for the literal
    c.sensorCode = code;
    c.category = 4;
    c.rateCode = 2; // 10 Hz
    for (int k = 0; k < 300; ++k) {
        // The samples are a sawtooth from 1000 to 1399 in steps of 7: k = 57 gives 1399, and k =
        // 58 wraps to 1006. At 10 Hz the 300 samples last 30 s, the sum of the three laps that
        // WriteTestFile adds.
        c.raw.push_back(static_cast<std::uint16_t>(1000 + (k * 7) % 400));
    }
    return c;
}

} // namespace

void DamageTestFile(const std::string& path, FileDamage damage) {
    std::string bytes = testsupport::ReadBytes(path);
    if (damage == FileDamage::CutInHalf) {
        bytes.resize(bytes.size() / 2);
    } else {
        // Over the channel's name and the fields after it.
        const std::size_t at = bytes.find("WheelSpd");
        // A failed assertion returns from this function only: the file then stays unchanged and
        // the calling test goes on.
        ASSERT_NE(at, std::string::npos);
        // The end is capped at the file's size, so a name near the end of the file is overwritten
        // without growing it. The pattern depends on the offset alone, so the same file gets the
        // same damage on each run.
        for (std::size_t i = at; i < std::min(bytes.size(), at + 64); ++i) {
            bytes[i] = static_cast<char>(0xC3 ^ (i * 37));
        }
    }
    testsupport::WriteBytes(path, bytes);
}

void WriteTestFile(const std::string& path, const STestTexts& texts) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = std::filesystem::path(path).filename().string();
    f.header.dateText = texts.dateText;
    f.header.speedReference = 1;
    f.info.vehicle = texts.vehicle;
    f.info.driver = texts.driver;
    f.info.track = texts.track;
    f.info.testName = texts.testName;
    f.info.notes = texts.notes;
    f.info.championship = texts.championship;
    f.info.secondText = "old second text";
    f.info.secondNotes = texts.secondNotes;
    f.info.testTypeCode = texts.testTypeCode;
    if (texts.championshipNeverWritten) {
        // These patches replace bytes 0 to 39 and 296 to 595 of the block with 0xCC and leave 40
        // to 295 as the fixture writes them. The championship text set above is still passed to
        // the fixture.
        for (std::size_t i = 0; i < 40; ++i) {
            f.info.patchSecond.emplace_back(i, 0xCC);
        }
        for (std::size_t i = 296; i < 596; ++i) {
            f.info.patchSecond.emplace_back(i, 0xCC);
        }
    }
    f.channels = {Channel("RPM", 0), Channel("WheelSpd", 1)};
    // Run 2 starts at lap number 7, so a lap's number differs from its position in the file: lap 7
    // is the second entry. It is also the shortest, 9000 against 11000 and 10000.
    const struct {
        std::int16_t run;
        std::int16_t number;
        std::uint32_t duration;
    } laps[] = {{1, 1, 11000}, {2, 7, 9000}, {2, 8, 10000}};
    for (const auto& l : laps) {
        testsupport::FixtureLap lap;
        lap.run = l.run;
        lap.number = l.number;
        lap.duration = l.duration;
        f.laps.push_back(lap);
    }
    for (std::uint16_t run : {1, 2}) {
        testsupport::FixtureRun r;
        r.number = run;
        r.createdS = 1750000000;
        f.runs.push_back(r);
    }
    // Comes after the channels, laps and runs are in place, because the derived fields are
    // computed from the fixture as it stands.
    testsupport::FillDerivedFields(f);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::SaveTlx(testsupport::WriteTlx(f), path);
}

ModalAnswerer::ModalAnswerer() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer.start();
}

void ModalAnswerer::Poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A dialog already being answered must not use up a second action on the next tick. With no
    // action left the dialog is not touched, so a test needs one action for each dialog it
    // expects.
    if (dialog == nullptr || dialog == m_current || m_actions.empty()) {
        return;
    }
    m_current = dialog;
    auto action = std::make_shared<Action>(std::move(m_actions.front()));
    m_actions.pop_front();
    // Counted when the action is taken from the queue, before it runs.
    ++m_answered;
    // Run outside the timer's event, so that a dialog the action opens is answered too.
    QMetaObject::invokeMethod(
        this,
        [this, action, dialog] {
            (*action)(*dialog);
            // If the action opened a second dialog, a nested poll has replaced m_current, and this
            // test keeps the outer call from clearing an entry that is not its own. An action that
            // leaves its dialog open makes it eligible for the next action.
            if (m_current == dialog) {
                m_current = nullptr; // closed by now: the next dialog may reuse its address
            }
        },
        Qt::QueuedConnection);
}

std::vector<std::vector<std::string>> Rows(const std::string& folder, const std::string& sql) {
    namespace odbc = platform::odbc;
    odbc::OdbcConnection connection;
    odbc::OdbcError error;
    std::string connect = "DRIVER={SQLite3};DATABASE=";
    // NoCreat=1 makes the SQLite driver refuse a missing file, so a wrong folder ends in the
    // exception below and not in a new, empty database.
    connect.append(folder).append("/TlxTest_DB_20000.mdb;NoCreat=1");
    if (!connection.Open(connect, odbc::OpenMode::ReadWrite, &error)) {
        throw std::runtime_error(error.message);
    }
    odbc::OdbcRecordset rs;
    if (!rs.Open(connection, sql, {}, &error)) {
        throw std::runtime_error(error.message);
    }
    std::vector<std::vector<std::string>> rows;
    // A query without rows is at its end at once and gives an empty vector; failures throw, so the
    // two cannot be confused.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::vector<std::string> row;
        for (int c = 0; c < rs.ColumnCount(); ++c) {
            row.push_back(odbc::AsText(rs.Value(c), 1 << 20));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::unique_ptr<CTLX> Reopen(testsupport::DocumentHarness& harness, const std::string& path) {
    auto test =
        std::make_unique<CTLX>(harness.app.GetVehicleTypeSetting(), harness.app.GetProfile(),
                               harness.app.GetUnitsManager(), harness.app.GetMathEngine(), -1);
    int error = 0;
    // EXPECT is used because ASSERT cannot return from a function with a result. The caller
    // therefore gets a non-null object even when opening failed.
    EXPECT_EQ(test->Open(path, 1, 1, 0, error, nullptr, -1), 1) << path << " error " << error;
    return test;
}

std::vector<std::string> MessageTexts(const testsupport::FakeUiServices& ui) {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages) {
        texts.push_back(m.text);
    }
    return texts;
}

} // namespace importtest
