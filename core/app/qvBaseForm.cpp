#include "app/qvBaseForm.h"

#include <QApplication>
#include <QLayout>
#include <QToolTip>

TQVCustomForm::TQVCustomForm(QWidget *parent) : QWidget(parent)
{
    // One look for every view: the interface font at 9 points, no frame of its own.
    QFont viewFont = QApplication::font();
    viewFont.setPointSize(9);
    setFont(viewFont);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

TQVCustomForm::~TQVCustomForm() = default;

void TQVCustomForm::AfterCreation()
{
    LoadSettings();
    if (layout())
        layout()->activate();
}

void TQVCustomForm::Free(TQVCustomForm *view)
{
    if (!view)
        return;
    view->SaveSettings();
    delete view;
}

int TQVCustomForm::GetActiveView() const { return FActiveView; }
void TQVCustomForm::SetActiveView(int AValue) { FActiveView = AValue; }
void TQVCustomForm::LoadSettings() {}
void TQVCustomForm::SaveSettings() {}
bool TQVCustomForm::Attach(int) { return true; }
bool TQVCustomForm::Deattach() { return true; }
void TQVCustomForm::CloseProject() {}
void TQVCustomForm::InitProject(TQVProject *) {}

void TQVCustomForm::hideEvent(QHideEvent *event)
{
    // A hint balloon another view left open must not float over the next view.
    QToolTip::hideText();
    QWidget::hideEvent(event);
}
