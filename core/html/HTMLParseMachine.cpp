#include "html/HTMLParseMachine_p.h"

#include "html/HTMLParseMachineScan_p.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "html/HTMLStartTag_p.h"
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

    // The children gathered are handed over however the parse ends, an exception of a handler
    // too: the tree owns every node.
    ~Machine() { HandOverAllChildren(); }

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
    // Hands the element open at `depth` (0: the tree) the children gathered for it.
    void HandOverChildren(size_t depth)
    {
        if (depth >= FChildren.size() || FChildren[depth].empty())
            return;
        std::vector<THierarchyNode *> &children = FChildren[depth];
        THierarchyNode *parent = depth == 0 ? static_cast<THierarchyNode *>(FTree) : FOpen[depth - 1].second;
        parent->AdoptChildren(children.data(), qsizetype(children.size()));
        children.clear();
    }
    void HandOverAllChildren()
    {
        for (size_t depth = std::min(FChildren.size(), FOpen.size() + 1); depth-- > 0;)
            HandOverChildren(depth);
    }
    TTagInfo *PopOpen()
    {
        HandOverChildren(FOpen.size());
        TTagInfo *info = FOpen.back().first;
        --info->open;
        FOpen.pop_back();
        return info;
    }
    // A character of text, an end tag, a comment or a declaration.
    void OnCharacter(char16_t c);
    void OnLessThan();
    void OnGreaterThan();
    // Reads the start tag whose first character behind its "<" is the current one, through its
    // ">", and makes its element.
    void ReadStartTag();
    void MakeElement(const TStartTagReading &tag, qsizetype firstAttribute);
    void CloseElements();
    // A "<" inside a start tag that opens no code: a warning, and the tag is placed there.
    void OnStrayLessThan(qsizetype at);
    // Passes characters that change nothing but counts; true at the end of the text.
    bool SkipPlainRun();
    // At a "<": a server page's code that opens here and is closed is passed whole, as a node of
    // its own in text or as part of the tag it stands in; false when none opens.
    bool SkipServerPart();
    // Moves over the characters up to `to` (exclusive), counting rows and columns.
    void PassTo(qsizetype to);
    // Counts the rows and columns of the characters from the current one up to `to`
    // (exclusive), which becomes the current one.
    void CountTo(qsizetype to);
    // The same for characters up to `to` whose line feeds are counted already.
    void Passed(qsizetype to, const TLineBreaks &breaks);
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
    // The children of the tree (0) and of each open element (its depth) not yet handed over:
    // an element takes them when it closes, every element still open at the parse's end.
    std::vector<std::vector<THierarchyNode *>> FChildren;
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

    friend struct TParseTagVisitor;
};

// How the parse steps through a start tag (HTMLStartTag_p.h): its code and values read by the
// page's reader, its stray "<" warned of, its attributes kept in the source for the element.
struct TParseTagVisitor : TPageTagReading {
    Machine &M;
    void LessThan(qsizetype at) { M.OnStrayLessThan(at); }
    void Attribute(const TAttributeSpan &span) { M.FSource->attributes.push_back(span); }
};

void Machine::Run()
{
    for (FIndex = 0; FIndex < FSize; ++FIndex) {
        if (SkipPlainRun())
            break;
        const char16_t c = FChars[FIndex];
        if (FState == State::Tag) {
            // Right behind "<": a comment, a declaration or an end tag, else a start tag.
            if (c != u'!' && c != u'/' && c != u'?') {
                ReadStartTag();
                continue;
            }
            FState = c == u'/' ? State::EndTag : c == u'!' && NextIs(u"--") ? State::Comment : State::Declaration;
            ResetRun();
        } else if (c == u'<' && FState == State::Text && SkipServerPart()) {
            continue;
        } else {
            OnCharacter(c);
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

void Machine::OnCharacter(char16_t c)
{
    switch (c) {
    case u'-':
        if (FState == State::Declaration && IsWhite(FPrev) && NextCharIs(u'-'))
            FState = State::DeclarationComment;
        else if (FState == State::DeclarationComment && NextCharIs(u'-'))
            FState = State::Declaration;
        ++FCount;
        break;
    case u'<':
        OnLessThan();
        break;
    case u'>':
        OnGreaterThan();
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
    // In text, script, style and comments only "<" and ">" matter: runs of other characters are
    // taken in one go.
    if (FState != State::Text && FState != State::RawText && FState != State::Comment)
        return false;
    const qsizetype from = FIndex;
    TLineBreaks breaks;
    const qsizetype i = FindEitherCountingLines(FChars, from, FSize, u'<', u'>', &breaks);
    if (i == from)
        return false;
    Passed(i, breaks);
    FCount += i - from;
    FPrev = FChars[i - 1];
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
    return true;
}

void Machine::PassTo(qsizetype to)
{
    CountTo(to);
    FPrev = FChars[to - 1];
    // The loop of Run steps on to `to`.
    --FIndex;
}

void Machine::CountTo(qsizetype to)
{
    Passed(to, CountLineBreaks(FChars, FIndex, to));
}

void Machine::Passed(qsizetype to, const TLineBreaks &breaks)
{
    if (breaks.Count) {
        FRow += int(breaks.Count);
        FCol = int(to - breaks.Last);
    } else {
        FCol += int(to - FIndex);
    }
    FIndex = to;
}

void Machine::ReadStartTag()
{
    const qsizetype from = FIndex;
    const qsizetype firstAttribute = qsizetype(FSource->attributes.size());
    TParseTagVisitor visit{{FReader}, *this};
    const TStartTagReading tag = StepStartTag(FChars, from, FSize, visit);
    if (tag.End >= FSize) {
        // The text ends inside the tag: no element.
        FSource->attributes.resize(size_t(firstAttribute));
        CountTo(FSize);
        return;
    }
    CountTo(tag.End);
    // The "/" of "<br/>" is not part of the tag's text.
    FCount = tag.End - from - (tag.End > from && FChars[tag.End - 1] == u'/' ? 1 : 0);
    FPrev = tag.End > from ? FChars[tag.End - 1] : u'<';
    MakeElement(tag, firstAttribute);
    FPrev = u'>';
    ++FCol;
}

void Machine::OnStrayLessThan(qsizetype at)
{
    CountTo(at);
    FLtPos = at + 1;
    Warn(etULQ, QStringLiteral("Unexpected \"<\" encountered"));
    FLtRow = FRow;
    FLtCol = FCol;
}

void Machine::Attach(TTagNode *node)
{
    const size_t depth = FOpen.size();
    node->SetBuilderParent(depth == 0 ? static_cast<THierarchyNode *>(FTree) : FOpen.back().second);
    if (FChildren.size() <= depth)
        FChildren.resize(depth + 1);
    FChildren[depth].push_back(node);
    node->SetLine(FRow);
    node->SetCol(FCol);
    node->SetLineStart(FLtRow);
    node->SetColStart(FLtCol);
}

void Machine::OnLessThan()
{
    FLtPos = Pos();
    switch (FState) {
    case State::Tag: // a start tag is read whole (ReadStartTag)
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
        break;
    }
    FLtRow = FRow;
    FLtCol = FCol;
}

void Machine::OnGreaterThan()
{
    switch (FState) {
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
    case State::Tag: // a start tag is read whole (ReadStartTag)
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

void Machine::MakeElement(const TStartTagReading &tag, qsizetype firstAttribute)
{
    auto *node = new TTagNode;
    node->SetNodeType(ntElement);
    node->SetTagPos(int(FLtPos - 1));
    node->SetTagEndPos(int(Pos() + 1));
    const qsizetype from = FStart - 1;
    const TWrittenName &name = FNames.Find(QStringView(FChars + from, tag.NameTo - from));
    TTagInfo *info = name.info;
    node->SetCaption(name.caption);
    node->SetSourceSpan(FSource, int(from), int(std::max<qsizetype>(FCount, 0)));
    node->SetSourceAttributes(int(firstAttribute), int(qsizetype(FSource->attributes.size()) - firstAttribute), tag.Whole);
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
        HandOverChildren(FOpen.size());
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
