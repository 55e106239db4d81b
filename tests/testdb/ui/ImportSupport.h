#pragma once
// What the import, properties and lookup-editor tests share: small test files made by the
// fixture writer, a tests database in the harness's program folder, and an answerer for the
// modal dialogs that a command opens.

#include "data/CTLX.h"
#include "support/app/DocumentHarness.h"
#include "support/FakeUiServices.h"
#include "testdb/IDBFileTLX.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;

namespace importtest {

struct STestTexts {
    std::string vehicle = "Kart";
    std::string driver = "Ann";
    std::string track = "Monza";
    std::string championship = "Cup";
    std::string testName = "Morning";
    std::string notes = "dry";
    std::string secondNotes;
    std::uint32_t testTypeCode = 1;
    bool championshipNeverWritten = false;
    // dd-mm-yy hh:mm:ss; years from 90 on are of the 1900s.
    std::string dateText = "14-06-25 10:32:05";
};

// A version-600 test of two channels and three laps whose best lap is lap 7 of run 2 (9 s),
// written to path (folders made).
void WriteTestFile(const std::string& path, const STestTexts& texts = {});

// The damage a test file of WriteTestFile may come with: cut to half its length, or garbage
// bytes over its second channel's record.
enum class FileDamage { CutInHalf = 0, GarbageInChannelBlock = 1 };
void DamageTestFile(const std::string& path, FileDamage damage);

// Answers each modal dialog that opens with the next action, in order; the action closes it.
class ModalAnswerer : public QObject {
public:
    using Action = std::function<void(QDialog& dialog)>;
    ModalAnswerer();
    void Add(Action action) { m_actions.push_back(std::move(action)); }
    [[nodiscard]] int Answered() const { return m_answered; }

private:
    void Poll();
    QTimer m_timer;
    std::deque<Action> m_actions;
    QDialog* m_current = nullptr;
    int m_answered = 0;
};

// Rows of a query on the harness's tests database, each column as text.
std::vector<std::vector<std::string>> Rows(const std::string& folder, const std::string& sql);

// The test at path opened again with the harness application's services; a failure to open is
// a test failure.
std::unique_ptr<CTLX> Reopen(testsupport::DocumentHarness& harness, const std::string& path);

// The texts of the messages the fake showed, in order.
std::vector<std::string> MessageTexts(const testsupport::FakeUiServices& ui);

} // namespace importtest
