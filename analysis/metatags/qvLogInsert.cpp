/*
 * Builds a modal dialog around a read-only text box that does not wrap its lines, with an OK
 * button below it. The constructor only lays out the widgets. ShowInsertLog fills Memo before it
 * starts the dialog's event loop, and comes back when the user closes the window.
 */
#include "qvLogInsert.h"

#include "data/qvTextTable.h"
#include "widgets/qvTextBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qvMetaTags {

TfrmInsertLog::TfrmInsertLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInsertLog"));
    setWindowTitle(qv::qvText(QStringLiteral("qvLogInsert"), QStringLiteral("Caption")));
    Memo = new qv::TQVPlainTextEdit;
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(qv::qvText(QStringLiteral("qvLogInsert"), QStringLiteral("btnOK")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addWidget(buttons);
    resize(560, 320);
}

void ShowInsertLog(const QString &text)
{
    // The dialog is freed on return; the active window as parent keeps it in front.
    auto form = std::make_unique<TfrmInsertLog>(QApplication::activeWindow());
    form->Memo->setPlainText(text);
    form->exec();
}

} // namespace qvMetaTags
