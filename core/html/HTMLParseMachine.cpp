#include "html/HTMLParseMachine_p.h"

#include "html/HTMLParseMachineScan_p.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "html/HTMLStartTagStates_p.h"
#include "html/htmlmisc.h"

#include <algorithm>

namespace {

enum class State { Text, Tag, EndTag, Comment, Declaration, DeclarationComment, Bracket, RawText };

bool IsWhite(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// A view, not a copy: a comment left open is checked again at each ">" inside it.
QStringView TrimRight(QStringView text)
{
    while (!text.isEmpty() && text.back().unicode() <= u' ')
        text.chop(1);
    return text;
}

// run: the text after "<!".
TTagNode *NewCommentNode(const QString &run)
{
    auto *node = new TTagNode;
    node->SetNodeType(ntComment);
    QStringView text = QStringView(run);
    const QString trimmed = TrimText(text);
    if (trimmed.startsWith(u"--")) {
        QStringView inner = QStringView(trimmed).mid(2);
        if (inner.endsWith(u"--"))
            inner.chop(2);
        node->SetCaption(QStringLiteral("!"));
        node->SetText(TrimText(inner));
    }
    return node;
}

// run: the text after "<!" or "<?".
TTagNode *NewDeclarationNode(const QString &run)
{
    auto *node = new TTagNode;
    const QString text = TrimText(run);
    if (text.isEmpty())
        return node;
    if (text.startsWith(u"[CDATA")) {
        node->SetNodeType(ntCData);
        node->SetCaption(QStringLiteral("CDATA"));
        QStringView inner = QStringView(text).mid(6);
        inner.chop(std::min<qsizetype>(2, inner.size()));
        node->SetText(TrimText(inner).mid(1));
        return node;
    }
    node->SetNodeType(ntDeclaration);
    const qsizetype blank = text.indexOf(u' ');
    node->SetCaption(u'!' + (blank < 0 ? text : text.left(blank)));
    if (blank >= 0)
        node->SetText(text.mid(blank + 1));
    return node;
}

class Machine {
public:
    Machine(THTMLParser &parser, const QString &text, TTagNode *tree)
        : FParser(parser), FSource(new THTMLSource(text)), FText(FSource->text),
          FChars(reinterpret_cast<const char16_t *>(FText.utf16())), FSize(FText.size()), FReader(FText), FTree(tree)
    {
    }

    void Run();

private:
    // Look-ahead: the k characters after the current one equal s (letter case ignored
    // when asked).
    bool NextIs(QStringView s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return FIndex + 1 + s.size() <= FSize
            && QStringView(FChars + FIndex + 1, s.size()).compare(s, cs) == 0;
    }
    bool NextCharIs(char16_t c) const { return FIndex + 1 < FSize && FChars[FIndex + 1] == c; }
    qsizetype Pos() const { return FIndex + 1; }
    QString CurrentRun() const { return FText.mid(FStart - 1, std::max<qsizetype>(FCount, 0)); }
    QStringView CurrentRunView() const { return QStringView(FChars + FStart - 1, std::max<qsizetype>(FCount, 0)); }
    QString TakeRun()
    {
        QString run = CurrentRun();
        ResetRun();
        return run;
    }
    void ResetRun()
    {
        FStart = Pos() + 1;
        FCount = 0;
    }

    void Attach(TTagNode *node);
    // A comment or declaration, which began at the last "<".
    void AttachAtLessThan(TTagNode *node)
    {
        node->SetTagPos(int(FLtPos - 1));
        Attach(node);
    }
    void AttachText();
    TTagNode *OpenNode() const { return FOpen.empty() ? nullptr : FOpen.back().second; }
    void PushOpen(TTagInfo *info, TTagNode *node)
    {
        ++info->open;
        FOpen.emplace_back(info, node);
    }
    TTagInfo *PopOpen()
    {
        TTagInfo *info = FOpen.back().first;
        --info->open;
        FOpen.pop_back();
        return info;
    }
    void OnLessThan();
    void OnGreaterThan();
    void MakeElement();
    void CloseElements();
    // Follows the attributes of a start tag outside its quoted values, opening one at its quote.
    void TrackTagQuotes(char16_t c);
    // Passes characters that change nothing but counts; true at the end of the text.
    bool SkipPlainRun();
    // At a "<": a server page's code that opens here and is closed is passed whole, as a node of
    // its own in text or as part of the tag it stands in; false when none opens.
    bool SkipServerPart();
    // Moves over the characters up to `to` (exclusive), counting rows and columns.
    void PassTo(qsizetype to);
    void Warn(TErrorType type, const QString &text);

    THTMLParser &FParser;
    QExplicitlySharedDataPointer<THTMLSource> FSource;
    const QString &FText;
    const char16_t *FChars;
    qsizetype FSize;
    // Reads code and what quoted values hold, each search once, so that a page of stray "<%"
    // or of tags in values stays linear.
    TTagPartReader FReader;
    TTagNode *FTree;
    std::vector<std::pair<TTagInfo *, TTagNode *>> FOpen;  // open elements, innermost last
    TTagNames FNames;

    State FState = State::Text;
    qsizetype FIndex = 0;      // zero-based index of the current character (Pos - 1)
    qsizetype FStart = 1;      // one-based start of the current run
    qsizetype FCount = 0;      // its length; -1 right after the "<" that ends raw text
    int FRow = 2;              // rows count from 2 for the first line
    int FCol = 1;
    char16_t FPrev = 0;        // 0: no previous character
    qsizetype FLtPos = 0;      // one-based position of the last "<"
    int FLtRow = 0;
    int FLtCol = 0;
    char16_t FQuote = 0;       // inside a quoted attribute value of a start tag
    qsizetype FValueEnd = -1;  // where that value's closing quote stands once read (the text's
                               // size: none); -1 before
    TStartTagState FInTag = TStartTagState::TagName; // outside quoted values
};

void Machine::Run()
{
    for (FIndex = 0; FIndex < FSize; ++FIndex) {
        if (SkipPlainRun())
            break;
        const char16_t c = FChars[FIndex];
        if (c == u'<' && (FState == State::Text || FState == State::Tag) && SkipServerPart())
            continue;
        if (FState == State::Tag && FQuote) {
            if (c == FQuote)
                FQuote = 0;
            ++FCount;
        } else {
            if (FState == State::Tag)
                TrackTagQuotes(c);
            switch (c) {
            case u'!':
                if (FState == State::Tag && FPrev == u'<') {
                    FState = NextIs(u"--") ? State::Comment : State::Declaration;
                    ResetRun();
                } else {
                    ++FCount;
                }
                break;
            case u'-':
                if (FState == State::Declaration && IsWhite(FPrev) && NextCharIs(u'-'))
                    FState = State::DeclarationComment;
                else if (FState == State::DeclarationComment && NextCharIs(u'-'))
                    FState = State::Declaration;
                ++FCount;
                break;
            case u'/':
                if (FState == State::Tag && FPrev == u'<') {
                    FState = State::EndTag;
                    ResetRun();
                } else if (!(FState == State::Tag && NextCharIs(u'>'))) {
                    ++FCount;  // the "/" of "<br/>" is not part of the run
                }
                break;
            case u'<':
                OnLessThan();
                break;
            case u'>':
                OnGreaterThan();
                break;
            case u'?':
                if (FState == State::Tag && FPrev == u'<') {
                    FState = State::Declaration;
                    ResetRun();
                } else {
                    ++FCount;
                }
                break;
            case u'[':
                ++FCount;
                if (FState == State::Declaration)
                    FState = State::Bracket;
                break;
            case u']':
                if (FState == State::Bracket && NextCharIs(u'>'))
                    FState = State::Declaration;
                ++FCount;
                break;
            default:
                ++FCount;
                break;
            }
        }
        FPrev = c;
        if (c == u'\n') {
            ++FRow;
            FCol = 1;
        } else {
            ++FCol;
        }
    }
    // Text after the last tag becomes a node too, so fragments keep their last words.
    // Elements still open stay in the tree without an event.
    if (FState == State::Text && FCount >= 1) {
        FLtRow = FRow;
        FLtCol = FCol;
        AttachText();
    }
}

void Machine::AttachText()
{
    auto *node = new TTagNode;
    node->SetNodeType(ntText);
    node->SetCaption(QStringLiteral("PCDATA"));
    node->SetSourceSpan(FSource, int(FStart - 1), int(std::max<qsizetype>(FCount, 0)));
    node->SetTagPos(int(FStart - 1));
    Attach(node);
}

bool Machine::SkipPlainRun()
{
    // In text, script, style and comments only "<" and ">" matter; a quoted value is read to
    // its end in one go. Runs of other characters are taken in one go.
    qsizetype i = 0;
    const qsizetype from = FIndex;
    if (FState == State::Tag) {
        if (!FQuote)
            return false;
        i = FValueEnd >= 0 ? FValueEnd : FindQuoteOrValuePart(FChars, from, FSize, FQuote);
        if (i < FSize && FChars[i] != FQuote) {
            // Most values hold nothing that may open a part and end at their first quote. In
            // others a tag, code or a template's part may hold quotes of its own; the tree's
            // readers of the start tag end the value where this parse did.
            bool pastFirstQuote = false;
            FValueEnd = i = FReader.ValueEnd(from, QChar(FQuote), &pastFirstQuote);
            if (pastFirstQuote)
                FSource->valuesPastQuotes.append({from, FValueEnd});
        }
    } else if (FState == State::Text || FState == State::RawText || FState == State::Comment) {
        i = FindEither(FChars, from, FSize, u'<', u'>');
    } else {
        return false;
    }
    const char16_t *begin = FChars + from;
    const char16_t *end = FChars + i;
    if (const auto lines = std::count(begin, end, u'\n')) {
        FRow += int(lines);
        const char16_t *lastBreak = end - 1;
        while (*lastBreak != u'\n')
            --lastBreak;
        FCol = int(end - lastBreak);
    } else {
        FCol += int(i - from);
    }
    if (i == from)
        return false;
    FCount += i - from;
    FPrev = FChars[i - 1];
    FIndex = i;
    return i >= FSize;
}

bool Machine::SkipServerPart()
{
    // Only "<?" and "<%" open code: most "<" are looked at no further.
    if (FIndex + 1 >= FSize || (FChars[FIndex + 1] != u'?' && FChars[FIndex + 1] != u'%'))
        return false;
    const qsizetype end = FReader.CodeEnd(FIndex);
    if (end < 0)
        return false;
    const qsizetype from = FIndex;
    if (FState == State::Text) {
        if (FCount >= 1) {
            FLtRow = FRow;
            FLtCol = FCol;
            AttachText();
        }
        FLtRow = FRow;
        FLtCol = FCol;
        PassTo(end);
        auto *node = new TTagNode;
        node->SetNodeType(ntServerCode);
        node->SetCaption(FChars[from + 1] == u'?' ? QStringLiteral("?") : QStringLiteral("%"));
        node->SetSourceSpan(FSource, int(from), int(end - from));
        node->SetTagPos(int(from));
        node->SetTagEndPos(int(end + 1));
        node->SetTagLength(int(end - from + 1));
        Attach(node);
        ResetRun();
    } else {
        PassTo(end);
        FCount += end - from;
    }
    return true;
}

void Machine::PassTo(qsizetype to)
{
    for (; FIndex < to; ++FIndex) {
        if (FChars[FIndex] == u'\n') {
            ++FRow;
            FCol = 1;
        } else {
            ++FCol;
        }
    }
    FPrev = FChars[to - 1];
    // The loop of Run steps on to `to`.
    --FIndex;
}

void Machine::TrackTagQuotes(char16_t c)
{
    if (OpensQuotedValue(FInTag, c)) {
        FQuote = c;
        FValueEnd = -1;
    }
    FInTag = NextStartTagState(FInTag, c);
}

void Machine::Attach(TTagNode *node)
{
    TTagNode *parent = OpenNode();
    (parent ? parent : FTree)->AddChild(node);
    node->SetLine(FRow);
    node->SetCol(FCol);
    node->SetLineStart(FLtRow);
    node->SetColStart(FLtCol);
}

void Machine::OnLessThan()
{
    FLtPos = Pos();
    switch (FState) {
    case State::Tag:
        Warn(etULQ, QStringLiteral("Unexpected \"<\" encountered"));
        ++FCount;
        break;
    case State::Comment:
    case State::DeclarationComment:
    case State::Bracket:
        ++FCount;
        break;
    case State::RawText:
        // Only the matching end tag ends script or style; its content is dropped.
        if (NextIs(u"/script", Qt::CaseInsensitive) || NextIs(u"/style", Qt::CaseInsensitive)) {
            FStart = Pos() + 2;
            FCount = -1;
            FState = State::EndTag;
        }
        break;
    case State::Text:
    case State::EndTag:
    case State::Declaration:
        if (FCount >= 1) {
            FLtRow = FRow;
            FLtCol = FCol;
            AttachText();
            ResetRun();
        } else {
            FStart = Pos() + 1;
        }
        FState = State::Tag;
        FQuote = 0;
        FInTag = TStartTagState::TagName;
        break;
    }
    FLtRow = FRow;
    FLtCol = FCol;
}

void Machine::OnGreaterThan()
{
    switch (FState) {
    case State::Tag:
        MakeElement();
        break;
    case State::EndTag:
        CloseElements();
        FState = State::Text;
        break;
    case State::Comment:
    case State::DeclarationComment:
        if (TrimRight(QStringView(FChars + FStart - 1, std::max<qsizetype>(FCount, 0))).endsWith(u"--")) {
            AttachAtLessThan(NewCommentNode(TakeRun()));
            FState = State::Text;
        } else {
            ++FCount;
        }
        break;
    case State::Declaration:
        AttachAtLessThan(NewDeclarationNode(TakeRun()));
        FState = State::Text;
        break;
    case State::Bracket:
        ++FCount;
        break;
    case State::RawText:
        break;
    case State::Text:
        Warn(etURQ, QStringLiteral("Unexpected \">\" encountered"));
        ++FCount;
        break;
    }
}

void Machine::MakeElement()
{
    auto *node = new TTagNode;
    node->SetNodeType(ntElement);
    node->SetTagPos(int(FLtPos - 1));
    node->SetTagEndPos(int(Pos() + 1));
    const QStringView run = CurrentRunView();
    QStringView written = PlainTagName(run);
    QString parsedName;
    if (written.isEmpty()) {
        QStringList params;
        parsedName = ParseTagText(run.toString(), params, FStart - 1, FSource->valuesPastQuotes);
        written = parsedName;
    }
    const TWrittenName &tag = FNames.Find(written);
    TTagInfo *info = tag.info;
    node->SetCaption(tag.caption);
    node->SetSourceSpan(FSource, int(FStart - 1), int(run.size()));
    ResetRun();

    if (!FOpen.empty()) {
        const TTagInfo *top = FOpen.back().first;
        if ((info == top && top->optionalEnd) || (top->paragraph && info->block))
            PopOpen();
    }
    Attach(node);

    if (info->empty) {
        node->SetTagLength(int(Pos() - node->GetTagPos() + 1));
        node->SetIsEmptyElement(true);
        FState = State::Text;
        THTMLParseMachine::NotifyTag(FParser, node);
        return;
    }
    PushOpen(info, node);
    FState = info->raw && FPrev != u'/' ? State::RawText : State::Text;
}

void Machine::CloseElements()
{
    if (TTagNode *last = OpenNode())
        last->SetTagLength(int(Pos() - last->GetTagPos() + 1));
    QStringView written = CurrentRunView();
    while (!written.isEmpty() && written.front().unicode() <= u' ')
        written = written.mid(1);
    TTagInfo *info = FNames.Find(TrimRight(written)).info;
    ResetRun();
    if (info->open == 0) {
        Warn(etEwoS, QStringLiteral("End tag found without matching start tag: %1").arg(info->name));
        return;
    }
    // Elements closed by an outer end tag are reported innermost first.
    for (;;) {
        THTMLParseMachine::NotifyTag(FParser, OpenNode());
        if (PopOpen() == info || FOpen.empty())
            break;
    }
}

void Machine::Warn(TErrorType type, const QString &text)
{
    THTMLParseMachine::NotifySyntax(FParser, type, text, FRow, FCol);
}

} // namespace

void THTMLParseMachine::Run(THTMLParser &parser, const QString &text, TTagNode *tree)
{
    Machine(parser, text, tree).Run();
}
