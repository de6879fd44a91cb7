/*
 * Shows the status and progress of a submission run and turns a request to stop into a flag. The
 * Cancel button, Escape and the close box all end in btnCancelClick, which sets the shared abort
 * flag and leaves the window open.
 */
#include "qvSubmitProgress.h"

#include "data/qvTextTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {
const QString kSubmitProgressUnit = QStringLiteral("qvSubmitProgress");
QString SubmitProgressText(const char *key) { return qvText(kSubmitProgressUnit, QString::fromLatin1(key)); }
} // namespace

TfrmSubmitProgress::TfrmSubmitProgress(std::atomic<bool> *abortFlag, QWidget *parent)
    : QDialog(parent), m_abortFlag(abortFlag)
{
    setWindowTitle(SubmitProgressText("Caption"));
    lblMainInstruction = new QLabel(SubmitProgressText("lblMainInstruction"), this);
    lblStatus = new QLabel(this);
    // Plain text keeps "<" or "&" in a status from being read as markup.
    lblStatus->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    btnCancel = new QPushButton(SubmitProgressText("btnCancel"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMainInstruction);
    layout->addWidget(lblStatus);
    layout->addWidget(ProgressBar1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSubmitProgress::btnCancelClick);
}

void TfrmSubmitProgress::btnCancelClick()
{
    // A null flag is allowed: Cancel then does nothing.
    if (m_abortFlag)
        *m_abortFlag = true;
}

// QDialog's own Escape and close handling both call reject, so this one override covers the two.
void TfrmSubmitProgress::reject() { btnCancelClick(); }

} // namespace qv
