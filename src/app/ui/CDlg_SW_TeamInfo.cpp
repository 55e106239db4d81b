/*
 * Edits a name, a longer text and a picture path that live in the profile. ReadSettings fills the
 * members, LoadValues shows them in the controls, StoreValues copies the two texts back, and
 * WriteSettings sends all three members to the profile if the page is marked modified. The logo
 * has no editable control: the two buttons change m_logoPath directly, and ShowLogo redraws it.
 * Length limits are applied in the textChanged handlers, so text set by the program may exceed
 * them.
 */
#include "app/ui/CDlg_SW_TeamInfo.h"

#include "controls/CStaticPicture.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/UiServices.h"
#include "profile/IProfile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The edits' limits apply to what the user types or pastes, as the framework's limits did: a
// longer text set by the program stays whole and may be shortened, never lengthened.
void SetNameText(QLineEdit* edit, const QString& text, int limit) {
    // The maximum must be raised before setText, because QLineEdit cuts its text to the current
    // maximum. With a limit of 50, a stored name of 62 characters raises it to 62 and a name of 10
    // leaves it at 50.
    edit->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    edit->setText(text);
}

// Called on each text change to bring a raised maximum back down. It waits until the text fits,
// since lowering the maximum earlier would cut off the end of the text.
void RestoreLimit(QLineEdit* edit, int limit) {
    if (edit->text().size() <= limit && edit->maxLength() != limit) {
        edit->setMaxLength(limit);
    }
}

// Name of the dynamic property in which the edit carries its last accepted length. While unset it
// reads as 0, so the plain limit applies.
constexpr const char* kPreviousLength = "analysisPreviousLength";

// The same for the multi-line edit: takes back what was typed or pasted beyond the limit, where
// it was put in.
void RefuseBeyond(QPlainTextEdit* edit, int limit) {
    const int length = static_cast<int>(edit->toPlainText().size());
    const int previous = edit->property(kPreviousLength).toInt();
    // A text already over the limit may keep its length but not grow. With a limit of 250 and a
    // previous length of 300, typing one character gives 301 and one is removed; after deleting
    // down to 280, the allowance is 280.
    const int allowed = std::max(limit, previous);
    if (length > allowed) {
        QTextCursor cursor = edit->textCursor();
        const int excess = length - allowed;
        // After typing or pasting, the cursor stands behind the new text, so the excess is taken
        // from just before it. Pasting 10 characters at position 100 into 248 gives length 258,
        // cursor 110 and excess 8: positions 102 to 110 go and the first two pasted characters
        // stay.
        const int end = cursor.position();
        const int start = end >= excess ? end - excess : 0;
        // Removing the text would emit textChanged again and re-enter this function through the
        // handler.
        const QSignalBlocker block(edit);
        cursor.setPosition(start);
        cursor.setPosition(start + excess, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    }
    edit->setProperty(kPreviousLength, static_cast<int>(edit->toPlainText().size()));
}

// Text set by the program, past the limit or not.
void SetInfoText(QPlainTextEdit* edit, const QString& text) {
    {
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
    }
    // The blocked handler could not record the length. Without this line, the first key typed into
    // a 300-character text would cut it to 250.
    edit->setProperty(kPreviousLength, static_cast<int>(text.size()));
}

} // namespace

CDlg_SW_TeamInfo::CDlg_SW_TeamInfo(IProfile& profile)
    : CDialogBasePreferences(kDialogId, "Team information"), m_profile(profile) {
    SetLanguageTable(kLanguageTable);
    (void)ReadSettings();
}

void CDlg_SW_TeamInfo::BuildControls(QWidget* window) {
    auto* group = new QGroupBox(QStringLiteral("Team"), window);
    auto* grid = new QGridLayout(group);
    auto* name = CDialog::WithId(new QLineEdit(group), kNameEdit);
    name->setMaxLength(kMaxNameLength);
    auto* info = CDialog::WithId(new QPlainTextEdit(group), kInfoEdit);
    auto* picture = CDialog::WithId(new CStaticPicture({}, group), kLogoPicture);
    picture->setMinimumSize(120, 80);
    auto* noLogo =
        CDialog::WithId(new QPushButton(QStringLiteral("No Logo"), group), kNoLogoButton);
    auto* choose =
        CDialog::WithId(new QPushButton(QStringLiteral("Choose Logo"), group), kChooseLogoButton);
    // Enter in the page must not press them.
    noLogo->setAutoDefault(false);
    choose->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Name"), group), 0, 0);
    grid->addWidget(name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Info"), group), 1, 0);
    grid->addWidget(info, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Logo"), group), 2, 0);
    grid->addWidget(picture, 2, 1, 2, 1);
    grid->addWidget(noLogo, 2, 2);
    grid->addWidget(choose, 3, 2);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(group);
    // The window is the context object, so these connections end with the window that holds the
    // captured edits.
    QObject::connect(name, &QLineEdit::textChanged, window, [this, name] {
        RestoreLimit(name, kMaxNameLength);
        SetModified(1);
    });
    QObject::connect(info, &QPlainTextEdit::textChanged, window, [this, info] {
        RefuseBeyond(info, kMaxInfoLength);
        SetModified(1);
    });
    QObject::connect(noLogo, &QPushButton::clicked, window, [this] { OnNoLogo(); });
    QObject::connect(choose, &QPushButton::clicked, window, [this] { OnChooseLogo(); });
}

void CDlg_SW_TeamInfo::ShowLogo() {
    if (auto* picture = Item<CStaticPicture>(kLogoPicture)) {
        picture->SetPicturePath(m_logoPath);
    }
}

void CDlg_SW_TeamInfo::LoadValues() {
    if (auto* name = Item<QLineEdit>(kNameEdit)) {
        const QSignalBlocker block(name); // showing the stored name is no change
        SetNameText(name, Q(m_name), kMaxNameLength);
    }
    if (auto* info = Item<QPlainTextEdit>(kInfoEdit)) {
        SetInfoText(info, Q(m_info));
    }
    ShowLogo();
}

// A missing control leaves its member as it was.
void CDlg_SW_TeamInfo::StoreValues() {
    if (auto* name = Item<QLineEdit>(kNameEdit)) {
        m_name = name->text().toStdString();
    }
    if (auto* info = Item<QPlainTextEdit>(kInfoEdit)) {
        m_info = info->toPlainText().toStdString();
    }
}

void CDlg_SW_TeamInfo::ResetDefaults() {
    if (auto* info = Item<QPlainTextEdit>(kInfoEdit)) {
        SetInfoText(info, Q(lang::Text("To insert information here use menu File->preferences.",
                                       kLanguageTable, "MSG_INSERT_INFO")));
        // SetInfoText blocks the edit's signals, so the change has to be marked here.
        SetModified(1);
    }
    if (auto* name = Item<QLineEdit>(kNameEdit)) {
        // Signals are not blocked here, so a changed name marks the page through its handler. The
        // English text has 52 characters, which raises the maximum to 52 until the name is down to
        // 50.
        SetNameText(name,
                    Q(lang::Text("To insert your name here use menu File->preferences.",
                                 kLanguageTable, "MSG_INSERT_NAME")),
                    kMaxNameLength);
    }
    if (!m_logoPath.empty()) {
        m_logoPath.clear();
        SetModified(1);
    }
    ShowLogo();
}

void CDlg_SW_TeamInfo::OnChooseLogo() {
    platform::SFileChooserRequest request;
    request.open = true;
    request.filter = kLogoFilter;
    request.initialName = "*.jpg";
    request.mustExist = true;
    const std::vector<std::string> chosen =
        platform::UiServices().ChooseFiles(GetPageWindow(), request);
    if (chosen.empty() || chosen.front().empty()) {
        return;
    }
    m_logoPath = chosen.front();
    ShowLogo();
    SetModified(1);
}

void CDlg_SW_TeamInfo::OnNoLogo() {
    if (m_logoPath.empty()) {
        return;
    }
    m_logoPath.clear();
    ShowLogo();
    SetModified(1);
}

bool CDlg_SW_TeamInfo::ReadSettings() {
    m_logoPath = m_profile.GetTeamLogo();
    m_info = m_profile.GetTeamInfo();
    m_name = m_profile.GetTeamName();
    return true;
}

bool CDlg_SW_TeamInfo::WriteSettings() {
    // An unmodified page counts as success and leaves the profile untouched. One change of any
    // kind writes all three values.
    if (GetModified() == 0) {
        return true;
    }
    m_profile.SetTeamLogo(m_logoPath);
    m_profile.SetTeamInfo(m_info);
    m_profile.SetTeamName(m_name);
    return true;
}
