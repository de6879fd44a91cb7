#include "qvOptimizationReport.h"

#include "shared/qvAnalysisHistory.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvReports.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <memory>

namespace qvOptimization {

namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 400;

// Two-digit years: 00-49 are this century, 50-99 the last.
int FullYear(int year) { return year >= 100 ? year : (year < 50 ? 2000 + year : 1900 + year); }

bool ToNumbers(const QStringList &parts, QList<int> &numbers)
{
    for (const QString &part : parts) {
        bool ok = false;
        numbers << part.toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// The date part of text in the order the short date format names day, month and year (its
// first letter decides, as two numbers then mean day and month); the time part after a blank
// as hours, minutes and seconds.
QDateTime ParseShortDate(const QString &text, const TChartDateSettings &settings, int currentYear)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QString timePart = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    const QStringList parts = datePart.split(settings.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    QList<int> numbers;
    if (!ToNumbers(parts, numbers))
        return {};
    const QChar first = settings.ShortDateFormat.isEmpty() ? u'd' : settings.ShortDateFormat.at(0).toLower();
    int day = 0, month = 0, year = currentYear;
    if (first == u'y') {
        if (numbers.size() == 3)
            year = FullYear(numbers.takeFirst());
        month = numbers[0];
        day = numbers[1];
    } else if (first == u'm') {
        month = numbers[0];
        day = numbers[1];
        if (numbers.size() == 3)
            year = FullYear(numbers[2]);
    } else {
        day = numbers[0];
        month = numbers[1];
        if (numbers.size() == 3)
            year = FullYear(numbers[2]);
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        const QStringList clock = timePart.split(u':');
        if (clock.size() < 2 || clock.size() > 3)
            return {};
        QList<int> values;
        if (!ToNumbers(clock, values))
            return {};
        time = QTime(values[0], values[1], values.size() == 3 ? values[2] : 0);
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QDateTime ReadChartDate(QString text, TChartDateSettings &settings)
{
    qsizetype digit = 0;
    while (digit < text.size() && !(text[digit] >= u'0' && text[digit] <= u'9'))
        ++digit;
    if (digit >= text.size())
        return {};
    if (digit > 0) {
        // A separator just before the date that the format also uses past its start: the
        // format goes on from there.
        const qsizetype inFormat = settings.ShortDateFormat.indexOf(text[digit - 1]);
        if (inFormat > 0)
            settings.ShortDateFormat = settings.ShortDateFormat.mid(inFormat + 1);
        text = text.mid(digit);
    }
    if (text.contains(u'.')) {
        // Dates with dots are written day first (German, French, Spanish), whatever the
        // interface's own short format says.
        settings.DateSeparator = u'.';
        return ParseShortDate(text, {QStringLiteral("dd.MM.yyyy"), u'.'}, QDate::currentDate().year());
    }
    if (text.contains(u'/'))
        settings.DateSeparator = u'/';
    else if (text.contains(u'-'))
        settings.DateSeparator = u'-';
    return ParseShortDate(text, settings, QDate::currentDate().year());
}

double ReadRating(const QString &text)
{
    // Written with "." whatever the desktop's language; older lines may use the user's comma.
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : QLocale().toDouble(text.trimmed());
}

} // namespace

qint64 AnalysisReportNumber(const TQVProject &project, const QDateTime &now)
{
    const TSiteAnalysisItem *analysis = project.AnalysisItem();
    if (project.GetModified() || !analysis || analysis->GetDate() <= 0)
        return qv::ReportMinutes(now);
    return qv::ReportMinutes(qv::DayNumberToDateTime(analysis->GetDate()));
}

QString ChartPictureOf(const QString &reportFile)
{
    const QFileInfo info(reportFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
}

QString WriteAnalysisReport(const QString &folder, qint64 number, const std::function<void(const QString &file)> &named,
                            const std::function<void(const QString &picture)> &drawChart)
{
    QDir().mkpath(folder);
    if (qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = qv::PrefixedReportFile(folder, QString::fromLatin1(kAnalysisReportPrefix), number);
    const QString picture = ChartPictureOf(file);
    for (const QString &old : {file, picture})
        if (QFile::exists(old) && !QFile::remove(old))
            throw std::runtime_error(QStringLiteral("Cannot delete file \"%1\".").arg(old).toStdString());
    if (named)
        named(file);
    if (drawChart)
        drawChart(picture);
    // The reports window builds the content; without one (tools, tests) a passing one does.
    std::unique_ptr<qv::TfrmReports> own;
    qv::TfrmReports *reports = qv::frmReports();
    if (!reports) {
        own = std::make_unique<qv::TfrmReports>();
        reports = own.get();
    }
    reports->Hint = qv::qvText(QStringLiteral("qvReports"), QStringLiteral("IDS_2"));
    qv::FillReport(file, QStringLiteral("ANALYSIS_REPORT"), [reports](const QString &tag, QByteArray &text) {
        reports->OnHTMLReporterTag(nullptr, tag.toUtf8(), text);
        return true;
    });
    return file;
}

TChartDateSettings UserChartDateSettings()
{
    TChartDateSettings settings;
    settings.ShortDateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    settings.DateSeparator = u'/';
    for (const QChar c : settings.ShortDateFormat)
        if (!c.isLetter()) {
            settings.DateSeparator = c;
            break;
        }
    return settings;
}

QList<TRatingBar> RatingBars(const QStringList &lines, TChartDateSettings &settings, const QDateTime &now)
{
    QList<TRatingBar> bars;
    for (const QString &line : lines) {
        TRatingBar bar;
        if (qvAnalysis::ParseRatingHistoryLine(line, bar.Date, bar.Rating)) {
            bars << bar;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        bar.Date = ReadChartDate(equals < 0 ? line : line.left(equals), settings);
        if (!bar.Date.isValid())
            bar.Date = now;
        bar.Rating = equals < 0 ? 0 : ReadRating(line.mid(equals + 1));
        bars << bar;
    }
    return bars;
}

void FillRatingChart(QChart *chart, const QList<TRatingBar> &bars, const QColor &color, const QString &dateTitle,
                     const QString &valueTitle)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis); // the chart gives the axis back to us
        delete axis;
    }
    auto *set = new QBarSet(valueTitle);
    set->setColor(color);
    QStringList dates;
    for (const TRatingBar &bar : bars) {
        set->append(bar.Rating);
        dates << QLocale().toString(bar.Date, QLocale::ShortFormat);
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *dateAxis = new QBarCategoryAxis;
    dateAxis->append(dates);
    dateAxis->setTitleText(dateTitle);
    auto *valueAxis = new QValueAxis;
    valueAxis->setRange(0, 100);
    valueAxis->setTitleText(valueTitle);
    chart->addAxis(dateAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(dateAxis);
    series->attachAxis(valueAxis);
    chart->legend()->hide();
}

bool SaveRatingChartPicture(const QList<TRatingBar> &bars, const QColor &color, const QString &dateTitle,
                            const QString &valueTitle, const QString &fileName)
{
    QGraphicsScene scene;
    auto *chart = new QChart; // the scene owns it
    scene.addItem(chart);
    FillRatingChart(chart, bars, color, dateTitle, valueTitle);
    chart->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(0, 0, kPictureWidth, kPictureHeight), QRectF(0, 0, kPictureWidth, kPictureHeight));
    }
    return picture.save(fileName, "PNG");
}

} // namespace qvOptimization
