/*
 * Puts questions to the user through modal Qt dialogs and hands the answers back as plain values.
 * Each dialog lives on the stack of its call: it is set up, run with a nested event loop, and read
 * before it is destroyed, so no dialog state is kept between calls. Cancelling comes back as an
 * empty or zero result, or as No for a question. Text crosses the border as UTF-8, and chosen
 * paths come back cleaned, with forward slashes. A QApplication must exist, and the calls belong
 * on its thread.
 */
#include "platform/ui/QtUiServices.h"

#include "platform/FileFilter.h"
#include "platform/ui/SensorFunctionDialog.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace platform {
namespace {

// The active window may be null as well, and then the dialog simply has no parent.
QWidget* OwnerOr(QWidget* owner) {
    return owner != nullptr ? owner : QApplication::activeWindow();
}

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Qt reads a filter's patterns from the last parenthesis of its text, so the description's own
// "(*.x)" gives way to the patterns the filter really has.
QStringList ToQtNameFilters(const std::string& filter) {
    QStringList names;
    // A description "Maps (*.kml)" with the patterns *.kml and *.kmz becomes "Maps (*.kml *.kmz)".
    for (const SFileFilter& f : ParseFileFilter(filter)) {
        QString description = QString::fromStdString(f.description).trimmed();
        if (description.endsWith(QLatin1Char(')'))) {
            // Only the last group goes: "Maps (old) (*.kml)" is cut to "Maps (old)". A closing
            // parenthesis with no opening one leaves the description as it is.
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0) {
                description = description.left(open).trimmed();
            }
        }
        QStringList patterns;
        for (const std::string& p : f.patterns) {
            patterns << QString::fromStdString(p);
        }
        names << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                     QLatin1Char(')');
    }
    return names;
}

// Read-only as the user means it: nobody may write it (even where this user, root, still
// could), or this user may not.
bool IsReadOnly(const QFileInfo& info) {
    // With mode 0444, isWritable() is true for root, but the owner's write bit is clear, so the
    // file still counts as read-only.
    return !info.isWritable() || (info.permissions() & QFileDevice::WriteOwner) == 0;
}

// Why a chosen name is refused under the request's rules; empty when it is not.
QString Refusal(const SFileChooserRequest& request, const QFileInfo& info) {
    // absolutePath() is the folder part of the name: for /a/b/c.txt the test is whether /a/b is a
    // folder.
    if (request.pathMustExist && !QFileInfo(info.absolutePath()).isDir()) {
        return QObject::tr("%1\nThe folder does not exist.\nCheck the folder and try again.")
            .arg(QDir::toNativeSeparators(info.absolutePath()));
    }
    // The exists() test matters when saving: a file not yet there is not writable either, and
    // every new name would be refused without it. Folders are passed on to Qt's own handling.
    if (request.refuseReadOnly && info.exists() && !info.isDir() && IsReadOnly(info)) {
        return QObject::tr("%1\nThis file is read-only.\nTry again with a different file name.")
            .arg(info.fileName());
    }
    return {};
}

// Qt's dialog takes any name in any folder and any existing file: the request's own rules are
// checked first, and a refused name keeps the dialog open, as Qt does with a missing file.
class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const SFileChooserRequest& request)
        : QFileDialog(parent), m_request(request) {}

    void accept() override {
        // One refused name stops the whole selection, and only the first refusal is shown. The
        // checks come before the base accept(), so the user is not asked about overwriting a file
        // that is then refused.
        for (const QString& file : selectedFiles()) {
            const QString refusal = Refusal(m_request, QFileInfo(file));
            if (!refusal.isEmpty()) {
                QMessageBox::warning(this, windowTitle(), refusal);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    // Held by reference, so the request must outlive the dialog.
    const SFileChooserRequest& m_request;
};

// Room beside the caption in a title bar: the window's icon and its three buttons.
constexpr int kTitleBarRoom = 120;

// A box sized to a short text alone is narrower than its caption, which the title bar then cuts
// ("QZ... sis"): a spacer row as wide as the caption and its bar's room keeps it whole.
void KeepCaptionWhole(QMessageBox& box) {
    // This relies on QMessageBox laying itself out in a grid; with another layout the box is left
    // at its own size.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    // A caption 200 pixels wide asks for a row of 320.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    // The spacer goes in a new row below the last one and spans all columns. Its height is 0, so
    // it only widens the box. The grid takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

MessageAnswer QtUiServices::ShowMessage(QWidget* owner, const std::string& text,
                                        const std::string& caption, MessageIcon icon,
                                        MessageButtons buttons) {
    const QString title =
        caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
    const bool yesNo = AsksYesOrNo(buttons);
    QMessageBox box(ToQt(icon), title, QString::fromStdString(text),
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, OwnerOr(owner));
    // Enter picks the default button: OK on a plain message, No for YesNoKeeping, Yes for the
    // other questions.
    box.setDefaultButton(!yesNo                                    ? QMessageBox::Ok
                         : buttons == MessageButtons::YesNoKeeping ? QMessageBox::No
                                                                   : QMessageBox::Yes);
    if (yesNo) {
        // Escape or closing the box then counts as No, never as consent.
        box.setEscapeButton(QMessageBox::No);
    }
    // Must come after the title is set, since it measures it, and before exec() shows the box.
    KeepCaptionWhole(box);
    const int result = box.exec();
    if (!yesNo) {
        return MessageAnswer::Ok;
    }
    // Any result other than an explicit Yes is taken as No.
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

std::string QtUiServices::BrowseForFolder(QWidget* owner, const std::string& title) {
    QFileDialog dialog(OwnerOr(owner), QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // cleanPath() removes doubled separators and dot steps: /a//b/../c becomes /a/c.
    return QDir::cleanPath(dialog.selectedFiles().front()).toStdString();
}

std::optional<uint32_t> QtUiServices::ChooseColour(QWidget* owner, uint32_t initial) {
    // Red is in the lowest byte: 0x0080FF starts the dialog at red 255, green 128, blue 0. The top
    // eight bits are ignored.
    const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                       static_cast<int>((initial >> 16) & 0xFF));
    QColorDialog dialog(start, OwnerOr(owner));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QColor c = dialog.currentColor();
    // Packs the channels in the same order as the initial value, with the top byte 0. Black is
    // therefore 0, which differs from the empty optional of a cancelled dialog.
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

std::optional<SCredentials> QtUiServices::AskCredentials(QWidget* owner, const std::string& caption,
                                                         const std::string& prompt) {
    QDialog dialog(OwnerOr(owner));
    dialog.setWindowTitle(caption.empty() ? QApplication::applicationName()
                                          : QString::fromStdString(caption));
    // The layout and widgets are owned by the dialog, directly or once added to its layout, so
    // they go with it on every return.
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QString::fromStdString(prompt), &dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    auto* user = new QLineEdit(&dialog);
    user->setObjectName(QStringLiteral("user"));
    auto* password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QObject::tr("User name"), user);
    form->addRow(QObject::tr("Password"), password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The texts are returned as typed, neither trimmed nor checked: OK with both fields empty
    // gives two empty strings, not an empty optional.
    return SCredentials{user->text().toStdString(), password->text().toStdString()};
}

std::vector<std::string> QtUiServices::ChooseFiles(QWidget* owner,
                                                   const SFileChooserRequest& request) {
    CheckedFileDialog dialog(OwnerOr(owner), request);
    // CheckedFileDialog has no Q_OBJECT macro, so Qt could still choose the desktop's dialog, over
    // which accept() and the fixed size below have no such control. Qt wants this option set
    // before the other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!request.title.empty()) {
        dialog.setWindowTitle(QString::fromStdString(request.title));
    }
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // multiSelect outranks mustExist: with several files allowed, only existing ones can be chosen
    // even if mustExist is false. When saving, neither is looked at.
    if (request.open) {
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                               : (request.mustExist ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile));
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    }
    const QStringList names = ToQtNameFilters(request.filter);
    // With no filter given, Qt's default filter stays.
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
    }
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    }
    // The folder comes before the name, because selecting an absolute name moves the dialog to
    // that name's own folder, and a later setDirectory() would undo it.
    if (!request.initialFolder.empty()) {
        dialog.setDirectory(QString::fromStdString(request.initialFolder));
    }
    // A wildcard name ("*.kml") is the MFC way of saying "no name yet".
    if (!request.initialName.empty() &&
        request.initialName.find_first_of("*?") == std::string::npos) {
        dialog.selectFile(QString::fromStdString(request.initialName));
    }
    dialog.setSizeGripEnabled(request.resizable);
    if (!request.resizable) {
        // The hint is taken last, when mode, filters and names are already in place, and then
        // fixes both width and height.
        dialog.setFixedSize(dialog.sizeHint());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    std::vector<std::string> paths;
    for (const QString& f : dialog.selectedFiles()) {
        // Made absolute first, so the caller does not depend on the current folder.
        paths.push_back(QDir::cleanPath(QFileInfo(f).absoluteFilePath()).toStdString());
    }
    return paths;
}

bool QtUiServices::RunPrintDialog(QWidget* owner, QPrinter& printer,
                                  const SPrintDialogRequest& request) {
    // The dialog works on the caller's printer and puts the accepted choices into it; the printing
    // itself is left to the caller.
    QPrintDialog dialog(&printer, owner != nullptr ? owner : QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Pages 1 to 12 offer a range within those limits. A maxPage of 0xFFFF, or one below minPage
    // such as 5 to 3, offers no range at all.
    const bool pagesKnown = request.maxPage != 0xFFFF && request.maxPage >= request.minPage;
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pagesKnown);
    if (pagesKnown) {
        dialog.setMinMax(static_cast<int>(request.minPage), static_cast<int>(request.maxPage));
    }
    return dialog.exec() == QDialog::Accepted;
}

void QtUiServices::BeginWaitCursor() {
    // Qt stacks override cursors, so two calls need two EndWaitCursor() calls before the normal
    // cursor returns.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtUiServices::EndWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

int QtUiServices::SelectSensorFunction(QWidget* owner, sensors::SSelectFunctionRequest& request,
                                       const std::string& title) {
    CSensorFunctionDialog dialog(request, title,
                                 owner != nullptr ? owner : QApplication::activeWindow());
    // The dialog writes the chosen codes into the request only on OK; after a cancel they are as
    // the caller left them.
    return dialog.DoModal() == IDOK ? 1 : 0;
}

int QtUiServices::RunSensorDialog(QWidget* owner, sensors::SSelectFunctionRequest& request,
                                  const std::string& title, const std::vector<int32_t>& functions,
                                  const std::vector<int32_t>& positions) {
    // The two code lists are passed on as they are; choosing what they hold is the caller's part.
    CSensorFunctionDialog dialog(request, title, functions, positions,
                                 owner != nullptr ? owner : QApplication::activeWindow());
    return dialog.DoModal() == IDOK ? 1 : 0;
}

} // namespace platform
