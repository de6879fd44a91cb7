#pragma once
// Parts shared by the wizards that keep their own pages and buttons and end by mailing a text
// (the engine report and the connection test).

#include <QString>

class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace qv {

struct TWizardButtons {
    QPushButton *back = nullptr;
    QPushButton *next = nullptr; // the default button; its text follows the page
    QPushButton *cancel = nullptr;
};

// Lays out the pages above a row of Back, Next and Cancel and returns the buttons.
TWizardButtons LayOutWizard(QDialog *dialog, QStackedWidget *pages, const QString &backText,
                            const QString &cancelText);

// A page's bold heading.
QLabel *NewPageTitle(const QString &text, QWidget *parent);

// A link ("To copy the message text into Clipboard, click here.") that copies the whole text
// of `source` to the clipboard.
QLabel *NewClipboardLink(const QString &text, QPlainTextEdit *source, QWidget *parent);

} // namespace qv
