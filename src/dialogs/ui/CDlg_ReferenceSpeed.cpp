/*
 * Lets the user pick a reference channel for each test, one test per tab. OnInitDialog builds
 * m_choices parallel to m_tests, so the tab index, the choice index and the test index are one
 * number. A tab change refills the list from that test's choice, and a row change writes a usable
 * channel back into it. The tests themselves are written only in OnOK; until then the choices are
 * the working copy.
 */
#include "dialogs/ui/CDlg_ReferenceSpeed.h"

#include "app/docui/TestTabStrips.h"
#include "data/CTLX.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/UiServices.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSpeedWidthUnits = 260;
constexpr int kSpeedHeightUnits = 180;

} // namespace

// m_warning is looked up once here because it serves twice: as an argument for the candidate lists
// and as the message shown for an unusable row.
CDlg_ReferenceSpeed::CDlg_ReferenceSpeed(std::vector<CTLX*> tests, TabFiller fillTabs,
                                         QWidget* parent)
    : CDialog(kDialogId, parent), m_tests(std::move(tests)), m_fillTabs(std::move(fillTabs)),
      m_warning(lang::Text("Attention: this measure data cannot be used for reference speed and "
                           "cannot be selected. Please, verify the channel performance",
                           kTable, "MSG_INVALID_REF_SPEED_TO_SELECT")) {
    SetLanguageTable(kTable);
    SetResourceSize(kSpeedWidthUnits, kSpeedHeightUnits);
    setWindowTitle(QStringLiteral("Reference speed"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = WithId(new CTabCtrl(this), kTabs);
    layout->addWidget(m_tabs);
    m_list = WithId(new QListWidget(this), kChannelList);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = WithId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { OnChannelSelected(row); });
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        const NMHDR* header = message.Payload<NMHDR>();
        if (header != nullptr && header->hwndFrom == m_tabs && header->code == TCN_SELCHANGE) {
            ShowTestOfSelectedTab();
        }
        return LRESULT(0);
    });
}

CDlg_ReferenceSpeed::~CDlg_ReferenceSpeed() {
    // The handler's lambda captures this, so it must not stay registered once the dialog is gone.
    RemoveMessageHandler(this, WM_NOTIFY);
}

bool CDlg_ReferenceSpeed::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    if (m_fillTabs) {
        CTabCtrlStrip strip(*m_tabs);
        m_fillTabs(strip);
    }
    (void)m_tabs->SetCurSel(m_tabs->GetItemCount() - 1);
    // The control is a strip of tabs over the list, as high as its rows of tabs at the dialog's
    // width (a control without a size of its own got no height in the layout).
    CRect strip(0, 0, std::max(width(), m_tabs->width()), 0);
    m_tabs->AdjustRect(true, &strip);
    m_tabs->setFixedHeight(strip.Height());
    m_choices.clear();
    for (CTLX* test : m_tests) {
        SProva choice;
        choice.candidates = dialogs::ReferenceSpeedCandidates(*test, m_warning);
        choice.reference = test->GetSpeedReferenceChannel();
        m_choices.push_back(std::move(choice));
    }
    // The list can be filled only now: while m_choices is empty, TestIndexOfSelectedTab gives -1
    // for each tab.
    ShowTestOfSelectedTab();
    return true;
}

// -1 stands for no selected tab and for a tab without a choice, such as tab 3 when there are 3
// choices (0 to 2).
int CDlg_ReferenceSpeed::TestIndexOfSelectedTab() const {
    const int tab = m_tabs->GetCurSel();
    return tab >= 0 && tab < static_cast<int>(m_choices.size()) ? tab : -1;
}

void CDlg_ReferenceSpeed::ShowTestOfSelectedTab() {
    const int index = TestIndexOfSelectedTab();
    // clear and setCurrentRow can emit currentRowChanged; without the blocker OnChannelSelected
    // would take the refill for a user's pick and could warn about a row nobody clicked.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    if (index < 0) {
        return;
    }
    SProva& choice = m_choices[static_cast<std::size_t>(index)];
    choice.row = -1;
    for (std::size_t i = 0; i < choice.candidates.size(); ++i) {
        m_list->addItem(QString::fromStdString(choice.candidates[i].text));
        // With reference 7 and candidates on channels 3, 7 and 9, row becomes 1; without a match
        // it stays -1 and the list has no current row.
        if (choice.candidates[i].channel == choice.reference) {
            choice.row = static_cast<int>(i);
        }
    }
    m_list->setCurrentRow(choice.row);
}

void CDlg_ReferenceSpeed::OnChannelSelected(int row) {
    const int index = TestIndexOfSelectedTab();
    if (index < 0) {
        return;
    }
    SProva& choice = m_choices[static_cast<std::size_t>(index)];
    if (row < 0 || row >= static_cast<int>(choice.candidates.size())) {
        return;
    }
    const SCanale& candidate = choice.candidates[static_cast<std::size_t>(row)];
    if (candidate.usable) {
        choice.reference = candidate.channel;
        choice.row = row;
        return;
    }
    (void)platform::UiServices().ShowMessage(this, m_warning, {}, platform::MessageIcon::Warning,
                                             platform::MessageButtons::Ok);
    // Puts the highlight back on the row kept in choice.row, silently: an unblocked signal would
    // re-enter this method and, if that row is itself unusable, show the warning again.
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentRow(choice.row);
}

void CDlg_ReferenceSpeed::OnOK() {
    // Tests whose tab was never opened are set too, to the channel read from them in OnInitDialog.
    // If that method never ran, m_choices is empty and no test is touched.
    for (std::size_t i = 0; i < m_tests.size() && i < m_choices.size(); ++i) {
        // A test that cannot build its distances from the choice keeps its old channel.
        (void)m_tests[i]->SetSpeedReferenceChannel(m_choices[i].reference);
    }
    CDialog::OnOK();
}
