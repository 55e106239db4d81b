/*
 * Runs one dialog in four modes by showing, hiding or locking the same set of widgets. The
 * constructor builds the controls, fills the list, applies the mode and only then selects a row,
 * because ApplyMode needs the item count and the m_remembered row that FillList leaves behind.
 * Typing, row changes and the overwrite box all write to m_name, and ShowName copies it back to
 * the field with signals blocked, so that such a write is not taken for typing. Pressing OK reads
 * the field and the box once more before accepting.
 */
#include "profile/ui/CDlg_Profiles.h"

#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "profile/ILayout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace {

constexpr const char* kTable = "IDD_DIALOG_PROFILES";
constexpr std::string_view kAllowed =
    "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Takes the key first, while lang::Text wants the English text first and the key last. Both are
// string views here, so swapped arguments would still compile.
std::string Text(std::string_view key, std::string_view english) {
    return lang::Text(english, kTable, key);
}

} // namespace

CDlg_Profiles::CDlg_Profiles(Mode mode, std::vector<ILayout*> layouts, const std::string& name,
                             ILayout* excluded, ILayout* preselected, QWidget* parent)
    : QDialog(parent), m_name(name), m_mode(mode), m_preselected(preselected), m_excluded(excluded),
      m_layouts(std::move(layouts)), m_initialName(name) {
    BuildControls();
    FillTexts();
    // Counts the pointers as passed in, null and excluded ones too, so this can differ from the
    // number of rows in the list.
    m_overwriteBox->setEnabled(m_layouts.size() != 1);
    FillList();
    m_nameEdit->setMaxLength(kMaxNameLength);
    ApplyMode();
    {
        // Blocked because a row change would run OnSelchangeList, while an unchanged row of -1
        // would not; the direct call below runs it once in either case.
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(m_remembered);
    }
    OnSelchangeList();
    m_nameEdit->selectAll();
    m_nameEdit->setFocus();
}

void CDlg_Profiles::BuildControls() {
    setObjectName("253");
    setWindowTitle("Profiles");
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("2");
    m_nameLabel = new QLabel("Name", this);
    m_nameLabel->setObjectName("2084");
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("2007");
    m_overwriteBox = new QCheckBox("Overwrite an existing profile", this);
    m_overwriteBox->setObjectName("2120");
    m_listLabel = new QLabel("Profile list", this);
    m_listLabel->setObjectName("2085");
    m_list = new QListWidget(this);
    m_list->setObjectName("2121");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_nameEdit);
    layout->addWidget(m_overwriteBox);
    layout->addWidget(m_listLabel);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Cancel undoes nothing: the handlers have already changed m_name and m_chosen by then, so the
    // getters are meaningful only after OK.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_name = m_nameEdit->text().toStdString();
        m_overwrite = m_overwriteBox->isChecked() ? 1 : 0;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { OnChangeName(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelchangeList(); });
    // Uses clicked, which setChecked does not emit, so ticking the box in ApplyMode does not run
    // OnOverwrite and lock the name field.
    connect(m_overwriteBox, &QCheckBox::clicked, this, [this] { OnOverwrite(); });
}

void CDlg_Profiles::FillTexts() {
    (void)lang::FillDialogTexts(this, "253", kTable, 0);
    switch (m_mode) {
    case Mode::New:
        m_overwriteBox->setText(Q(Text(
            "MSG_OVERWRITE_EXISTING", "Overwrite existing profile instead of creating a new one")));
        m_nameLabel->setText(Q(Text("MSG_NAME_NEW_LAYOUT", "Enter a name for the new profile")));
        break;
    case Mode::Load:
        m_nameLabel->setText(
            Q(Text("MSG_LOAD_NEW_LAYOUT", "Choose the profile that will be loaded")));
        break;
    case Mode::Remove:
        m_nameLabel->setText(
            Q(Text("MSG_CHOOSE_TO_DEL", "Choose the profile that will be removed")));
        break;
    case Mode::Rename:
        m_nameLabel->setText(Q(Text("MSG_NWE_NAME", "Enter a new name for the profile")));
        break;
    }
}

void CDlg_Profiles::FillList() {
    const QSignalBlocker block(m_list);
    for (ILayout* l : m_layouts) {
        if (l == nullptr || l == m_excluded) {
            continue;
        }
        auto* item = new QListWidgetItem(Q(l->GetName()), m_list);
        // Stored as void* made from an ILayout*, so LayoutOfRow must cast back to exactly that
        // type. Skipped layouts make rows and m_layouts indexes differ; with A, an excluded B,
        // then C, row 1 is C.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(l)));
        if (l == m_preselected) {
            m_remembered = m_list->count() - 1;
        }
    }
}

void CDlg_Profiles::ApplyMode() {
    const bool haveEntries = m_list->count() > 0;
    if (m_mode != Mode::New && m_remembered < 0 && haveEntries) {
        m_remembered = 0;
    }
    switch (m_mode) {
    case Mode::New:
        // With several entries no row starts selected; a single preselected entry keeps row 0.
        if (m_list->count() > 1) {
            m_remembered = -1;
        }
        m_ok->setEnabled(!NameExists(m_name));
        m_nameEdit->setEnabled(true);
        m_nameLabel->setEnabled(true);
        m_list->setEnabled(false);
        m_listLabel->setEnabled(false);
        m_name = m_initialName;
        break;
    case Mode::Load:
    case Mode::Remove:
        m_overwriteBox->hide();
        m_nameEdit->hide();
        m_nameLabel->setEnabled(true);
        break;
    case Mode::Rename:
        // Must be set before the constructor calls OnSelchangeList, which otherwise would show
        // m_initialName instead of the selected layout's name.
        m_overwrite = 1;
        // Ticked although hidden, because OK reads the flag back from the box and would reset it
        // to 0.
        m_overwriteBox->setChecked(true);
        m_overwriteBox->hide();
        m_nameEdit->setEnabled(true);
        m_nameLabel->setEnabled(true);
        // A preselected layout fixes which one is renamed; without it the user may pick a row.
        m_list->setEnabled(m_preselected == nullptr);
        m_listLabel->setEnabled(m_preselected == nullptr);
        break;
    }
    ShowName();
}

ILayout* CDlg_Profiles::LayoutOfRow(int row) const {
    QListWidgetItem* item = row >= 0 ? m_list->item(row) : nullptr;
    return item != nullptr ? static_cast<ILayout*>(item->data(Qt::UserRole).value<void*>())
                           : nullptr;
}

// Works byte by byte on UTF-8, so a non-ASCII letter vanishes whole: "Mü_1" becomes "M1".
std::string CDlg_Profiles::FilterName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (kAllowed.find(c) != std::string_view::npos) {
            out += c;
        }
    }
    return out;
}

bool CDlg_Profiles::NameExists(const std::string& name) const {
    return std::any_of(m_layouts.begin(), m_layouts.end(),
                       [&](const ILayout* l) { return l != nullptr && l->GetName() == name; });
}

void CDlg_Profiles::ShowName() {
    const QSignalBlocker block(m_nameEdit);
    // The limit is on typing: a longer name the dialog puts in is shown whole.
    m_nameEdit->setMaxLength(std::max<int>(kMaxNameLength, static_cast<int>(m_name.size())));
    m_nameEdit->setText(Q(m_name));
    // The byte count used above is never below the field's character count, so nothing was cut;
    // now the limit drops to the real length. Twenty two-byte letters give 40 first, then 30.
    m_nameEdit->setMaxLength(std::max<int>(kMaxNameLength, m_nameEdit->text().size()));
}

void CDlg_Profiles::OnSelchangeList() {
    m_chosen = nullptr;
    const int row = m_list->currentRow();
    if (row >= 0) {
        m_chosen = LayoutOfRow(row);
        // With the flag at 0, as in Load and Remove, selecting a row changes only m_chosen and the
        // name returns to the initial one.
        m_name = m_overwrite != 0 ? m_list->item(row)->text().toStdString() : m_initialName;
    }
    ShowName();
}

void CDlg_Profiles::OnOverwrite() {
    m_overwrite = m_overwriteBox->isChecked() ? 1 : 0;
    if (m_list->count() > 0) {
        if (m_overwrite != 0 && m_list->currentRow() < 0) {
            // The lines below take over the new row's name and layout themselves, so
            // OnSelchangeList need not run.
            const QSignalBlocker block(m_list);
            m_list->setCurrentRow(0);
        }
        const int row = m_list->currentRow();
        if (row >= 0) {
            m_name = m_list->item(row)->text().toStdString();
            m_chosen = LayoutOfRow(row);
        }
    }
    const bool on = m_overwrite != 0;
    m_nameEdit->setEnabled(!on);
    m_nameLabel->setEnabled(!on);
    m_list->setEnabled(on);
    m_listLabel->setEnabled(on);
    // Replaces the row's name taken above, so typed text does not survive ticking and unticking.
    // The row and m_chosen stay, which leaves the overwrite flag to tell whether the chosen layout
    // counts.
    if (!on) {
        m_name = m_initialName;
    }
    ShowName();
}

void CDlg_Profiles::OnChangeName() {
    const std::string typed = m_nameEdit->text().toStdString();
    m_name = FilterName(typed);
    if (m_name != typed) {
        // Keeps the corrected text from calling this method again.
        const QSignalBlocker block(m_nameEdit);
        m_nameEdit->setText(Q(m_name));
        m_nameEdit->setCursorPosition(m_nameEdit->text().size());
    }
    m_ok->setEnabled(!NameExists(m_name));
}
