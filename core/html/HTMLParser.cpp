#include "html/HTMLParser.h"

#include "html/HTMLPageHead.h"
#include "html/HTMLParseMachine_p.h"
#include "html/htmlmisc.h"

THTMLParser::THTMLParser(QObject *owner)
    : QObject(owner), FTree(new TTagNode)
{
}

THTMLParser::~THTMLParser()
{
    delete FTree;
}

void THTMLParser::Parse(const QString &text)
{
    if (FParsing)
        return;
    FParsing = true;
    struct ResetParsing {
        bool &flag;
        ~ResetParsing() { flag = false; }
    } reset{FParsing};
    FTree->Clear();
    // A shared copy: a handler may replace the string passed in (HTML, say) while we read it.
    const QString source = text;
    THTMLParseMachine::Run(*this, source, FTree);
}

void THTMLParser::Clear()
{
    // The running parse holds nodes of the tree on its stack.
    if (!FParsing)
        FTree->Clear();
}

void THTMLParser::NotifyTag(TTagNode *node)
{
    if (FOnHTMLTag)
        FOnHTMLTag(this, node);
}

void THTMLParser::NotifySyntax(TErrorType errorType, const QString &text, int row, int col)
{
    if (FOnSyntaxWarning)
        FOnSyntaxWarning(this, text + QStringLiteral(" [Row:%1,Col:%2]").arg(row).arg(col));
    if (FOnError)
        FOnError(this, errorType, text, row, col);
}

TTagNode *THTMLParser::PageHead() const
{
    return FindPageHead(FTree);
}

QString THTMLParser::GetTitle()
{
    Parse(FHTML);
    const TTagNode *title = FindPageTitle(FTree);
    return title ? HTMLUnescape(title->GetPCData()) : QString();
}

bool THTMLParser::SetTitle(const QString &value)
{
    Parse(FHTML);
    const QString element = QStringLiteral("<title>%1</title>").arg(HTMLEscape(value));
    if (const TTagNode *title = FindPageTitle(FTree)) {
        // Without an end tag (TagLength 0) only the start tag is replaced.
        const int length = title->GetTagLength() > 0 ? title->GetTagLength() - 1
                                                     : title->GetTagEndPos() - 1 - title->GetTagPos();
        FHTML.replace(title->GetTagPos(), length, element);
    } else if (const TTagNode *head = PageHead()) {
        FHTML.insert(head->GetTagEndPos() - 1, u'\n' + element);
    } else {
        return false;
    }
    return true;
}

TTagNode *THTMLParser::FindMeta(const QString &name) const
{
    for (TTagNode *meta : FindPageMetas(FTree)) {
        if (meta->GetParam(u"name").compare(name, Qt::CaseInsensitive) == 0
            || meta->GetParam(u"http-equiv").compare(name, Qt::CaseInsensitive) == 0)
            return meta;
    }
    return nullptr;
}

QString THTMLParser::GetMeta(const QString &name)
{
    Parse(FHTML);
    const TTagNode *meta = FindMeta(name);
    return meta ? HTMLUnescape(meta->GetParam(u"content")) : QString();
}

bool THTMLParser::SetMeta(const QString &name, const QString &value, bool httpEquiv)
{
    Parse(FHTML);
    // Both values are escaped: a quote or "&" in them must not break the attribute.
    const QString tag = QStringLiteral("<meta %1=\"%2\" content=\"%3\" />")
                            .arg(httpEquiv ? QStringLiteral("http-equiv") : QStringLiteral("name"),
                                 HTMLEscapeAttribute(name), HTMLEscapeAttribute(value));
    if (const TTagNode *meta = FindMeta(name)) {
        FHTML.replace(meta->GetTagPos(), meta->GetTagLength() - 1, tag);
    } else if (const TTagNode *title = FindPageTitle(FTree)) {
        if (title->GetTagLength() > 0)
            FHTML.insert(title->GetTagPos() + title->GetTagLength() - 1, u'\n' + tag);
        else  // a TITLE without end tag: in front of it, not inside its text
            FHTML.insert(title->GetTagPos(), tag + u'\n');
    } else {
        return false;
    }
    return true;
}
