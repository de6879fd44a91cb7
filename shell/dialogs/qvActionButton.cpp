/*
 * Ties button and action by two connections that Qt drops when either object is destroyed; each
 * change of the action copies its text again, not only its enabled state.
 */
#include "qvActionButton.h"

#include <QAction>
#include <QPushButton>

namespace qv {

QPushButton *ActionButton(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setText(action->text());
    });
    return button;
}

} // namespace qv
