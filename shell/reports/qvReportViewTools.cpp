/*
 * Writes, lists, prints, saves and deletes report files whose names carry the minute they belong
 * to. A dated report goes from WriteDatedReport through WriteReportOfMinute to FillReport, which
 * runs the template and answers its tags; ReportHistory later recovers minute and number from the
 * file names alone, so the naming in PrefixedReportFile and the pattern there must agree. While
 * FillReport runs, a file-level variable names the report being written, which lets content
 * builders place pictures beside it. The remaining functions wrap the dialogs for finding,
 * printing and saving, and the button for choosing a template.
 */
#include "qvReportViewTools.h"

#include "host/qvShellHost.h"
#include "reports/qvSaveDialog.h"
#include "templates/qvSelectTemplate.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "browser/WebBrowser2.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/rprtr.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatText.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// The history list's item role of an entry's place in its minute (Qt::UserRole holds the minutes).
constexpr int kHistoryNthRole = Qt::UserRole + 1;

} // namespace

// Minutes since 30 December 1899, with seconds dropped: 1 January 1900, 08:30 gives 2 * 1440 + 510
// = 3390. Reports of the same minute thus share a number, and an invalid time gives 0, which
// ReportHistory does not list.
qint64 ReportMinutes(const QDateTime &when)
{
    // Counted in whole numbers: a day number times 1440 falls just short of many exact minutes.
    if (!when.isValid())
        return 0;
    const QTime time = when.time();
    return QDate(1899, 12, 30).daysTo(when.date()) * 1440 + time.hour() * 60 + time.minute();
}

// Goes back from minutes to a day number with a fraction, 3390 becoming about 2.354, and formats
// it in the user's short form.
QString ReportCaption(qint64 minutes)
{
    return QLocale().toString(DayNumberToDateTime(double(minutes) / 1440), QLocale::ShortFormat);
}

QList<THistoryEntry> ReportHistory(const QString &folder, const QString &prefix)
{
    // With the prefix "pagerank_", "pagerank_3390.html" is the first report of minute 3390 and
    // "pagerank_3390_2.html" the second. The prefix is escaped so that a dot or bracket in it
    // matches only itself.
    const QRegularExpression name(QStringLiteral("^%1(\\d+)(?:_(\\d+))?\\.html$").arg(QRegularExpression::escape(prefix)),
                                  QRegularExpression::CaseInsensitiveOption);
    QList<THistoryEntry> entries;
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        // A foreign file name gives 0, and so does a number too large to convert, so the one test
        // below drops both.
        const qint64 minutes = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        const int nth = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
        // "_1" would name the first report of the minute twice.
        if (minutes <= 0 || (match.hasCaptured(2) && nth < 2))
            continue;
        const QString caption = ReportCaption(minutes);
        entries.append({minutes, nth > 1 ? QStringLiteral("%1 (%2)").arg(caption).arg(nth) : caption, nth});
    }
    // Newest minute first, and within a minute the highest number first.
    std::sort(entries.begin(), entries.end(), [](const THistoryEntry &a, const THistoryEntry &b) {
        return a.Minutes != b.Minutes ? a.Minutes > b.Minutes : a.Nth > b.Nth;
    });
    return entries;
}

// Copies the report and the files it refers to into the folder of fileName. The result tells only
// whether the report itself was read and copied; a companion file that is missing is passed over.
bool SaveReportWithFiles(const QString &reportFile, const QString &fileName)
{
    QFile report(reportFile);
    if (!report.open(QIODevice::ReadOnly))
        return false;
    const QByteArray html = report.readAll();
    // QFile::copy refuses to overwrite, so an existing target has to go first. The same holds for
    // the companion files below.
    QFile::remove(fileName);
    if (!QFile::copy(reportFile, fileName))
        return false;
    const QDir from = QFileInfo(reportFile).absoluteDir();
    const QDir to = QFileInfo(fileName).absoluteDir();
    // Only plain names: a reference with a folder, scheme or ".." never leaves the report folder.
    static const QRegularExpression reference(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"/\\:]+)")re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QRegularExpressionMatch &m : reference.globalMatch(QString::fromUtf8(html)))
        names << m.captured(1);
    // Runs by index because the list grows on the way: a report naming "style.css" starts with one
    // entry, and a picture named in that sheet is appended and copied in a later round.
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        // Equal paths are skipped because removing the target would delete the source.
        if (name == QLatin1String("..") || !from.exists(name) || from.filePath(name) == to.filePath(name))
            continue;
        QFile::remove(to.filePath(name));
        QFile::copy(from.filePath(name), to.filePath(name));
        if (name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive)) {
            QFile css(from.filePath(name));
            if (css.open(QIODevice::ReadOnly))
                for (const QString &inner : StyleSheetReferences(QString::fromUtf8(css.readAll())))
                    if (!inner.contains(u'/') && !inner.contains(u'\\') && !names.contains(inner))
                        names << inner;
        }
    }
    return true;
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
    // find receives the text, then whether to search forward, which is the reverse of the "up"
    // box, then whether case matters. It is not called on cancel or for an empty text.
    if (dialog.exec() == QDialog::Accepted && !text->text().isEmpty())
        find(text->text(), !up->isChecked(), matchCase->isChecked());
}


namespace {

// Runs the print dialog or the print preview over paint, which draws the document on a printer.
void RunPrintDialog(bool preview, QWidget *parent, const std::function<void(QPrinter *)> &paint)
{
    // Exceptions from painting become a warning here, so callers can run this straight from a
    // command. The parent must not be null, since its title heads that warning.
    try {
        QPrinter printer;
        if (preview) {
            QPrintPreviewDialog dialog(&printer, parent);
            // The painting has to be attached before exec, because the preview asks for its pages
            // while it is open.
            PaintPreviewWith(dialog, parent, paint);
            dialog.exec();
        } else {
            QPrintDialog dialog(&printer, parent);
            if (dialog.exec() == QDialog::Accepted)
                paint(&printer);
        }
    } catch (const std::exception &e) {
        AskUser(TAskKind::Warning, parent->windowTitle(), QString::fromUtf8(e.what()));
    }
}

} // namespace

// A text document draws itself on the printer directly, so nothing has to be waited for.
void PrintReportBrowser(QTextBrowser *browser, bool preview, QWidget *parent)
{
    RunPrintDialog(preview, parent, [browser](QPrinter *target) { browser->document()->print(target); });
}

void PrintReportBrowser(QWebEngineView *browser, bool preview, QWidget *parent)
{
    // Chromium prints asynchronously; the page must be drawn before the dialog goes on.
    RunPrintDialog(preview, parent, [browser](QPrinter *target) { PrintWebView(browser, target); });
}

// The dialogKey finds the title, and the same key with "Filter" appended finds the file filter.
// The extension comes without its dot: "ranks" and "csv" propose "ranks.csv". write runs only once
// a file is chosen, and what it throws reaches the caller.
void RunReportSaveDialog(QWidget *parent, const char *dialogKey, const QString &defaultExt, const QString &title,
                         const std::function<void(const QString &)> &write)
{
    const QString reports = QStringLiteral("qvReports");
    TSaveDialog dialog;
    dialog.Title = qvText(reports, QString::fromLatin1(dialogKey));
    dialog.Filter = qvText(reports, QString::fromLatin1(dialogKey) + QStringLiteral("Filter"));
    dialog.DefaultExt = defaultExt;
    dialog.FileName = title + u'.' + defaultExt;
    dialog.Parent = parent;
    if (dialog.Execute())
        write(dialog.FileName);
}

namespace {

QString ReportViewToolsWriting; // the file FillReport is writing (main thread only)

} // namespace

// Empty outside FillReport; code that builds content can use this to tell whether it is writing
// into a report file.
QString ReportBeingWritten() { return ReportViewToolsWriting; }

// Returns the reference a report should use for a picture, copying the file next to the report
// where needed. With the report "pagerank_3390.html" and the suffix "chart.png" the copy is
// "pagerank_3390_chart.png"; the suffix must bring the extension. The result is a plain name, the
// kind SaveReportWithFiles picks up when the report is saved elsewhere.
QString PictureBesideReport(const QString &picture, const QString &suffix)
{
    const QString report = ReportBeingWritten();
    // With no report being written the path is returned unchanged, whereas a missing picture or a
    // failed copy during writing gives an empty string.
    if (report.isEmpty())
        return picture;
    const QFileInfo source(picture);
    if (!source.isFile())
        return {};
    const QFileInfo info(report);
    // A picture already in the report's folder is used under its own name, without a copy.
    if (source.absoluteDir() == info.absoluteDir())
        return source.fileName();
    const QString name = info.completeBaseName() + u'_' + suffix;
    const QString target = info.dir().filePath(name);
    QFile::remove(target);
    return QFile::copy(picture, target) ? name : QString();
}

void FillReport(const QString &file, const QString &templateName, const TReportTags &tags)
{
    // The previous value is kept and put back by the guard, also when an exception leaves the
    // function, so a report written from within another one does not lose the outer file.
    const QString outer = std::exchange(ReportViewToolsWriting, file);
    const auto restore = qScopeGuard([&outer] { ReportViewToolsWriting = outer; });
    TReporter reporter;
    reporter.SetResName(templateName);
    reporter.SetOutFileName(file);
    reporter.OnTag = [&](QObject *, const QByteArray &tag, QByteArray &text) {
        // Tag names are upper-cased before tags sees them, so its comparisons must use capitals.
        const QString name = QString::fromUtf8(tag).toUpper();
        text.clear();
        // The caller's tags come first and can therefore replace the common ones below. A tag that
        // nobody answers leaves an empty text.
        if (tags && tags(name, text))
            return;
        if (!DM)
            return;
        if (name == QLatin1String("TEMPLATECSS"))
            text = DM->GetCSSString().toUtf8();
        else if (name == QLatin1String("LOGO"))
            text = DM->GetLogoString().toUtf8();
        else if (name == QLatin1String("REPORTDESC"))
            text = DM->GetHeaderString().toUtf8();
        else if (name == QLatin1String("FOOTER"))
            text = DM->GetFooterString().toUtf8();
    };
    reporter.Generate();
}

namespace {

TReportTags DefaultReportTags(const QString &title, const std::function<QString()> &content)
{
    // Captures copies, as the returned function outlives this call. content runs only when the
    // template reaches REPORTCONTENT, thus inside FillReport, where PictureBesideReport knows the
    // report.
    return [title, content](const QString &tag, QByteArray &text) {
        if (tag == QLatin1String("TITLE"))
            text = title.toUtf8();
        else if (tag == QLatin1String("REPORTCONTENT"))
            text = content().toUtf8();
        else
            return false;
        return true;
    };
}

} // namespace

// Writes to exactly the file given, with no dated name and no support files.
void FillDefaultReport(const QString &file, const QString &title, const std::function<QString()> &content)
{
    FillReport(file, QStringLiteral("DEFAULT_REPORT"), DefaultReportTags(title, content));
}

// Two calls within one minute name the same file; replace then decides whether the second writes
// it again or returns the existing one.
QString WriteDatedReport(const QString &folder, const QString &prefix, bool withSupportFiles,
                         const QString &templateName, const TReportTags &tags, bool replace)
{
    return WriteReportOfMinute(folder, prefix, ReportMinutes(QDateTime::currentDateTime()), withSupportFiles,
                               templateName, tags, replace);
}

// Tells a finished report from one whose writing broke off, by the closing tag at its end. The tag
// takes 7 of the 64 bytes read, which leaves room for 57 blanks.
bool IsWholeReport(const QString &file)
{
    // The closing tag with the blanks a template may put after it.
    constexpr qint64 kTail = 64;
    QFile report(file);
    if (!report.open(QIODevice::ReadOnly))
        return false;
    // A file of 1000 bytes is read from 936; one shorter than the tail is read from its start.
    report.seek(std::max<qint64>(report.size() - kTail, 0));
    return report.read(kTail).trimmed().toLower().endsWith("</html>");
}

QString WriteReportOfMinute(const QString &folder, const QString &prefix, qint64 minutes, bool withSupportFiles,
                            const QString &templateName, const TReportTags &tags, bool replace, int nth)
{
    QDir().mkpath(folder);
    // Done even if the existing report is kept below, so its support files are prepared as well.
    if (withSupportFiles && DM)
        DM->PrepareReportFiles(folder);
    const QString file = PrefixedReportFile(folder, prefix, minutes, nth);
    // Without replace an existing report is kept only if it is complete; a partial one is written
    // again.
    if (!replace && IsWholeReport(file))
        return file;
    QFile::remove(file);
    FillReport(file, templateName, tags);
    return file;
}

QString WriteDatedReport(const QString &folder, const QString &prefix, bool withSupportFiles, const QString &title,
                         const std::function<QString()> &content)
{
    return WriteDatedReport(folder, prefix, withSupportFiles, QStringLiteral("DEFAULT_REPORT"),
                            DefaultReportTags(title, content));
}

// The first report of a minute carries no number, later ones do: 3390 with nth 2 ends in
// "3390_2.html". ReportHistory rejects "_1", so that form must not be produced here.
QString PrefixedReportFile(const QString &folder, const QString &prefix, qint64 minutes, int nth)
{
    const QString apart = nth > 1 ? QStringLiteral("_%1").arg(nth) : QString();
    return QDir(folder).filePath(QStringLiteral("%1%2%3.html").arg(prefix).arg(minutes).arg(apart));
}

void FillReportHistory(QListWidget *list, const QString &folder, const QString &prefix)
{
    list->clear();
    for (const THistoryEntry &entry : ReportHistory(folder, prefix)) {
        auto *item = new QListWidgetItem(entry.Caption, list);
        // Minute and number are enough to rebuild the file name, so no path is stored with the
        // entry.
        item->setData(Qt::UserRole, entry.Minutes);
        item->setData(kHistoryNthRole, entry.Nth);
    }
}

// folder and prefix must be the ones the list was filled with, or the name points to another file.
QString HistoryEntryFile(const QListWidgetItem *item, const QString &folder, const QString &prefix)
{
    return PrefixedReportFile(folder, prefix, item->data(Qt::UserRole).toLongLong(), item->data(kHistoryNthRole).toInt());
}

void DeleteSelectedReports(QListWidget *list, const QString &folder, const QString &prefix, const QString &caption)
{
    if (list->selectedItems().isEmpty() ||
        !AskUser(TAskKind::Confirmation, caption, qvText(QStringLiteral("qvReports"), QStringLiteral("IDS_1"))))
        return;
    // selectedItems returns its own list, so deleting entries inside the loop does not disturb it.
    // Deleting an item also takes it out of the widget; an entry whose file could not be removed
    // stays listed.
    for (QListWidgetItem *item : list->selectedItems())
        if (QFile::remove(HistoryEntryFile(item, folder, prefix)))
            delete item;
}


// The button itself opens the template choice and generates only if one was made; its arrow opens
// a menu whose entries generate at once. The objects belong to bar, and the returned action is the
// button's own.
QAction *AddTemplateButton(QToolBar *bar, const QString &caption, const std::function<void()> &generate)
{
    auto *choose = new QAction(caption, bar);
    QObject::connect(choose, &QAction::triggered, bar, [generate] {
        if (ChooseProjectReportTemplate())
            generate();
    });
    auto *templates = new QMenu(bar);
    // Filled anew on each opening, so the menu shows the templates as they are at that moment.
    QObject::connect(templates, &QMenu::aboutToShow, bar, [templates] {
        templates->clear();
        FillReportTemplateMenu(templates);
    });
    QObject::connect(templates, &QMenu::triggered, bar, [generate] { generate(); });
    auto *button = new QToolButton(bar);
    button->setDefaultAction(choose);
    button->setMenu(templates);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(button);
    return choose;
}


// The folder name is appended as text, so the project's data folder has to end with a separator.
// The result ends with one too.
QString ReportFolderOf(TQVProject *project)
{
    return project ? GetProjectDataFolder(project) + QStringLiteral("Reports/") : g_ReportFolder;
}


} // namespace qv
