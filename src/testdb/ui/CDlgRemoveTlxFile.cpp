/*
 * Builds the confirmation dialog and carries its tick box from one use to the next. OnInitDialog
 * loads the stored flag into the box, and OnOK takes the box back into the flag and stores it.
 * Cancel stores nothing and leaves the flag as loaded, so IsAlsoFromDisk means something only
 * after OK.
 */
#include "testdb/ui/CDlgRemoveTlxFile.h"

#include "base/CVEKGestioneUtility.h"
#include "base/XFileIni_RQB.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr const char* kIniFileName = "QZ2Analysis.ini";

// Reading and writing both come through here, so they use the same file and section.
XFileIni_RQB IniOf(const std::string& path) {
    XFileIni_RQB ini;
    ini.SetFullPath(path);
    ini.SetSection(CDlgRemoveTlxFile::kIniSection);
    return ini;
}

} // namespace

CDlgRemoveTlxFile::CDlgRemoveTlxFile(QWidget* parent, std::string iniPath)
    : CDialog(kDialogId, parent), m_iniPath(std::move(iniPath)) {
    if (m_iniPath.empty()) {
        m_iniPath = CVEKGestioneUtility::MakeExeFolderPath(kIniFileName);
    }
    SetLanguageTable(kTable);
    setWindowTitle(QStringLiteral("Remove tlx files from db"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WithId(
        new QLabel(QStringLiteral("Tests will be removed from database. \nPress OK to  Continue."),
                   this),
        kPromptText));
    m_box =
        WithId(new QCheckBox(QStringLiteral("Remove also from hard disk"), this), kAlsoFromDiskBox);
    layout->addWidget(m_box);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = WithId(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), IDOK);
    ok->setDefault(true);
    WithId(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), IDCANCEL);
    // The button box's signals lead to the virtual handlers, so OK passes through the override
    // that stores the answer.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}

CDlgRemoveTlxFile::~CDlgRemoveTlxFile() = default;

bool CDlgRemoveTlxFile::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    int stored = 0;
    // A failed read counts as 0, so the files stay on the disk unless the user ticks the box.
    if (!IniOf(m_iniPath).ReadInt(kIniKey, stored)) {
        stored = 0;
    }
    // Any stored number but 0 becomes 1, because IsAlsoFromDisk tests for exactly 1: a stored 5
    // ticks the box.
    m_alsoFromDisk = stored != 0 ? 1 : 0;
    m_box->setChecked(m_alsoFromDisk == 1);
    return true;
}

void CDlgRemoveTlxFile::OnOK() {
    m_alsoFromDisk = m_box->isChecked() ? 1 : 0;
    if (!IniOf(m_iniPath).WriteInt(kIniKey, m_alsoFromDisk)) {
        // The answer still holds for this removal; only the next one will not remember it.
        std::fprintf(stderr, "qz2analysis: cannot remember the removal choice in %s\n",
                     m_iniPath.c_str());
    }
    CDialog::OnOK();
}
