#include "qvCrawlViewTools.h"

#include "qvCustomScan.h"
#include "reports/qvSaveDialog.h"
#include "templates/qvSelectTemplate.h"
#include "host/qvShellHost.h"
#include "scanner/qvWebsiteScannerReport.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/rprtr.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace qvCrawler {

using namespace qvSiteMapTypes;

void CopyProjectScanSettings(TQVProject *project)
{
    qvCustomScan::TScanSettings &scan = qvCustomScan::ScanSettings();
    scan.ScanURL = project->GetURL();
    scan.ExternalLinks = project->GetExternalLinks();
    scan.SessionIDs = project->GetCleanSessionID();
    g_CheckerMaxLevel = project->GetMaxScanLevel();
    g_CheckerMaxPagesCount = project->GetMaxScanPages();
    g_CheckerSkipLinksText = project->GetTextToSkip();
    g_CheckerFolderToSkip = project->GetFolderToSkip();
    g_CheckerDefaultPage = project->GetDefaultPage();
    g_CheckerScanSubdomains = project->GetScanSubdomains();
}

bool StopCrawlAndWait(TLinkCheckManager &manager)
{
    if (manager.Scanning) {
        manager.Stop();
        while (manager.Scanning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !manager.Scanning;
}

TLinkTags LinkTagsOfNames(const QStringList &names)
{
    TLinkTags tags;
    for (size_t i = 0; i < LinkTagAttribs.size(); ++i)
        if (names.contains(LinkTagAttribs[i].Tag, Qt::CaseInsensitive))
            tags.Include(TLinkTag(i));
    return tags;
}

void ApplyScanSettings(TLinkCheckManager &manager)
{
    const qvCustomScan::TScanSettings &scan = qvCustomScan::ScanSettings();
    manager.SetBaseURL(CanonicalizeURL(scan.ScanURL, ICU_NO_ENCODE));
    manager.MaxThreadsCount = g_MaxThreads;
    manager.MaxScanLevel = g_CheckerMaxLevel;
    manager.MaxPagesCount = g_CheckerMaxPagesCount;
    manager.FolderToSkip = g_CheckerFolderToSkip;
    manager.TextToSkip = g_CheckerSkipLinksText;
    manager.DefaultPageName = g_CheckerDefaultPage;
    manager.SetScanSubDomains(g_CheckerScanSubdomains);
    manager.SessionID = scan.SessionIDs;
}

bool FindPageInTree(QTreeView *view, const TCrawlTreeModel &tree, const QString &text, bool forward, bool matchCase,
                    QString notFound)
{
    const int count = tree.TopLevelCount();
    const QModelIndex current = view->selectionModel()->selectedRows().value(0);
    const int start = current.isValid() && !current.parent().isValid() ? current.row() : 0;
    for (int step = 1; step < count + 1 && count > 0; ++step) {
        const int row = ((forward ? start + step : start - step) % count + count) % count;
        if (row == start)
            break;
        const TTreeNode *node = tree.TopLevel(row);
        if (node->Record && node->Record->Loc.contains(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)) {
            const QModelIndex found = tree.IndexOf(node);
            view->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(found);
            return true;
        }
    }
    qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(),
                notFound.replace(QLatin1String("%s"), text));
    return false;
}

void RunFindDialog(QWidget *parent, const TFindTexts &texts,
                   const std::function<void(const QString &, bool, bool)> &find)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(texts.Title);
    auto *text = new QLineEdit(&dialog);
    auto *matchCase = new QCheckBox(texts.MatchCase, &dialog);
    auto *up = new QCheckBox(texts.Up, &dialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    for (QWidget *w : std::initializer_list<QWidget *>{text, matchCase, up, buttons})
        layout->addWidget(w);
    if (dialog.exec() == QDialog::Accepted && !text->text().isEmpty())
        find(text->text(), !up->isChecked(), matchCase->isChecked());
}

namespace {

// Runs the print dialog or the print preview over paint, which draws the document on a printer.
void RunPrintDialog(bool preview, QWidget *parent, const std::function<void(QPrinter *)> &paint)
{
    try {
        QPrinter printer;
        if (preview) {
            QPrintPreviewDialog dialog(&printer, parent);
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, parent, paint);
            dialog.exec();
        } else {
            QPrintDialog dialog(&printer, parent);
            if (dialog.exec() == QDialog::Accepted)
                paint(&printer);
        }
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, parent->windowTitle(), QString::fromUtf8(e.what()));
    }
}

} // namespace

void PrintReportBrowser(QTextBrowser *browser, bool preview, QWidget *parent)
{
    RunPrintDialog(preview, parent, [browser](QPrinter *target) { browser->document()->print(target); });
}

void PrintReportBrowser(QWebEngineView *browser, bool preview, QWidget *parent)
{
    // Chromium prints asynchronously; the page must be drawn before the dialog goes on.
    RunPrintDialog(preview, parent, [browser](QPrinter *target) {
        QEventLoop wait;
        QObject::connect(browser, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
        browser->print(target);
        wait.exec();
    });
}

void RunReportSaveDialog(QWidget *parent, const char *dialogKey, const QString &defaultExt, const QString &title,
                         const std::function<void(const QString &)> &write)
{
    const QString reports = QStringLiteral("qvReports");
    qv::TSaveDialog dialog;
    dialog.Title = qv::qvText(reports, QString::fromLatin1(dialogKey));
    dialog.Filter = qv::qvText(reports, QString::fromLatin1(dialogKey) + QStringLiteral("Filter"));
    dialog.DefaultExt = defaultExt;
    dialog.FileName = title + u'.' + defaultExt;
    dialog.Parent = parent;
    if (dialog.Execute())
        write(dialog.FileName);
}

void FillDefaultReport(const QString &file, const QString &title, const std::function<QString()> &content)
{
    using qv::DM;
    qv::TReporter reporter;
    reporter.SetResName(QStringLiteral("DEFAULT_REPORT"));
    reporter.SetOutFileName(file);
    reporter.OnTag = [&](QObject *, const QByteArray &tag, QByteArray &text) {
        const QString name = QString::fromUtf8(tag).toUpper();
        if (name == QLatin1String("TITLE"))
            text = title.toUtf8();
        else if (name == QLatin1String("TEMPLATECSS"))
            text = DM ? DM->GetCSSString().toUtf8() : QByteArray();
        else if (name == QLatin1String("LOGO"))
            text = DM ? DM->GetLogoString().toUtf8() : QByteArray();
        else if (name == QLatin1String("REPORTDESC"))
            text = DM ? DM->GetHeaderString().toUtf8() : QByteArray();
        else if (name == QLatin1String("REPORTCONTENT"))
            text = content().toUtf8();
        else if (name == QLatin1String("FOOTER"))
            text = DM ? DM->GetFooterString().toUtf8() : QByteArray();
        else
            text.clear();
    };
    reporter.Generate();
}

QString WriteDatedReport(const QString &folder, const QString &prefix, bool withSupportFiles, const QString &title,
                         const std::function<QString()> &content)
{
    QDir().mkpath(folder);
    if (withSupportFiles && qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = PrefixedReportFile(folder, prefix, qvWebsiteScanner::ReportMinutes(QDateTime::currentDateTime()));
    QFile::remove(file);
    FillDefaultReport(file, title, content);
    return file;
}

void GenerateDatedReport(QTextBrowser *browser, const QString &folder, const QString &prefix, bool withSupportFiles,
                         const QString &title, const std::function<QString()> &content)
{
    browser->setSource(QUrl());
    try {
        browser->setSource(QUrl::fromLocalFile(WriteDatedReport(folder, prefix, withSupportFiles, title, content)));
    } catch (const std::exception &e) {
        browser->setHtml(QString::fromUtf8(e.what()).toHtmlEscaped());
    }
}

QString PrefixedReportFile(const QString &folder, const QString &prefix, qint64 minutes)
{
    return QDir(folder).filePath(QStringLiteral("%1%2.html").arg(prefix).arg(minutes));
}

void FillReportHistory(QListWidget *list, const QString &folder, const QString &prefix)
{
    list->clear();
    for (const qvWebsiteScanner::THistoryEntry &entry : qvWebsiteScanner::ReportHistory(folder, prefix)) {
        auto *item = new QListWidgetItem(entry.Caption, list);
        item->setData(Qt::UserRole, entry.Minutes);
    }
}

void DeleteSelectedReports(QListWidget *list, const QString &folder, const QString &prefix, const QString &caption)
{
    if (list->selectedItems().isEmpty() ||
        !qv::AskUser(qv::TAskKind::Confirmation, caption, qv::qvText(QStringLiteral("qvReports"), QStringLiteral("IDS_1"))))
        return;
    for (QListWidgetItem *item : list->selectedItems())
        if (QFile::remove(PrefixedReportFile(folder, prefix, item->data(Qt::UserRole).toLongLong())))
            delete item;
}

QAction *AddTemplateButton(QToolBar *bar, const QString &caption, const std::function<void()> &generate)
{
    auto *choose = new QAction(caption, bar);
    QObject::connect(choose, &QAction::triggered, bar, [generate] {
        if (qv::ChooseProjectReportTemplate())
            generate();
    });
    auto *templates = new QMenu(bar);
    QObject::connect(templates, &QMenu::aboutToShow, bar, [templates] {
        templates->clear();
        qv::FillReportTemplateMenu(templates);
    });
    QObject::connect(templates, &QMenu::triggered, bar, [generate] { generate(); });
    auto *button = new QToolButton(bar);
    button->setDefaultAction(choose);
    button->setMenu(templates);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(button);
    return choose;
}

bool StopOnJobCancel(QEvent *e, const std::function<TLinkCheckManager *()> &manager)
{
    if (e->type() != qv::WM_JOB_CANCEL)
        return false;
    QCoreApplication::processEvents();
    manager()->Stop();
    return true;
}

QString ReportFolderOf(TQVProject *project)
{
    return project ? GetProjectDataFolder(project) + QStringLiteral("Reports/") : g_ReportFolder;
}

QIcon PageIcon(const TXMLUrlItem &record)
{
    QStyle *style = QApplication::style();
    const QIcon page = style->standardIcon(QStyle::SP_FileIcon);
    switch (record.Status) {
    case tsCompleted:
    case tsSkipNOINDEX:
        if (!IsHttpStatusOK(record.StatusCode))
            return style->standardIcon(QStyle::SP_MessageBoxWarning);
        return record.ContentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive)
                   ? page
                   : QFileIconProvider().icon(QFileInfo(QUrl(record.Loc).path()));
    case tsAborted: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case tsFailed: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case tsPending:
    case tsActive:
    case tsSkipExternal: return page;
    }
    return page;
}

} // namespace qvCrawler
