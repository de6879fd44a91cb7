/*
 * Keeps one progress window that the show, update and hide functions share through a guarded
 * pointer. Showing creates it on demand and disables the main window. Updating writes texts and
 * bar values, then handles pending events, so that clicks on the buttons get through while the
 * caller is busy. Hiding enables the main window again and deletes the progress window. Pause and
 * Cancel stop nothing themselves: they post messages to the owner given at the last show.
 */
#include "qvAnalysProgress.h"

#include "app/qvRunMode.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "qvProgressBarRule.h"
#include "qvStatusLine.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

const QString kAnalysProgressUnit = QStringLiteral("qvAnalysProgress");
// Becomes null when the window is destroyed, also when its parent takes it along, so later calls
// find no window instead of a dangling pointer.
QPointer<TfrmAnalysProgress> g_shared;

QString AnalysProgressText(const char *key) { return qvText(kAnalysProgressUnit, QString::fromLatin1(key)); }

} // namespace

TfrmAnalysProgress::TfrmAnalysProgress(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(AnalysProgressText("Caption"));
    // CustomizeWindowHint with only the title hint asks for a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblMainInstruction = new QLabel(AnalysProgressText("lblMainInstruction"), this);
    lblMainInstruction->setWordWrap(true);
    lblStatus = NewStatusLine(this, false);
    lblStatus2 = NewStatusLine(this, false);
    ProgressBar1 = new QProgressBar(this);
    Label1 = new QLabel(AnalysProgressText("Label1"), this);
    ProgressBar2 = new QProgressBar(this);
    for (QProgressBar *bar : {ProgressBar1, ProgressBar2}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    btnPause = new QPushButton(AnalysProgressText("IDS_1"), this);
    btnCancel = new QPushButton(AnalysProgressText("btnCancel"), this);
    btnCancel->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPause);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : std::initializer_list<QWidget *>{lblMainInstruction, lblStatus, lblStatus2,
                                                       ProgressBar1, Label1, ProgressBar2})
        layout->addWidget(w);
    layout->addLayout(buttons);
    // A window owned by the main window starts at a child's default height, and the wrapped
    // instruction needs more lines the narrower the window is: its height is taken for its width.
    constexpr int kWidth = 460;
    // heightForWidth gives -1 when no height depends on the width; the std::max calls then fall
    // back to the size hints.
    const int needed = heightForWidth(kWidth);
    resize(kWidth, std::max(needed, sizeHint().height()));
    setMinimumHeight(std::max(needed, minimumSizeHint().height()));

    connect(btnPause, &QPushButton::clicked, this, &TfrmAnalysProgress::btnPauseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAnalysProgress::btnCancelClick);
}

void TfrmAnalysProgress::btnPauseClick()
{
    // The tag still holds the state before the click: at 0 this click posts 1 and shows IDS_0, and
    // the next one posts 0 and brings back IDS_1, the caption set in the constructor.
    const bool pausing = m_pauseTag == 0;
    PostJobMessage(FParent, WM_JOB_PAUSE, pausing ? 1 : 0);
    btnPause->setText(pausing ? AnalysProgressText("IDS_0") : AnalysProgressText("IDS_1"));
    m_pauseTag = pausing ? 1 : 0;
    repaint();
}

void TfrmAnalysProgress::btnCancelClick() { PostJobMessage(FParent, WM_JOB_CANCEL, 0); }

TfrmAnalysProgress *SharedAnalysisProgress() { return g_shared.data(); }

void ShowAnalysisProgress(QObject *owner, const QString &status1, const QString &status2)
{
    if (IsUnattended())
        return;
    // An exception from the display ends here and does not reach the job that reports its
    // progress.
    try {
        if (!g_shared)
            g_shared = new TfrmAnalysProgress(MainWindow());
        // Set at each show, so a window that already exists sends its messages to the newest
        // owner.
        g_shared->FParent = owner;
        SetStatusLine(g_shared->lblStatus, status1);
        SetStatusLine(g_shared->lblStatus2, status2);
        g_shared->show();
        if (QWidget *main = MainWindow())
            main->setEnabled(false);
        // Disabling the main window disables its child windows too: Pause and Cancel stay usable.
        g_shared->setEnabled(true);
        SetTaskbarProgress(0, 100, TaskbarState::Normal);
    } catch (...) {
    }
}

void UpdateAnalysisProgress(const QString &status1, const QString &status2, int pos1, int max1,
                            int pos2, int max2, bool force1)
{
    if (IsUnattended() || !g_shared)
        return;
    try {
        TfrmAnalysProgress *w = g_shared;
        if (!status1.isEmpty())
            SetStatusLine(w->lblStatus, status1);
        if (!status2.isEmpty())
            SetStatusLine(w->lblStatus2, status2); // a plain-text line shows "&" literally as it is
        if (pos1 != -1) {
            // A forced value comes from position and maximum alone, while AdvanceBar is also given
            // the bar's present value. A negative result leaves bar 1 as it is.
            const int value = force1 ? BarPercent(pos1, max1)
                                     : AdvanceBar(w->ProgressBar1->value(), pos1, max1);
            if (value >= 0)
                w->ProgressBar1->setValue(value);
        }
        if (pos2 != -1)
            w->ProgressBar2->setValue(AdvanceBar(w->ProgressBar2->value(), pos2, max2));
        // Read back from the bar, so the taskbar repeats the overall progress even when pos2 is
        // -1.
        SetTaskbarProgress(w->ProgressBar2->value(), 100, TaskbarState::Normal);
        w->repaint();
        // Button clicks are handled inside this call, and what they set off may hide and delete
        // the window: w must not be used after it.
        QCoreApplication::processEvents();
    } catch (...) {
    }
}

void HideAnalysisProgress()
{
    if (IsUnattended())
        return;
    // Enabled before the progress window goes, so that the main window can take the activation
    // back.
    if (QWidget *main = MainWindow())
        main->setEnabled(true);
    SetTaskbarProgress(0, 100, TaskbarState::None);
    if (g_shared) {
        g_shared->hide();
        // Deleting clears g_shared, so the next show builds a new window with both bars at 0 and
        // the pause state at running.
        delete g_shared.data();
    }
}

} // namespace qv
