/*
 * Puts the library's texts onto Qt widgets and menus. Dialog controls are found by object name,
 * menu commands by object name or command id, and submenu titles by their position; what the table
 * does not name keeps its text. The fill functions return how many texts they set.
 * InstallWidgetFiller has to run before __LANG_FillDlg can reach FillDialogTexts from code that
 * knows only window handles.
 */
#include "platform/lang/ui/LanguageWidgets.h"

#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/WidgetHandle.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <string>

namespace lang {
namespace {

// table must not be null, because FindText takes it as a string_view; the callers' entry points
// refuse null first. text changes only on success.
bool Lookup(const char* table, const QString& key, QString& text) {
    std::string found;
    if (key.isEmpty() || !FindText(table, key.toStdString(), found)) {
        return false;
    }
    text = QString::fromStdString(ExpandNewlines(found));
    return true;
}

// The key of a command item: its object name, else its command id.
QString CommandKey(const QAction* action) {
    if (!action->objectName().isEmpty()) {
        return action->objectName();
    }
    bool ok = false;
    const int id = action->data().toInt(&ok);
    // An action with neither a name nor a numeric id gets an empty key, which Lookup refuses.
    return ok && action->data().isValid() ? QString::number(id) : QString();
}

int FillCommands(const QWidget* menu, const char* table) {
    int count = 0;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu<QMenu*>()) {
            // Only the commands inside a submenu are filled here; its own title is left to
            // FillPopups.
            count += FillCommands(sub, table);
            continue;
        }
        QString text;
        if (!action->isSeparator() && Lookup(table, CommandKey(action), text)) {
            action->setText(text);
            ++count;
        }
    }
    return count;
}

int FillPopups(const QWidget* menu, const QString& prefix, const char* table) {
    int count = 0;
    const QList<QAction*> actions = menu->actions();
    for (int p = 0; p < actions.size(); ++p) {
        QMenu* sub = actions[p]->menu<QMenu*>();
        if (sub == nullptr) {
            continue;
        }
        // p counts separators and plain commands too, so inserting an item shifts the keys after
        // it. With prefix "0", the submenu at position 2 has key "0_2", and one at position 1
        // inside it "0_2_1".
        const QString key = prefix + QLatin1Char('_') + QString::number(p);
        QString text;
        if (Lookup(table, key, text)) {
            actions[p]->setText(text);
            ++count;
        }
        // Descends even when this title has no text, since deeper ones may have one.
        count += FillPopups(sub, key, table);
    }
    return count;
}

} // namespace

int FillDialogTexts(QWidget* window, const char* /*dialogKey*/, const char* table, int /*flags*/) {
    if (window == nullptr || table == nullptr) {
        return 0;
    }
    int count = 0;
    QString text;
    if (Lookup(table, QStringLiteral("CAPTION"), text)) {
        window->setWindowTitle(text);
        ++count;
    }
    // findChildren searches the whole tree, so controls nested in group boxes are reached as well.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->objectName().isEmpty() || !Lookup(table, child->objectName(), text)) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            button->setText(text);
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            label->setText(text);
        } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
            group->setTitle(text);
        } else {
            continue; // edits, lists and the like keep what the user sees in them
        }
        ++count;
    }
    return count;
}

void InstallWidgetFiller() {
    SetDialogFiller(
        [](platform::WindowHandle window, const char* dialogKey, const char* table, int flags) {
            return FillDialogTexts(platform::WidgetOf(window), dialogKey, table, flags);
        });
    CDialog::SetJapaneseFontApplier(&ApplyJapaneseDialogFont);
}

} // namespace lang

int __LANG_FillMenuI(int set, QWidget* menu, const char* table, int /*mode*/) {
    lang::RecordCall("__LANG_FillMenuI", set, 0, table != nullptr ? table : "", {});
    if (menu == nullptr || table == nullptr) {
        return 0;
    }
    return lang::FillCommands(menu, table);
}

int __LANG_FillMenuU(int set, QWidget* menu, int flag, const char* table, int /*mode*/) {
    lang::RecordCall("__LANG_FillMenuU", set, 0, table != nullptr ? table : "", {});
    if (menu == nullptr || table == nullptr) {
        return 0;
    }
    // The flag becomes the first part of each key: flag 3 looks up "3_0" for a submenu in first
    // place.
    return lang::FillPopups(menu, QString::number(flag), table);
}
