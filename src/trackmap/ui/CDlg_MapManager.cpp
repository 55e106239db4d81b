/*
 * Lists the .mp files of the TRACKS folder, draws the selected one with a line on its origin, and
 * runs the commands that act on it. The dialog derives from the map class, so the previewed map is
 * the dialog's own state: LoadPreview and ClearPreview replace it, and PaintPreview draws from it.
 * A timer, not a selection event, drives the preview by comparing the selected row with the
 * previewed one. The document is reached through callbacks that may be empty, so they are tested
 * before being called. File names live in m_files, and each list item carries its index there.
 */
#include "trackmap/ui/CDlg_MapManager.h"

#include "app/core/AppSettings.h"
#include "base/CVEKGestioneUtility.h"
#include "controls/CXListCtrl.h"
#include "platform/DriveType.h"
#include "platform/FileIo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/listview/ListViewTypes.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WidgetHandle.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "trackmap/ui/CDlg_CreazioneMappa.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QApplication>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kManagerJapanese = 5;
constexpr int kPreviewInset = 3;
constexpr std::uint8_t kJapaneseCharSet = 128;
constexpr COLORREF kImageMask = RGB(255, 255, 255);
constexpr const char* kIniFileName = "QZ2Analysis.ini";
// The mail texts are the tests browser's.
constexpr const char* kMailTable = "IDD_FORM_DB";

// With "lap %s of the test %s", "3" and "Monza" the result is "lap 3 of the test Monza". A text
// with a single "%s" ends the loop in the second round; a text with two and no b loses the second
// one, because b is then empty. Any other percent sign stays as plain text.
std::string FilledIn(std::string text, const std::string& a, const std::string& b = {}) {
    // A language file's text: its "%s" are filled in order, never printf'd.
    for (const std::string* argument : {&a, &b}) {
        const std::size_t at = text.find("%s");
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, *argument);
    }
    return text;
}

// Both paths are made canonical first, so links and ".." do not hide a match, and case is ignored,
// so "TRACKS" equals "Tracks". The error codes keep a failing lookup from throwing.
bool IsSameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code e1;
    std::error_code e2;
    const auto ca = std::filesystem::weakly_canonical(a, e1).string();
    const auto cb = std::filesystem::weakly_canonical(b, e2).string();
    return QString::fromStdString(ca).compare(QString::fromStdString(cb), Qt::CaseInsensitive) == 0;
}

} // namespace

// Holds no map of its own: each paint goes back to the dialog, which knows whether there is
// anything to draw. A change of map therefore needs an update() on this widget to become visible.
class CDlg_MapManager::Preview : public QWidget {
public:
    explicit Preview(CDlg_MapManager* dialog) : QWidget(dialog), m_dialog(dialog) {
        setMinimumSize(320, 240);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        CPaintDC dc(this, event);
        m_dialog->PaintPreview(dc);
    }

private:
    // Not owned; the dialog is this widget's parent and destroys it.
    CDlg_MapManager* m_dialog;
};

// Builds and connects the controls only. The list is filled and the timer started in OnInitDialog,
// so the dialog has no files and no preview until it is initialised.
CDlg_MapManager::CDlg_MapManager(SMapManagerDocument document, IProfile* profile, QWidget* parent)
    : CDialog(kDialogId, parent), CVEKGestioneMappa(profile, nullptr),
      m_document(std::move(document)) {
    SetLanguageTable(kTable);
    setWindowTitle(QString::fromStdString(lang::Text("Map selection", kTable, "CAPTION")));
    m_fitted.Init();
    m_list =
        WithId(new CXListCtrl(__LANGUAGE_ID_Get() == kManagerJapanese ? kJapaneseCharSet : 0, this),
               kList);
    // Single selection is what lets SelectedRow stop at the first selected item. Showing the
    // selection without focus keeps the row visible while the user clicks the command buttons.
    m_list->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    (void)m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                   LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    (void)m_list->InsertColumn(0, QStringLiteral("File"), LVCFMT_LEFT, kFileColumnWidth);
    // If the image strip cannot be created, the list works on without icons.
    if (m_images.Create(kImagesBitmap, 16, 0, kImageMask)) {
        (void)m_list->SetImageList(&m_images, LVSIL_SMALL);
    }
    m_preview = WithId(new Preview(this), kPreview);
    m_description = WithId(new QPlainTextEdit(this), kDescription);
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(60);
    auto* buttons = new QVBoxLayout;
    // The outer lambda captures the constructor's locals by reference and must not outlive it. The
    // one connected to the click copies the dialog pointer and the action, so it stays valid after
    // the constructor returns.
    const auto button = [&](const char* text, int id, void (CDlg_MapManager::*action)()) {
        QPushButton* b = MakeButton(this, text, id);
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        buttons->addWidget(b);
    };
    button("&Load for open tests", kLoad, &CDlg_MapManager::OnLoad);
    button("&Delete selected", kDelete, &CDlg_MapManager::OnDelete);
    button("&Modify selected", kModify, &CDlg_MapManager::OnModify);
    button("Mail selected map", kMail, &CDlg_MapManager::OnMail);
    button("Export selected map", kExport, &CDlg_MapManager::OnExport);
    button("&Import existing map file", kImport, &CDlg_MapManager::OnImport);
    button("Open maps folder", kOpenFolder, &CDlg_MapManager::OnOpenFolder);
    buttons->addStretch(1);
    QPushButton* exit = MakeButton(this, "&Exit", IDCANCEL);
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    buttons->addWidget(exit);
    auto* left = new QVBoxLayout;
    left->addWidget(WithId(new QLabel(QStringLiteral("Available maps:"), this), kListLabel));
    left->addWidget(m_list, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_preview, 1);
    middle->addWidget(m_description);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(middle, 2);
    layout->addLayout(buttons);
    // A double click on a list item is the same as the Load button. Other notifications, and those
    // of other controls, are ignored; wParam holds the control id and lParam points to the
    // notification header.
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) -> LRESULT {
        const auto* header = reinterpret_cast<const NMHDR*>(message.lParam);
        if (header != nullptr && static_cast<int>(message.wParam) == kList &&
            header->code == NM_DBLCLK) {
            OnLoad();
        }
        return 0;
    });
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) -> LRESULT {
        if (message.wParam == kTimer) {
            OnTimer();
        }
        return 0;
    });
}

// The timer started in OnInitDialog is stopped here. A mail still being handed over needs no
// waiting: its answer finds the guard pointer null and is dropped.
CDlg_MapManager::~CDlg_MapManager() {
    (void)KillTimer(this, kTimer);
}

bool CDlg_MapManager::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    if (__LANGUAGE_ID_Get() == kManagerJapanese) {
        (void)ApplyJapaneseFont(m_description);
    }
    // This selects the first row but loads no preview. m_previewed is still -1, so the first timer
    // tick, about 200 ms later, sees a different row and loads it.
    FillList();
    (void)SetTimer(this, kTimer, kTimerMs);
    return true;
}

// A document without the testCount callback counts as having no tests.
bool CDlg_MapManager::HasTests() const {
    return m_document.testCount && m_document.testCount() > 0;
}

// Rebuilds m_files and the rows together, because the items' data are indexes into m_files. It
// leaves m_previewed alone, so a caller that may have put another file on the previewed row has to
// refresh the preview itself.
void CDlg_MapManager::FillList() {
    (void)m_list->DeleteAllItems();
    m_files.clear();
    // With the error code a missing or unreadable TRACKS folder gives an empty list instead of an
    // exception when it is opened.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(CVEKGestioneUtility::MakeTracksPath(""), error)) {
        const std::filesystem::path& path = entry.path();
        // Subfolders are skipped, and the extension is compared without case, so "Monza.MP" is
        // listed as well.
        if (!entry.is_regular_file() ||
            QString::fromStdString(path.extension().string()).compare(".mp", Qt::CaseInsensitive) !=
                0) {
            continue;
        }
        m_files.push_back(path.filename().string());
    }
    std::sort(m_files.begin(), m_files.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) <
               0;
    });
    // The row shows the name without its extension while its data lead to the full name:
    // "Monza.mp" appears as "Monza", and SelectedMapName still returns "Monza.mp". This must
    // follow the sort, since sorting afterwards would make the stored indexes point to other
    // files.
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const int item = m_list->InsertItem(
            static_cast<int>(i),
            QString::fromStdString(std::filesystem::path(m_files[i]).stem().string()));
        (void)m_list->SetItemImage(item, kMapFileImage);
        (void)m_list->SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    if (!m_files.empty()) {
        SelectRow(0);
    }
}

void CDlg_MapManager::SelectRow(int row) {
    (void)m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CDlg_MapManager::SelectedRow() const {
    // Starting from -1 puts row 0 inside the search.
    return m_list->GetNextItem(-1, LVNI_SELECTED);
}

std::vector<std::string> CDlg_MapManager::ListedMaps() const {
    std::vector<std::string> names;
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        names.push_back(m_list->GetItemText(i, 0).toStdString());
    }
    return names;
}

// Goes through the item's data rather than the row number. No selection and an index outside
// m_files both give an empty name, which the commands treat as nothing to do.
std::string CDlg_MapManager::SelectedMapName() const {
    const int row = SelectedRow();
    if (row < 0) {
        return {};
    }
    const auto index = static_cast<std::size_t>(m_list->GetItemData(row));
    return index < m_files.size() ? m_files[index] : std::string();
}

// Setting m_previewed to -1 also makes the next timer tick load whatever row is still selected.
void CDlg_MapManager::ClearPreview() {
    m_previewed = -1;
    m_previewing = false;
    ClearMap();
    m_description->clear();
    m_preview->update();
}

// The file name comes from the selection, not from row, so row must be the selected row.
void CDlg_MapManager::LoadPreview(int row) {
    // Recorded before loading and kept when loading fails. Otherwise every timer tick would find
    // the row not yet previewed and show the error message again.
    m_previewed = row;
    const std::string name = SelectedMapName();
    m_previewing = false;
    ClearMap();
    // A file that has disappeared since the list was filled leaves an empty preview without a
    // message; only a file that exists but does not load is reported.
    if (::access(CVEKGestioneUtility::MakeTracksPath(name).c_str(), F_OK) == 0) {
        if (LoadMap(name) == 1) {
            m_previewing = true;
        } else {
            (void)platform::UiServices().ShowMessage(
                this,
                FilledIn(lang::Text("Error opening file %s", "MSG_TABLE", "MSGAPP_ERROR_OPENING"),
                         name),
                "", platform::MessageIcon::Warning, platform::MessageButtons::Ok);
            SetMapName("");
        }
    }
    m_description->setPlainText(
        m_previewing ? QString::fromStdString(
                           FilledIn(lang::Text("This map has been computed from the lap %s of "
                                               "the test %s",
                                               "APP_MESSAGES", "ID_MSGAPP_123"),
                                    GetRecord().GetLapLabel(), GetRecord().GetTestName()))
                     : QString());
    m_preview->update();
}

// Brings preview and buttons in line with the selection on each tick. An unchanged row costs no
// reload, so the map file is read once per change of row and not five times a second.
void CDlg_MapManager::OnTimer() {
    const int row = SelectedRow();
    if (row < 0) {
        if (m_previewed >= 0 || m_previewing) {
            ClearPreview();
        }
    } else if (row != m_previewed) {
        LoadPreview(row);
    }
    // These buttons follow the selection, while Load follows the open tests. OnLoad checks the
    // name itself, so Load may be enabled with no row selected.
    for (const int id : {kDelete, kModify, kExport}) {
        (void)EnableDlgItem(id, row >= 0);
    }
    (void)EnableDlgItem(kLoad, HasTests());
}

void CDlg_MapManager::PaintPreview(CDC& dc) {
    if (!m_previewing) {
        return;
    }
    // In order: background, straight, the two corner colours and the mark. They stay in force when
    // there is no profile or no current layout.
    COLORREF c[5] = {RGB(255, 255, 255), RGB(0, 200, 0), RGB(255, 0, 0), RGB(0, 0, 255),
                     RGB(0, 0, 0)};
    const ILayout* layout = GetProfile() != nullptr ? GetProfile()->GetCurrentLayout() : nullptr;
    if (layout != nullptr) {
        c[0] = layout->GetColoreMappaSfondoV();
        c[1] = layout->GetColoreMappaDrittoV();
        c[2] = layout->GetColoreMappaCurva1V();
        c[3] = layout->GetColoreMappaCurva2V();
        c[4] = layout->GetColoreBeaconV();
    }
    // The right and bottom edges are computed from width and height because QRect::right() lies
    // one pixel inside. For a 320 pixel wide preview the inset gives left 3 and width 314, so the
    // edge passed on is 317, where r.right() would be 316.
    const QRect r =
        m_preview->rect().adjusted(kPreviewInset, kPreviewInset, -kPreviewInset, -kPreviewInset);
    m_fitted.markSize = 2;
    DrawTrackMap(dc, CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()), *this,
                 &m_fitted, static_cast<std::int16_t>(GetSegments().size()),
                 __LANGUAGE_ID_Get() == kManagerJapanese ? 128 : 0, false, 0.1F, 2, c[0], c[1],
                 c[2], c[3], c[4]);
}

// Runs from the button and from a double click, which a disabled button does not stop, so the
// conditions are checked again here. The dialog closes only when the document reports 1; otherwise
// it stays open for another choice.
void CDlg_MapManager::OnLoad() {
    const std::string name = SelectedMapName();
    if (!HasTests() || name.empty() || !m_document.loadMap) {
        return;
    }
    if (m_document.loadMap(name) == 1) {
        OnCancel();
    }
}

// There is no question to the user before the file goes. The name is a copy, because FillList
// replaces the m_files entry it came from.
void CDlg_MapManager::OnDelete() {
    const std::string name = SelectedMapName();
    if (name.empty()) {
        return;
    }
    std::error_code error;
    (void)std::filesystem::remove(CVEKGestioneUtility::MakeTracksPath(name), error);
    // Reading the folder again, instead of removing one row, keeps a file in the list when it
    // could not be deleted.
    FillList();
    if (m_document.currentMapName && m_document.unloadMap && m_document.currentMapName() == name) {
        m_document.unloadMap();
    }
    // After deleting row 0, the next file takes row 0 and is selected. The timer compares row
    // numbers only and would see no change, so the preview is cleared and loaded here.
    ClearPreview();
    if (SelectedRow() >= 0) {
        LoadPreview(SelectedRow());
    }
}

void CDlg_MapManager::OnModify() {
    const std::string name = SelectedMapName();
    if (name.empty() || ::access(CVEKGestioneUtility::MakeTracksPath(name).c_str(), F_OK) != 0) {
        return;
    }
    std::array<COLORREF, 5> colours = {RGB(255, 255, 255), RGB(0, 200, 0), RGB(255, 0, 0),
                                       RGB(0, 0, 255), RGB(0, 0, 0)};
    if (const ILayout* layout =
            GetProfile() != nullptr ? GetProfile()->GetCurrentLayout() : nullptr) {
        colours = {layout->GetColoreMappaSfondoV(), layout->GetColoreMappaDrittoV(),
                   layout->GetColoreMappaCurva1V(), layout->GetColoreMappaCurva2V(),
                   layout->GetColoreBeaconV()};
    }
    // A null test, lap -1 and false for new mode make the dialog read the map from its file.
    CDlg_CreazioneMappa dialog(nullptr, -1, false, name, colours, this, GetProfile());
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The refill selects the first row, which need not be the modified map, and the preview is
    // loaded explicitly because the row number may be unchanged. The document then gets the name
    // held by the closed dialog, not the one it was opened with.
    FillList();
    LoadPreview(SelectedRow());
    if (m_document.loadMap) {
        (void)m_document.loadMap(dialog.GetMapName());
    }
}

void CDlg_MapManager::OnMail() {
    const std::string name = SelectedMapName();
    const std::string path = CVEKGestioneUtility::MakeTracksPath(name);
    if (name.empty() || ::access(path.c_str(), F_OK) != 0) {
        return;
    }
    const std::string text = lang::Text("File", kMailTable, "MSG_FILE1") + " '" + path + "' " +
                             lang::Text("is being sent.", kMailTable, "MSG_FILE2");
    const std::string to =
        app::ReadAppSettings(CVEKGestioneUtility::MakeExeFolderPath(kIniFileName)).mailAddress;
    // The worker gets copies of the address, text and attachment list, so it does not depend on
    // this function's locals or on the dialog's members.
    const std::vector<std::string> attachments{path};
    // The mail program may keep the hand-over waiting until the user has dealt with the mail;
    // the dialog stays responsive meanwhile and the answer comes back to this thread.
    ++m_mailsPending;
    // The dialog may be closed and destroyed while the worker still waits. The worker only carries
    // this pointer along; it is tested on the user-interface thread, where the dialog is also
    // destroyed.
    const QPointer<CDlg_MapManager> guard(this);
    const platform::WindowHandle parent = platform::HandleOf(window());
    QThreadPool::globalInstance()->start([guard, parent, to, text, attachments] {
        const bool failed = CVEKGestioneUtility::SendMailWithMapi(parent, to, "", "", text, text,
                                                                  &attachments, nullptr);
        // Posted to the application object rather than to the dialog, so the target still exists
        // when the dialog is gone. The queued call runs on the application's thread, where widgets
        // may be used.
        QMetaObject::invokeMethod(
            qApp,
            [guard, failed, to, text, attachments] {
                if (guard) {
                    guard->OnMailHandedOver(failed, to, text, attachments);
                }
            },
            Qt::QueuedConnection);
    });
}

// Runs on the user-interface thread. The count goes down before the result is looked at, so
// IsMailPending also ends after a failure, and only then is the mailto way tried.
void CDlg_MapManager::OnMailHandedOver(bool failed, const std::string& to, const std::string& text,
                                       const std::vector<std::string>& attachments) {
    --m_mailsPending;
    if (!failed) {
        return;
    }
    // No address set: the mail program asks the user for one.
    const std::vector<std::string> toList{to};
    (void)CVEKGestioneUtility::SendMailViaMailto(
        platform::HandleOf(window()), to.empty() ? nullptr : &toList, nullptr, nullptr, text, text,
        &attachments, lang::Text("Please attach files", kMailTable, "MSG_PLEASE"),
        lang::Text("into this e-mail.", kMailTable, "MSG_INTO"));
}

void CDlg_MapManager::OnExport() {
    const std::string name = SelectedMapName();
    const std::string source = CVEKGestioneUtility::MakeTracksPath(name);
    if (name.empty() || ::access(source.c_str(), F_OK) != 0) {
        return;
    }
    platform::SFileChooserRequest request;
    request.open = false;
    request.title = lang::Text("Export map", kTable, "MSG_EXPORTMAP");
    request.filter = "VEK - Track Map (*.mp)";
    request.defaultExtension = "mp";
    request.initialName = name;
    // The question about replacing an existing file is put by the chooser, which is why the copy
    // below is told to overwrite.
    request.overwritePrompt = true;
    request.refuseReadOnly = true;
    const std::vector<std::string> chosen =
        platform::UiServices().ChooseFiles(parentWidget(), request);
    if (chosen.empty()) {
        return;
    }
    const std::string& target = chosen.front();
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const platform::DriveType drive = platform::GetDriveType(folder);
    // Other drive types, such as optical discs, are refused at once. A folder whose type cannot be
    // determined passes this test and is left to the write access check that follows.
    const bool writable =
        drive == platform::DriveType::Removable || drive == platform::DriveType::Fixed ||
        drive == platform::DriveType::Remote || drive == platform::DriveType::InvalidRoot;
    if (!writable || ::access(folder.c_str(), W_OK) != 0) {
        (void)platform::UiServices().ShowMessage(
            this,
            lang::Text("Impossible to save on this media.", "APP_MESSAGES", "IDS_10105_NOSAVE"), "",
            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return;
    }
    platform::WriteFailure failure;
    if (!platform::CopyFileAtomic(source, target, true, &failure)) {
        (void)platform::UiServices().ShowMessage(
            this, failure.Failed() ? failure.Reason() : platform::SystemErrorText(EIO), "",
            platform::MessageIcon::Information, platform::MessageButtons::Ok);
    }
}

void CDlg_MapManager::OnImport() {
    const std::string tracks = CVEKGestioneUtility::MakeTracksPath("");
    platform::SFileChooserRequest request;
    request.open = true;
    request.title = lang::Text("Map selection", "APP_MESSAGES", "ID_MSGAPP_130");
    request.filter = "VEK - Zentor 2 (*.mp)";
    request.defaultExtension = "mp";
    request.initialFolder = tracks;
    request.mustExist = true;
    request.pathMustExist = true;
    request.hideReadOnly = true;
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(this, request);
    if (chosen.empty()) {
        return;
    }
    const std::filesystem::path source(chosen.front());
    // A file chosen inside TRACKS is already in place: nothing is copied and only the list is read
    // again. A file from elsewhere keeps its name, so "Monza.mp" becomes "Monza.mp" in TRACKS.
    if (!IsSameFolder(source.parent_path(), tracks)) {
        const std::string target = CVEKGestioneUtility::MakeTracksPath(source.filename().string());
        platform::WriteFailure failure;
        // An existing map is not replaced; the user is told to rename the file first.
        if (::access(target.c_str(), F_OK) == 0) {
            (void)platform::UiServices().ShowMessage(
                this,
                lang::Text("File already exists in VEK track folder, please rename it and try "
                           "again.",
                           kTable, "MSG_FILEALREADYEXIST"),
                "", platform::MessageIcon::Warning, platform::MessageButtons::Ok);
            return;
        }
        // The copy itself also refuses an existing target, which covers a file created after the
        // check above. With no recorded failure that is the assumed cause, hence the EEXIST text.
        if (!platform::CopyFileAtomicIfMissing(source.string(), target, &failure)) {
            (void)platform::UiServices().ShowMessage(
                this, failure.Failed() ? failure.Reason() : platform::SystemErrorText(EEXIST), "",
                platform::MessageIcon::Information, platform::MessageButtons::Ok);
        }
    }
    FillList();
}

void CDlg_MapManager::OnOpenFolder() {
    (void)CVEKGestioneUtility::OpenFolderInExplorer(CVEKGestioneUtility::MakeTracksPath(""));
}

// Also the way out after a successful OnLoad, so the map held for the preview is dropped on both
// paths before the base class closes the dialog.
void CDlg_MapManager::OnCancel() {
    if (m_previewing) {
        ClearPreview();
    }
    CDialog::OnCancel();
}
