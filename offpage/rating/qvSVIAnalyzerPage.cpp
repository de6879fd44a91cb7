// The page step, which loads the site's start page into the browser control and reads its
// facts, and the steps that score the start page and its robots.txt.

#include "qvSVIAnalyzer.h"
#include "qvSVIAnalyzer_p.h"

#include "qvSVIFactorRules.h"
#include "qvSVIFactorTree.h"

#include "app/qvUtilsSystem.h"
#include "browser/WebBrowser2.h"
#include "html/HTMLCharset.h"
#include "html/HTMLParser.h"
#include "html/HTMLTree.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatSystem.h"
#include "web/ThisAndThatText.h"

#include <QFile>
#include <QLabel>

#include <algorithm>
#include <stdexcept>

namespace qvSVIAnalyzer {

using namespace detail;
using namespace qvSVIFactors;
using namespace qvSVIRules;

namespace {

// Tidy's list has more lines than any page is worth when it cannot be read.
constexpr int kUnreadableTidyList = 255;
// Given once, however many sitemaps answer: one and seven both score 5, none scores 0.
constexpr int kSitemapScore = 5;

// A WIDTH or HEIGHT attribute as a number; 0 when absent or no integer.
qint64 Dimension(const QVariant &value)
{
    bool ok = false;
    // The whole text has to be an integer: " 120 " gives 120, while "100%" and "120px" give 0 and
    // so take the image out of the area.
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

int CountLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return kUnreadableTidyList;
    QByteArray text = file.readAll();
    if (text.isEmpty())
        return 0;
    // Closes an unfinished last line so that it counts: two lines of which the second lacks its
    // line feed give 2, not 1.
    if (!text.endsWith('\n'))
        text += '\n';
    return int(text.count('\n'));
}

// The nodes are pointers into the tree of the window's one parser. Callers use them up within
// their step and parse again in the next, so no step relies on an earlier parse.
QList<TTagNode *> ParsedTags(THTMLParser &parser, const QByteArray &source, const char *tag)
{
    parser.Parse(AnsiToString(source));
    TTagNodeList list;
    parser.GetTree()->GetTags(QString::fromLatin1(tag), &list);
    return QList<TTagNode *>(list.begin(), list.end());
}

} // namespace

// Adds to FImagesArea, so the caller has to zero it first. A script that yields no map leaves the
// body empty and the area as it was.
void TfrmSVIAnalyzer::ReadPageFacts()
{
    // Reads the attributes, not the rendered size: an image sized only by a style sheet has null
    // here and adds nothing.
    static const QString script = QStringLiteral(
        "(function() { var sizes = [];"
        " for (var i = 0; i < document.images.length; i++)"
        "   sizes.push([document.images[i].getAttribute('width'), document.images[i].getAttribute('height')]);"
        " return {body: document.body ? document.body.innerText : '', images: sizes}; })()");
    const QVariantMap facts = EvaluateScript(WebBrowser->page(), script).toMap();
    FBody = facts.value(QStringLiteral("body")).toString();
    for (const QVariant &image : facts.value(QStringLiteral("images")).toList()) {
        const QVariantList size = image.toList();
        // Images of 200 x 100 and 50 x 40 add up to 22000; one with a missing height counts 200 x
        // 0 = 0.
        if (size.size() == 2)
            FImagesArea += Dimension(size[0]) * Dimension(size[1]);
    }
}

// Scores no factor and so does without FactorStep: it shows its own status and turns a standard
// exception into FLastError itself. A false result makes a completed run end with Ignore.
bool TfrmSVIAnalyzer::GetSiteAnalysis()
{
    ShowStatus(Text("IDS_45"));
    try {
        // The blank page comes first so that a site that fails to load does not leave the former
        // page in the control.
        NavigateBrowser(QStringLiteral("about:blank"));
        NavigateBrowser(SiteURL());
        // Nothing of the page before (another site of a list) may count for this one.
        FDoc = false;
        FBody.clear();
        FImagesArea = 0;
        if (!FLocalCopy.isEmpty())
            QFile::remove(FLocalCopy);
        FLocalCopy = NewTempFileName();
        const QString source = BrowserSource();
        FDocSource = ToAnsiString(source);
        // The browser's text, saved for the checker in the character set the page declares where
        // the checker reads that one as it is (Latin-1), else in UTF-8: every character kept.
        const bool latin = DetectHTMLCharset(source.toUtf8()) == "windows-1252";
        // Has to name the encoding of the bytes written just below: FDocSource for Latin-1, UTF-8
        // otherwise. A mismatch would make the checker misread characters outside ASCII.
        FLocalCopyEncoding = qv::TidyInputEncoding(latin ? "windows-1252" : "UTF-8");
        QFile copy(FLocalCopy);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(latin ? FDocSource : source.toUtf8()) < 0)
            throw std::runtime_error(copy.errorString().toStdString());
        // Closing flushes the buffer; the checker gets the file by its name and could otherwise
        // find it incomplete.
        copy.close();
        FDoc = !FBrowserFailed;
        if (FDoc) {
            try {
                ReadPageFacts();
            } catch (const std::exception &) {
                // The factors that need these facts then find none.
            }
        }
        return FDoc;
    } catch (const std::exception &e) {
        FLastError = lblKeyword->text() + QStringLiteral("\r\n") + QString::fromUtf8(e.what());
        return false;
    }
}

bool TfrmSVIAnalyzer::GetHTMLCheck()
{
    return FactorStep("IDS_72", kValidHTML, [this](TsviValueItemX &factor) {
        if (FDocSource.isEmpty())
            Fail();
        const int result = qv::RunHTMLTidy(FLocalCopy, FLocalCopyEncoding);
        // A checker that did not run to its end has found nothing: that is no clean page.
        if (result != 0)
            throw std::runtime_error(result == qv::kTidyNotStarted ? "The HTML checker could not be started"
                                                                   : "The HTML checker did not finish in time");
        const int count = CountLines(qv::TidyErrorsFileName());
        factor.SetValue(HTMLCheckScore(count));
        factor.SetData(Formatted(Text("IDS_73"), {QString::number(count)}));
    });
}

bool TfrmSVIAnalyzer::GetNoFrames()
{
    return FactorStep("IDS_37", kNoFrames, [this](TsviValueItemX &factor) {
        if (!FDoc || FDocSource.isEmpty())
            Fail();
        // No FRAME tag scores 10; with frames, a noframes tag in the source still earns 5, and
        // without one the score is 0.
        if (ParsedTags(*HTMLParser, FDocSource, "FRAME").isEmpty()) {
            factor.SetValue(10);
            factor.SetData(Text("IDS_38"));
        } else if (FDocSource.contains("<noframes>")) {
            factor.SetValue(5);
            factor.SetData(Text("IDS_40"));
        } else {
            factor.SetValue(0);
            factor.SetData(Text("IDS_41"));
        }
    });
}

bool TfrmSVIAnalyzer::GetNoScripts()
{
    return FactorStep("IDS_42", kNoScripts, [this](TsviValueItemX &factor) {
        if (!FDoc || FDocSource.isEmpty())
            Fail();
        const QList<TTagNode *> scripts = ParsedTags(*HTMLParser, FDocSource, "SCRIPT");
        // Scripts without SRC count as embedded; the others only enter the total. Of five scripts,
        // two of them with SRC, 3 decides the score and the text gets 3 and 5.
        const auto embedded = int(std::count_if(scripts.begin(), scripts.end(), [](const TTagNode *script) {
            return script->GetParam(u"SRC").isEmpty();
        }));
        factor.SetValue(EmbeddedScore(embedded));
        factor.SetData(embedded == 0 ? Text("IDS_43")
                                     : Formatted(Text("IDS_44"), {QString::number(embedded),
                                                                  QString::number(scripts.size())}));
    });
}

bool TfrmSVIAnalyzer::GetNoCSSs()
{
    return FactorStep("IDS_34", kNoCSS, [this](TsviValueItemX &factor) {
        if (FDocSource.isEmpty())
            Fail();
        // Only STYLE elements count; linked style sheets and style attributes do not.
        const auto styles = int(ParsedTags(*HTMLParser, FDocSource, "STYLE").size());
        factor.SetValue(EmbeddedScore(styles));
        factor.SetData(styles == 0 ? Text("IDS_35") : Formatted(Text("IDS_36"), {QString::number(styles)}));
    });
}

bool TfrmSVIAnalyzer::GetSiteMapFiles()
{
    return FactorStep("IDS_46", kSiteMapExists, [this](TsviValueItemX &factor) {
        if (FDocSource.isEmpty())
            Fail();
        QString address = SiteURL();
        if (!address.endsWith(u'/'))
            address += u'/';
        QByteArray robots;
        int status = 0;
        QString statusText;
        // A robots.txt that cannot be fetched is treated as an empty one: the factor then scores 0
        // instead of being marked Failed.
        if (!HttpGet(address + QStringLiteral("robots.txt"), robots, status, statusText))
            robots.clear();
        int count = 0;
        for (const QString &line : AnsiToString(robots).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.contains(QLatin1String("Sitemap"), Qt::CaseInsensitive))
                continue;
            // Cuts at the first colon, so the colon inside the address itself stays. In a line
            // without a colon indexOf gives -1, and the whole line goes to CheckURL.
            QString sitemap = trimmed.mid(trimmed.indexOf(u':') + 1).trimmed();
            if (CheckURL(sitemap, status, statusText))
                ++count;
        }
        factor.SetValue(count > 0 ? kSitemapScore : 0);
        factor.SetData(Formatted(Text("IDS_99"), {QString::number(count)}));
    });
}

bool TfrmSVIAnalyzer::GetTextToImages()
{
    return FactorStep("IDS_60", kImagesToText, [this](TsviValueItemX &factor) {
        if (!FDoc || FDocSource.isEmpty())
            Fail();
        const int score = ImagesToTextScore(FBody.size(), FImagesArea);
        factor.SetValue(score);
        // An area of 0 covers pages without images, images without usable dimensions and facts
        // that could not be read. Otherwise the text depends on the score, with 5 as the lowest
        // for the first one.
        if (FImagesArea == 0)
            factor.SetData(Text("IDS_61"));
        else
            factor.SetData(score > 4 ? Text("IDS_63") : Text("IDS_62"));
    });
}

} // namespace qvSVIAnalyzer
