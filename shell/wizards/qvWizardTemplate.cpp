/*
 * Provides a wizard frame with a page stack above Back, Next and Cancel. Pages come from
 * AddPage(), and page changes go through SetActivePageIndex(), which also refreshes the Next
 * button. UpdateButtons() records in m_finishing whether the last page is showing, and
 * btnNextClick() uses that to step on or to accept. Both accepting and cancelling end in done(),
 * which can refuse to close.
 */
#include "qvWizardTemplate.h"

#include "app/qvInteraction.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {
const QString kWizardTemplateUnit = QStringLiteral("qvWizardTemplate");
QString WizardTemplateText(const char *key) { return qvText(kWizardTemplateUnit, QString::fromLatin1(key)); }
// The program's shared button and question texts.
QString SharedText(const char *key) { return qvText(QStringLiteral("qvDataModule"), QString::fromLatin1(key)); }
} // namespace

TfrmWizardTemplate::TfrmWizardTemplate(QWidget *parent) : QDialog(parent)
{
    PageControl = new QStackedWidget(this);
    btnBack = new QPushButton(WizardTemplateText("btnBack"), this);
    btnBack->setEnabled(false);
    btnNext = new QPushButton(SharedText("strsNext"), this);
    btnNext->setDefault(true);
    btnCancel = new QPushButton(WizardTemplateText("btnCancel"), this);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addSpacing(8);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    setFixedSize(640, 440);

    connect(btnNext, &QPushButton::clicked, this, &TfrmWizardTemplate::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmWizardTemplate::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmWizardTemplate::ActivePageIndex() const { return PageControl->currentIndex(); }
int TfrmWizardTemplate::PageCount() const { return PageControl->count(); }

void TfrmWizardTemplate::SetActivePageIndex(int index)
{
    // Out-of-range values stop at the nearest page: with three pages, 5 becomes 2. The page must
    // change before UpdateButtons(), which reads the current index.
    PageControl->setCurrentIndex(qBound(0, index, PageCount() - 1));
    UpdateButtons();
}

QWidget *TfrmWizardTemplate::AddPage()
{
    auto *page = new QWidget(PageControl);
    PageControl->addWidget(page);
    if (PageCount() == 1)
        PageControl->setCurrentIndex(0);
    // A new page can end the current page's role as the last one: with one page the button reads
    // as finish, and adding a second turns it back to next.
    UpdateButtons();
    return page;
}

// The step is 1, or 0 on the last page, so the sum in btnNextClick() stays in range. GoBack() does
// the same for the first page.
int TfrmWizardTemplate::GoForward() { return ActivePageIndex() < PageCount() - 1 ? 1 : 0; }
int TfrmWizardTemplate::GoBack() { return ActivePageIndex() > 0 ? 1 : 0; }

void TfrmWizardTemplate::btnNextClick()
{
    if (m_finishing) {
        accept();
        return;
    }
    SetActivePageIndex(ActivePageIndex() + GoForward());
}

void TfrmWizardTemplate::btnBackClick() { SetActivePageIndex(ActivePageIndex() - GoBack()); }

void TfrmWizardTemplate::UpdateButtons()
{
    m_finishing = PageCount() > 0 && ActivePageIndex() == PageCount() - 1;
    btnNext->setText(m_finishing ? SharedText("strsFinish") : SharedText("strsNext"));
}

void TfrmWizardTemplate::showEvent(QShowEvent *event)
{
    // Until the first show, done() ignores an accept.
    FWizardReady = true;
    QDialog::showEvent(event);
}

void TfrmWizardTemplate::keyPressEvent(QKeyEvent *event)
{
    // Without a positive HelpContext, F1 gets the default handling.
    if (event->key() == Qt::Key_F1 && HelpContext > 0) {
        ShowHelpContext(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog sends accept(), reject(), Escape and the window's close button through here, so each way
// of leaving without finishing asks the same question. Returning without the base call keeps the
// dialog open.
void TfrmWizardTemplate::done(int result)
{
    if (result == QDialog::Accepted) {
        if (!FWizardReady)
            return;
    } else if (!AskUser(TAskKind::Confirmation, QString(), SharedText("strsConfirmWizardExit"))) {
        return;
    }
    QDialog::done(result);
}

} // namespace qv
