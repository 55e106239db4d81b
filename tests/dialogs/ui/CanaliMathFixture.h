/*
 * Drives the math-channel editor against a real document and engine, so tests can check both what
 * the controls show and what ends up in tests and files. Each test starts with an empty set of
 * math channels, may load sessions and store channels in them, then opens the editor in one of its
 * modes. The static helpers take the dialog and a control id and act through Qt events or read
 * texts back. The harness owns the document, which is destroyed in TearDown, so a dialog has to be
 * gone by the end of the test body.
 */
#pragma once
// The math-channel editor's test fixture: a document harness with its engine, the UI services'
// fake, and the editor's controls reached by id and driven with real mouse and key events.

#include "dialogs/ui/CDlg_CanaliMath.h"

#include "app/CAnalyzerDoc.h"
#include "channels/CMatematica.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/RawFieldText.h"
#include "dialogs/MathChannelRules.h"
#include "support/FakeUiServices.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LoadTestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mathdialog {

using Mode = CDlg_CanaliMath::Mode;
using testsupport::FakeUiServices;

// Name and formula are copied without a length check, so each must fit its field in the record
// with the terminating zero. The other fields keep the record's defaults.
inline SCanaleMath Definition(const char* name, const char* formula) {
    SCanaleMath d;
    std::strcpy(d.m_name, name);
    std::strcpy(d.m_formula, formula);
    return d;
}

inline std::vector<std::string> Names(const std::vector<SCanaleMath>& list) {
    std::vector<std::string> names;
    for (const SCanaleMath& r : list) {
        names.push_back(dialogs::RecordName(r));
    }
    return names;
}

// A plain INI reading: section -> key -> value.
inline std::map<std::string, std::map<std::string, std::string>> ReadIni(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> ini;
    std::ifstream in(path);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // getline removes the line feed but leaves the carriage return of a Windows line end,
        // which would otherwise become part of the value or hide the closing bracket.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            // The line is split at the first equals sign, so a value may contain more of them.
            // Spaces are kept, a repeated key keeps its last value, and lines without the sign are
            // skipped. A file that cannot be opened gives an empty map.
            ini[section][line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return ini;
}

class MathDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The document is made before the engine is fetched from the application.
        doc = &h.MakeDocument();
        math = h.app.GetMathEngine();
        // No channel of the working set is inserted into the tests these load.
        math->SetMathChannels({});
        // The emptied set is written to its file too, so reading that file again does not bring
        // channels back.
        ASSERT_TRUE(math->WriteMathChannelsFile());
    }
    // Leaves doc pointing to a destroyed object; the next test gets a fixture and a document of
    // its own.
    void TearDown() override { h.DestroyDocument(); }

    // A loaded test of the synthetic car session, saved in the program folder.
    CTLX* LoadSession(const std::string& file, std::uint32_t model = 0) {
        // Model 48 is written as a kart session and any other model as a car.
        const std::string path = testsupport::WriteSessionTest(
            h, file,
            model == 48 ? testsupport::SessionVehicle::Kart : testsupport::SessionVehicle::Car,
            model);
        EXPECT_EQ(doc->LoadTest(path, Notify::No), 1);
        // The test just loaded is taken to be the last in the document. The pointer is not owned
        // by the caller.
        return doc->GetTest(doc->GetTestCount() - 1);
    }
    // Gives the test stored math channels, registered and saved as a load leaves them.
    void StoreMathChannels(CTLX& test, const std::vector<SCanaleMath>& channels) {
        for (const SCanaleMath& c : channels) {
            ASSERT_TRUE(test.AppendMathChannel(c, false, 0));
            // The new channel was appended at the end, so its index is the count less one.
            // Registering inside the loop is needed, as the next append moves that end on.
            doc->RegisterMeasure(test, test.GetChannelCount() - 1);
        }
        ASSERT_EQ(doc->SaveTestAndUpdateDatabase(&test), 1);
    }
    // The caller owns the dialog. Unlike the other dialogs' fixtures, this does not wait for the
    // window to be exposed.
    std::unique_ptr<CDlg_CanaliMath> Open(Mode mode) {
        auto dialog = std::make_unique<CDlg_CanaliMath>(mode, *doc, nullptr);
        dialog->show();
        return dialog;
    }

    // A missing control or one of another type records a failure but still returns null, so a
    // caller that uses the result at once would crash.
    template <typename W> static W* Item(const CDlg_CanaliMath& d, int id) {
        auto* w = qobject_cast<W*>(d.GetDlgItem(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    static void Click(const CDlg_CanaliMath& d, int id) {
        QTest::mouseClick(d.GetDlgItem(id), Qt::LeftButton);
    }
    // The event is sent straight to the widget and handled before sendEvent returns. The editor
    // reacts as if the field were left, without the focus really moving to another control.
    static void Leave(QWidget* w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
    // Types into a field (replacing its text) and leaves it.
    static void Enter(const CDlg_CanaliMath& d, int id, const QString& text) {
        // The two kinds of text field share no base class with selectAll, so each is handled by
        // itself. For any other widget nothing is typed and just the leaving is sent.
        QWidget* w = d.GetDlgItem(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->selectAll();
            QTest::keyClicks(plain, text);
        }
        Leave(w);
    }
    // The id must belong to one of the two kinds of text field: the second cast is used without a
    // check.
    static QString TextOf(const CDlg_CanaliMath& d, int id) {
        QWidget* w = d.GetDlgItem(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            return edit->text();
        }
        return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
    }
    static void SelectRows(const CDlg_CanaliMath& d, const std::vector<int>& rows) {
        auto* list = Item<QListWidget>(d, CDlg_CanaliMath::kChannelList);
        // Earlier selections are dropped first, so the rows given are the whole selection.
        list->clearSelection();
        for (const int r : rows) {
            list->item(r)->setSelected(true);
        }
    }
    static void ClickTab(const CDlg_CanaliMath& d, int tab) {
        CXTabCtrl* strip = d.GetTabStrip();
        CRect r;
        ASSERT_TRUE(strip->GetItemRect(tab, &r));
        QTest::mouseClick(strip, Qt::LeftButton, {},
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    static std::vector<std::string> ListTexts(const CDlg_CanaliMath& d, int id) {
        std::vector<std::string> texts;
        auto* list = Item<QListWidget>(d, id);
        for (int r = 0; r < list->count(); ++r) {
            texts.push_back(list->item(r)->text().toStdString());
        }
        return texts;
    }
    // Double-clicks the item of a list that shows text, with the events a mouse sends: press,
    // release, double-click, release.
    static void DoubleClick(const CDlg_CanaliMath& d, int id, const QString& text) {
        auto* list = Item<QListWidget>(d, id);
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // An item outside the visible part has a rectangle beyond the viewport, where the clicks
        // would miss it.
        list->scrollToItem(found.front());
        const QPoint at = list->visualItemRect(found.front()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
    std::vector<std::string> IdentifierNames() const {
        std::vector<std::string> names;
        for (const auto& s : math->GetIdentifiers()) {
            names.push_back(data::RawFieldText(s.m_name, sizeof s.m_name));
        }
        return names;
    }
    // Replaces the engine's set in memory without writing the file, which SetUp does in addition.
    void SetGeneral(const std::vector<SCanaleMath>& list) { math->SetMathChannels(list); }

    testsupport::DocumentHarness h;
    FakeUiServices ui;
    // Both pointers are set in SetUp and belong to the harness above.
    CAnalyzerDoc* doc = nullptr;
    CMatematica* math = nullptr;
};

} // namespace mathdialog
