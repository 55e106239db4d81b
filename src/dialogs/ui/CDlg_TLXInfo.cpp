/*
 * Shows one test as a flat list of text lines in a tree, with an OK button. The constructor builds
 * the controls; OnInitDialog completes the title and fills the tree with the lines that
 * BuildTestInfoLines makes from the test, the language and the length unit.
 */
#include "dialogs/ui/CDlg_TLXInfo.h"

#include "data/CTLX.h"
#include "dialogs/TestInfoLines.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CTreeCtrl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kInfoWidthUnits = 300;
constexpr int kInfoHeightUnits = 220;
constexpr int kImageWidth = 16;

} // namespace

CDlg_TLXInfo::CDlg_TLXInfo(const CTLX& test, std::string lengthUnit, QWidget* parent)
    : CDialog(kDialogId, parent), m_test(test), m_lengthUnit(std::move(lengthUnit)) {
    SetLanguageTable(kTable);
    SetResourceSize(kInfoWidthUnits, kInfoHeightUnits);
    setWindowTitle(QString::fromStdString(lang::Text("Test information", kTable, "CAPTION")));
    auto* layout = new QVBoxLayout(this);
    m_tree = WithId(new CTreeCtrl(this), kTree);
    layout->addWidget(m_tree, 1);
    auto* ok = WithId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    layout->addWidget(ok, 0, Qt::AlignRight);
}

CDlg_TLXInfo::~CDlg_TLXInfo() = default;

bool CDlg_TLXInfo::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    // If the image list cannot be created, the tree is left without images and the lines are still
    // inserted.
    if (m_images.Create(kImagesBitmap, kImageWidth, 1, RGB(255, 255, 255))) {
        (void)m_tree->SetImageList(&m_images);
    }
    // Appends to the caption set in the constructor, giving "Test information: " and the test's
    // name; a second run would append the name again.
    setWindowTitle(windowTitle() + QStringLiteral(": ") +
                   QString::fromStdString(m_test.GetFolderNameAndTestName()));
    dialogs::STestInfoTexts texts;
    texts.lookup = [](std::string_view text, std::string_view table, std::string_view key) {
        return lang::Text(text, table, key);
    };
    texts.languageId = __LANGUAGE_ID_Get();
    texts.lengthUnit = m_lengthUnit;
    for (const std::string& line : dialogs::BuildTestInfoLines(m_test, texts)) {
        (void)m_tree->InsertItem(QString::fromStdString(line), 0, 0);
    }
    return true;
}
