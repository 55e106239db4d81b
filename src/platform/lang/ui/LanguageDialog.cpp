/*
 * Lets the user pick a language from a modal list and makes the pick current. The constructor
 * creates the controls and fills the list first, since the translated texts and the Japanese font
 * are applied to children that already exist. _DLL_Dlg_SelLanguage then runs the dialog, reads the
 * chosen id, stores it through the library and compares the loaded language before and after.
 */
#include "platform/lang/ui/LanguageDialog.h"

#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/lang/ui/LanguageWidgets.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// Each item carries its language id under this role, so the choice depends on neither row nor
// shown name.
constexpr int kIdRole = Qt::UserRole;

class CDlgSelLanguage : public QDialog {
public:
    explicit CDlgSelLanguage(QWidget* parent) : QDialog(parent) {
        setObjectName(lang::kSelLanguageDialog);
        setWindowTitle(QStringLiteral("Language"));
        m_list = new QListWidget(this);
        m_list->setObjectName(lang::kSelLanguageList);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(lang::kSelLanguageOk);
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(lang::kSelLanguageCancel);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_list);
        layout->addLayout(buttons);

        FillList();
        // Texts the table lacks keep the English set above, and the list keeps its entries because
        // the filler skips lists.
        lang::FillDialogTexts(this, lang::kSelLanguageDialog, lang::kSelLanguageDialog, 0);
        lang::ApplyJapaneseDialogFont(this);
    }

    int ChosenId() const {
        const QListWidgetItem* item = m_list->currentItem();
        // With no item selected the current setting comes back, so OK then stores nothing.
        return item != nullptr ? item->data(kIdRole).toInt() : lang::CurrentLanguageSetting();
    }

private:
    void FillList() {
        // The library loads the setting only when a file has that id; otherwise English shows.
        const int current = __LANGUAGE_ID_Get();
        for (const lang::LanguageInfo& info : lang::SelectableLanguages()) {
            auto* item = new QListWidgetItem(QString::fromStdString(info.name), m_list);
            item->setData(kIdRole, info.id);
            if (info.id == current) {
                m_list->setCurrentItem(item);
            }
        }
    }

    QListWidget* m_list = nullptr;
};

} // namespace

int _DLL_Dlg_SelLanguage(int /*mode*/) {
    lang::RecordCall("_DLL_Dlg_SelLanguage", 0, 0, {}, {});
    CDlgSelLanguage dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    const int before = __LANGUAGE_ID_Get();
    const int chosen = dialog.ChosenId();
    // Compared with the setting, not the loaded id: with setting 7 and no such file, English is
    // selected, and OK stores 0 although the loaded id was 0 already and the result is 0.
    if (chosen != lang::CurrentLanguageSetting()) {
        // A settings file that cannot be written keeps the choice for this run only.
        (void)lang::StoreLanguageChoice(chosen);
    }
    return __LANGUAGE_ID_Get() != before ? 1 : 0;
}
