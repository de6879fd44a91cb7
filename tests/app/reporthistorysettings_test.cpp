// The report history list of every view with a report page, from one session of the view to
// the next (the program loads a view's settings when it builds the view and saves them when it
// ends it): whether the list is shown and the width the user dragged it to.

#include "QStringPrinter.h"

#include "backlinks/qvBackLinks.h"
#include "duplicates/qvDuplicateFinder.h"
#include "linkrank/qvPageRankCalculator.h"
#include "optimization/qvOptimization.h"
#include "ranking/qvRanking.h"
#include "scanner/qvWebsiteScanner.h"
#include "submission/qvSubmission.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "platform/qvRegistry.h"
#include "reports/qvReportPage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct TViewRow {
    const char *name;
    std::function<TQVCustomForm *()> make;
};

template <class T>
TViewRow Row(const char *name)
{
    return {name, [] { return TQVCustomForm::Create<T>(); }};
}

// The view on screen with its report page in front of every tab widget it sits in, showing
// something (a Chromium page holds the history alone until it shows a report).
qv::TReportPage *ShowReportPage(TQVCustomForm *view)
{
    auto *page = view->findChild<qv::TReportPage *>();
    if (!page)
        return nullptr;
    if (!page->TextBrowser())
        page->ShowError(QString());
    view->resize(1000, 700);
    view->show();
    for (QWidget *widget = page; widget && widget != view; widget = widget->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget()))
            stack->setCurrentWidget(widget);
    QApplication::processEvents();
    return page;
}

// Catches a view whose report history comes back hidden, or at another width, in the next
// session after the user showed it and dragged it to 300 pixels.
TEST(ReportHistorySettings, HistoryListKeepsItsStateAndWidthInEveryView)
{
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});
    const TViewRow views[] = {
        Row<qvBackLinks::TfrmBackLinks>("back links"),
        Row<qvSubmission::TfrmSubmission>("submission"),
        Row<qvDuplicateFinder::TfrmDuplicateFinder>("duplicate finder"),
        Row<qvOptimization::TfrmOptimization>("analysis report"),
        Row<qvWebsiteScanner::TfrmWebsiteScanner>("website scanner"),
        Row<qvPageRankCalculator::TfrmPageRankCalc>("link rank calculator"),
        Row<qvRanking::TfrmRanking>("ranking"),
    };
    for (const TViewRow &row : views) {
        SCOPED_TRACE(row.name);
        ResetProgramSettings();
        QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));

        TQVCustomForm *view = row.make();
        qv::TReportPage *page = ShowReportPage(view);
        ASSERT_NE(page, nullptr);
        if (!page->HistoryShown())
            page->acViewHistory->trigger();
        QApplication::processEvents();
        const int total = page->width() - page->handleWidth();
        page->setSizes(page->indexOf(page->History()) == 1 ? QList<int>{total - 300, 300} : QList<int>{300, total - 300});
        emit page->splitterMoved(total - 300, 1);
        ASSERT_EQ(page->History()->width(), 300);
        TQVCustomForm::Free(view);

        view = row.make();
        page = ShowReportPage(view);
        EXPECT_TRUE(page->HistoryShown());
        EXPECT_EQ(page->History()->width(), 300);
        TQVCustomForm::Free(view);
    }
    qv::SetInteraction({});
}

} // namespace
