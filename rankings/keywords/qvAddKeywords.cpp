/*
 * Asks the user for keywords in a modal dialog and hands the typed lines back. EnterKeywords runs
 * the dialog and reads Lines only after OK. Meanwhile the text signal keeps the OK button in step
 * with the editor, and an event filter decides whether OK is the default button.
 */
#include "qvAddKeywords.h"

#include "data/qvTextTable.h"
#include "widgets/qvTextBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qvKeywords {

namespace {
const QString kAddKeywordsUnit = QStringLiteral("qvAddKeywords");
QString AddKeywordsText(const char *key) { return qv::qvText(kAddKeywordsUnit, QString::fromLatin1(key)); }
} // namespace

TfrmAddKeywords::TfrmAddKeywords(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddKeywords"));
    setWindowTitle(AddKeywordsText("Caption"));
    SynEdit1 = new qv::TQVPlainTextEdit(this);
    SynEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    SynEdit1->installEventFilter(this);
    btnOK = new QPushButton(AddKeywordsText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(AddKeywordsText("btnCancel"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(AddKeywordsText("lblKeywords"), this));
    layout->addWidget(SynEdit1, 1);
    layout->addLayout(buttons);
    resize(400, 360);

    connect(SynEdit1, &QPlainTextEdit::textChanged, this, &TfrmAddKeywords::UpdateActions);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal has not fired yet, so this call disables OK for the empty editor.
    UpdateActions();
}

bool TfrmAddKeywords::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SynEdit1 && event->type() == QEvent::FocusIn)
        btnOK->setDefault(false);
    else if (watched == SynEdit1 && event->type() == QEvent::FocusOut)
        btnOK->setDefault(true);
    // The base class result is passed on, so the editor still receives its focus events.
    return QDialog::eventFilter(watched, event);
}

QStringList TfrmAddKeywords::Lines() const
{
    // Splitting an empty text would give one empty line, hence the check; "a\n\nb" gives "a", ""
    // and "b".
    const QString text = qv::HeldText(SynEdit1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TfrmAddKeywords::UpdateActions() { btnOK->setEnabled(!SynEdit1->toPlainText().isEmpty()); }

bool EnterKeywords(QStringList &keywords)
{
    // On cancel the caller's list stays as it was.
    TfrmAddKeywords dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    keywords = dialog.Lines();
    return true;
}

} // namespace qvKeywords
