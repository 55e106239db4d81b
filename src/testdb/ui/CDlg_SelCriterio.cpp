#include "testdb/ui/CDlg_SelCriterio.h"

#include "app/core/CommandIds.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/UiServices.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kUnlockAllButton = 1250;
constexpr int kLabel = 1513;
constexpr int kTreeId = 1255;
constexpr int kDatabaseBitmap = 147;

struct SLine {
    int32_t code;
    std::string text;
};

template <typename Row>
void WalkLookup(IRSDbLookup<Row>* table, const char* sort, std::vector<SLine>& lines) {
    if (table == nullptr) {
        return;
    }
    Row row;
    for (int r = table->Query(&row, static_cast<int>(XRSRequest::First), nullptr, sort);
         r == ToInt(XRSResult::Done);
         r = table->Query(&row, static_cast<int>(XRSRequest::Next), nullptr, sort)) {
        lines.push_back({row.code, row.name});
    }
}

std::vector<SLine> ReadLines(IDBFileTLX* db, testdb::CriterionKind kind) {
    std::vector<SLine> lines;
    if (db == nullptr) {
        return lines;
    }
    switch (kind) {
    case testdb::CriterionKind::TestType: {
        IRSDbTipoProve* types = db->GetRSDbTipoProve();
        STestTypeRow row;
        for (int r = types != nullptr ? types->Query(&row, static_cast<int>(XRSRequest::First))
                                      : ToInt(XRSResult::NoRow);
             r == ToInt(XRSResult::Done);
             r = types->Query(&row, static_cast<int>(XRSRequest::Next))) {
            std::string text;
            std::string table;
            std::string key;
            db->GetTestTypeText(row.code, text, table, key);
            lines.push_back({row.code, _LANG_String_Get(1, nullptr, text.c_str(), table.c_str(),
                                                        key.c_str(), 10)});
        }
        break;
    }
    case testdb::CriterionKind::Vehicle:
        WalkLookup(db->GetRSDbVeicoli(), "NOME_VEICOLO", lines);
        break;
    case testdb::CriterionKind::Driver:
        WalkLookup(db->GetRSDbPiloti(), "NOME_PILOTA", lines);
        break;
    case testdb::CriterionKind::Championship:
        WalkLookup(db->GetRSDbCampionati(), "NOME_CAMPIONATO", lines);
        break;
    case testdb::CriterionKind::Track:
        WalkLookup(db->GetRSDbPiste(), "NOME_PISTA", lines);
        break;
    }
    return lines;
}

} // namespace

CDlg_SelCriterio::CDlg_SelCriterio(testdb::CriterionKind kind, int count, const int32_t* codes,
                                   IDBFileTLX* database, QWidget* parent)
    : CDialog(kDialogId, parent), m_kind(kind), m_database(database) {
    if (codes != nullptr && count > 0) {
        m_codes.assign(codes, codes + count);
    }
    SetLanguageTable(kTable);
    auto* layout = new QVBoxLayout(this);
    m_tree = WithId(new CTreeCtrl(this), kTreeId);
    m_tree->setMinimumSize(220, 240);
    layout->addWidget(m_tree);
    layout->addWidget(
        WithId(new QLabel(QStringLiteral("Click to select / unselect"), this), kLabel));
    auto* unlockAll = WithId(new QPushButton(QStringLiteral("Unlock all"), this), kUnlockAllButton);
    layout->addWidget(unlockAll);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = WithId(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), IDOK);
    auto* cancel = WithId(
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), IDCANCEL);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(unlockAll, &QPushButton::clicked, this, [this] { UntickAll(); });
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        if (const NMHDR* header = message.Payload<NMHDR>()) {
            if (header->code == NM_CLICK) {
                OnTreeClick();
            } else if (header->code == NM_RCLICK) {
                OnTreeRightClick();
            }
        }
        return LRESULT{0};
    });
}

CDlg_SelCriterio::~CDlg_SelCriterio() = default;

int CDlg_SelCriterio::BaseImage() const {
    return testdb::CriterionInfo(m_kind).treeImage;
}

bool CDlg_SelCriterio::IsTicked(int item) const {
    return m_tree->GetItemImage(item) == BaseImage() + 1;
}

bool CDlg_SelCriterio::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    m_images.Create(kDatabaseBitmap, 16, 0, RGB(255, 255, 255));
    m_tree->SetImageList(&m_images);
    const testdb::SCriterionInfo& info = testdb::CriterionInfo(m_kind);
    setWindowTitle(
        QString::fromStdString(_LANG_String_Get(1, nullptr, std::string(info.defaultTitle).c_str(),
                                                kTable, std::string(info.titleKey).c_str(), 10)));
    FillTree();
    return result;
}

void CDlg_SelCriterio::FillTree() {
    m_tree->DeleteAllItems();
    for (const SLine& line : ReadLines(m_database, m_kind)) {
        const bool ticked = std::find(m_codes.begin(), m_codes.end(), line.code) != m_codes.end();
        m_tree->InsertItem(QString::fromStdString(line.text), BaseImage() + (ticked ? 1 : 0),
                           line.code);
    }
}

void CDlg_SelCriterio::ChangeTick(int32_t code, int step) {
    if (code < 0) {
        return;
    }
    for (HTREEITEM item = m_tree->GetRootItem(); item != TVI_NONE;
         item = m_tree->GetNextSiblingItem(item)) {
        if (m_tree->GetItemData(item) == code) {
            m_tree->SetItemImage(item, m_tree->GetItemImage(item) + step);
        }
    }
}

void CDlg_SelCriterio::OnTreeClick() {
    const HTREEITEM item = m_tree->HitTest(m_tree->GetLastClickPoint());
    if (item == TVI_NONE) {
        return;
    }
    m_lastCode = static_cast<int32_t>(m_tree->GetItemData(item));
    m_lastText = m_tree->GetItemText(item).toStdString();
    ChangeTick(m_lastCode, IsTicked(item) ? -1 : 1);
}

void CDlg_SelCriterio::OnTreeRightClick() {
    const CPoint point = m_tree->GetLastClickPoint();
    const HTREEITEM item = m_tree->HitTest(point);
    if (item == TVI_NONE) {
        return;
    }
    m_lastCode = static_cast<int32_t>(m_tree->GetItemData(item));
    m_lastText = m_tree->GetItemText(item).toStdString();
    const bool ticked = IsTicked(item);
    CPopupMenu menu({{cmd::kTestMenuLock, "Lock"}, {cmd::kTestMenuUnlock, "Unlock"}});
    (void)menu.RemoveMenu(ticked ? cmd::kTestMenuLock : cmd::kTestMenuUnlock);
    (void)__LANG_FillMenuI(1, menu.GetMenu(), "IDR_DX_TEST_DATABASE", 10);
    const QPoint global = m_tree->mapToGlobal(QPoint(point.x, point.y));
    const int chosen = menu.TrackPopupMenu(CPoint(global.x(), global.y()), this);
    if (chosen == cmd::kTestMenuLock || chosen == cmd::kTestMenuUnlock) {
        // The line may have changed meanwhile: only an actual change of its state counts.
        if ((chosen == cmd::kTestMenuLock) != IsTicked(item)) {
            ChangeTick(m_lastCode, chosen == cmd::kTestMenuLock ? 1 : -1);
        }
    }
}

void CDlg_SelCriterio::UntickAll() {
    m_codes.clear();
    FillTree();
}

void CDlg_SelCriterio::OnOK() {
    const int count = m_tree->GetCount();
    int ticked = 0;
    for (int i = 0; i < count; ++i) {
        ticked += IsTicked(i) ? 1 : 0;
    }
    if (count == 0 || ticked == count) {
        const std::string question = _LANG_String_Get(
            1, nullptr, "Selection performed is the same as 'No selection', modify it ?", kTable,
            "MSG_MODIFYSELECTION", 10);
        if (platform::UiServices().ShowMessage(
                this, question, std::string(), platform::MessageIcon::Question,
                platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes) {
            return;
        }
        UntickAll();
    }
    std::vector<int32_t> chosen;
    for (int i = 0; i < m_tree->GetCount(); ++i) {
        if (IsTicked(i)) {
            chosen.push_back(static_cast<int32_t>(m_tree->GetItemData(i)));
        }
    }
    m_filter = testdb::BuildCodeAlternatives(testdb::CriterionInfo(m_kind).codeColumn, chosen);
    m_codes = std::move(chosen);
    CDialog::OnOK();
}

void CDlg_SelCriterio::OnCancel() {
    m_codes.clear();
    CDialog::OnCancel();
}
