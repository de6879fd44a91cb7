#pragma once
// A push button that stands for an action: its caption is the action's text, a click triggers
// the action, and it follows the action's enabled state. Dialogs keep their enabling rules on
// the actions and show them as buttons.

class QAction;
class QPushButton;
class QWidget;

namespace qv {

QPushButton *ActionButton(QAction *action, QWidget *parent);

} // namespace qv
