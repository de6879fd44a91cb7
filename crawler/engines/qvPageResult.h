#pragma once
// What one page worker takes in and hands back, as plain values: the worker never sees its
// record, only a copy of the record's settings, its id and its generation, and the main
// thread moves the result into the record in one step.

#include "qvLinkList.h"

#include "model/qvTypes.h"
#include "web/qvNormalizedText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <bitset>
#include <optional>

namespace qvSiteMapTypes {

enum TValidationType { vtError, vtWarning };
enum TValidatorMessageCode { mcNone, mcEndTag, mcTagName, mcBrace, mcAttrib, mcTagDispos, mcReqAttrib };

struct TValidationDetailValue {
    int LineNum = 0;
    int ColNum = 0;
    TValidationType DetailType = vtError;
    QString ErrorText;
};

struct TValidationValue {
    QString Filename;
    bool FileIsEmpty = false;
    QList<TValidationDetailValue> Details;
    QString FailureText; // the validator did not run to its end
};

// The record's settings at the moment its worker was made.
struct TPageSettings {
    QString Loc;
    QString TargetURL;
    TLinkTags ReportLinks{ltA, ltAREA, ltFRAME, ltIFRAME};
    bool CheckExternalLinks = false;
    bool ShowExternalLinks = true;
    bool IsLinkInternal = true;
    QStringList TextToSkip;
    QStringList FolderToSkip;
    bool AutoCompress = false;
    QStringList ValidHTMLExtensions;
    QString DefaultPageName;
    QStringList SessionIDs;
    bool ScanSubDomains = false;
    bool BackLinksChecker = false;
    bool HTMLValidator = false;
    bool NeedAlexaRank = false;
    bool NeedPageRank = false;
    bool SkipNoFollow = false;
    double seoMOZChecked = 0;
    // The largest body read, decoded; a larger page fails (the program's MaxPageBytes()).
    qint64 MaxPageBytes = 16 * 1024 * 1024;
    // The site check engine's parse: the on-page texts the SEO analyzer scores, out-links only
    // to pages (an address without extension counts as one), sites told apart by exact host.
    bool OnPageTexts = false;
    // The word delimiters of the settings when the page was started, for the body's facts.
    std::bitset<256> WordDelimiters;
};

// What the site check engine's parse adds to a page's facts.
struct TOnPageTexts {
    QString Keywords;
    QString Refresh;         // up to its first ";"
    QString DuplicatedTitle; // every TITLE, one a line, when there is more than one
    QString Body; // its words as read (VisibleText), entities decoded
    // The body's facts the keyword rules read, with TPageSettings::WordDelimiters: its words
    // (CountWords) and its text as NormalizeKeyword gives it.
    int BodyWords = 0;
    TNormalizedText NormalizedBody;
    std::bitset<256> BodyDelimiters;
    int EmbeddedCSSs = 0;
    qint64 ImagesArea = 0;
    bool NoFrames = false;
    QStringList H1s, HNs, Alts, Links, Bolds, Comments, DuplicatedMeta;
};

// Window messages of the classic design, kept as the codes of a finished page.
enum TPageMessage { pmPageDone = 1365, pmPageFailed = 1366, pmPageAborted = 1367, pmSlotFree = 1368, pmStarted = 1369 };

struct TPageResult {
    quint64 RecordId = 0;
    quint32 Generation = 0;
    TThreadStatus Status = tsCompleted;
    TPageMessage Message = pmPageDone;

    QString Loc;      // the address the worker ended at (redirections change it)
    QString PageHost;
    int StatusCode = 0;
    QString StatusDesc;
    int ErrorCode = 0;
    QString ErrorDesc;
    QString ContentType;
    double Lastmod = 0; // day number, local time
    qint64 DocSize = 0;
    qint64 ServerWaitMs = 0; // until the answer's first byte, redirections included
    QString Title;
    QString Description;
    QString Encoding;
    QString Robots;
    int FramesCount = 0;
    int H1 = 0;
    int H2 = 0;
    int H3 = 0;
    int ScriptsCount = 0;
    int EmbeddedScripts = 0;
    int ExternalScripts = 0;
    int ExternalCSS = 0;
    int SessionIDCount = 0;
    QString AncorText;
    QString Target;
    QString CachedFile;
    QString CompressedFileName;
    qint64 CompressedFileSize = 0;
    int LinksCount = 0;
    TLinkList OutLinks;
    QStringList HREFLangs;
    TOnPageTexts Texts; // filled only with TPageSettings::OnPageTexts
    QByteArray Charset; // the character set the page was read in (DetectHTMLCharset's name)
    bool Aborted = false;

    // Back-link mode.
    QString IPAddress; // the page host's IPv4 address, resolved here so the window never waits on DNS
    bool MetricsFetched = false;
    double PageAuthority = 0;
    double mozRank = 0;
    double DomainAuthority = 0;
    double SubDomainMozRank = 0;
    double seoMOZChecked = 0;
    bool PageRankFetched = false;
    double PageRank = 0;
    int AlexaRank = 0;

    std::optional<TValidationValue> Validation;
    std::optional<int> ErrorsCount; // lines of the validator's error file, when it was read
};

} // namespace qvSiteMapTypes
