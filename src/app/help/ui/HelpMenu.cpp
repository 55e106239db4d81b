#include "app/help/ui/HelpMenu.h"

#include "app/help/CDocumentationCommands.h"

#include <QAction>
#include <QMenu>

void AdaptHelpMenu(QMenu& help, bool checkRunning) {
    const QString id = QString::number(CDocumentationCommands::kCheckDocumentationCommand);
    for (QAction* action : help.actions()) {
        if (action->objectName() == id) {
            action->setVisible(!checkRunning);
        }
    }
}
