#include "app/help/ui/HelpMenu.h"

#include "app/core/CommandIds.h"
#include "platform/ui/CommandRouting.h"

#include <QAction>
#include <QMenu>

void AdaptHelpMenu(QMenu& help, bool checkRunning) {
    const QString name = QString::number(cmd::kCheckDocumentation);
    for (QAction* action : help.actions()) {
        if (platform::CommandIdOf(action) == cmd::kCheckDocumentation ||
            action->objectName() == name) {
            action->setVisible(!checkRunning);
        }
    }
}
