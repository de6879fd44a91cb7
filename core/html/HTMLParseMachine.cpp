#include "html/HTMLParseMachine_p.h"

#include "html/HTMLParser.h"
#include "html/htmlmisc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

enum class State { Text, Tag, EndTag, Comment, Declaration, DeclarationComment, Bracket, RawText };

// Exact names in place of the older "|name|" substring test, which also matched names
// holding a "|".
constexpr std::array<QStringView, 24> kBlockTags = {
    u"p", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"ul", u"ol", u"dir", u"menu", u"pre",
    u"dl", u"div", u"center", u"noscript", u"noframes", u"blockquote", u"form", u"isindex",
    u"hr", u"table", u"fieldset", u"address"};
constexpr std::array<QStringView, 14> kOptionalEndTags = {
    u"p", u"dt", u"dd", u"li", u"option", u"thead", u"tfoot", u"colgroup", u"tr", u"th",
    u"td", u"body", u"html", u"head"};
constexpr std::array<QStringView, 13> kEmptyTags = {
    u"basefont", u"br", u"area", u"link", u"img", u"param", u"hr", u"input", u"col",
    u"frame", u"isindex", u"base", u"meta"};

template <size_t N>
bool InTable(const std::array<QStringView, N> &table, QStringView name)
{
    return std::find(table.begin(), table.end(), name) != table.end();
}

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

struct ViewHash {
    using is_transparent = void;
    size_t operator()(QStringView s) const { return qHash(s); }
};
struct ViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};

// Index of the first a or b in text from `from`; size when there is none. Eight characters at
// a time where the processor allows: text and script make up most of a page.
qsizetype FindEither(const char16_t *text, qsizetype from, qsizetype size, char16_t a, char16_t b)
{
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, wantA), _mm_cmpeq_epi16(chunk, wantB)));
        if (hits)
            return i + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (text[i] == a || text[i] == b)
            return i;
    }
    return size;
}

// What the parse knows of one lower-case tag name; looked up once per name and page.
struct TagInfo {
    explicit TagInfo(const QString &lower)
        : name(lower), block(InTable(kBlockTags, lower)), optionalEnd(InTable(kOptionalEndTags, lower)),
          empty(InTable(kEmptyTags, lower)), raw(lower == u"script" || lower == u"style"), paragraph(lower == u"p")
    {
    }
    const QString name;
    int open = 0;  // entries on the stack of open elements
    const bool block;
    const bool optionalEnd;
    const bool empty;
    const bool raw;
    const bool paragraph;
};

// A tag name as written (the node's Caption) and its lower-case entry.
struct WrittenName {
    QString caption;
    TagInfo *info;
};

// A tag name as written, when the start tag is plain ("a href=x", "br"): the characters up to
// the first blank. Empty where quotes, "=" or brackets make ParseTagText's rules matter.
QStringView PlainTagName(QStringView run)
{
    qsizetype i = 0;
    for (; i < run.size(); ++i) {
        const char16_t c = run[i].unicode();
        if (c == u' ' || c == u'\t' || c == u'\n')
            break;
        if (c == u'"' || c == u'\'' || c == u'=' || c == u'\r' || c == u'<' || c == u'>')
            return {};
    }
    return run.first(i);
}

class Machine {
public:
    Machine(THTMLParser &parser, const QString &text, TTagNode *tree)
        : FParser(parser), FSource(new THTMLSource(text)), FText(FSource->text),
          FChars(reinterpret_cast<const char16_t *>(FText.utf16())), FSize(FText.size()), FTree(tree)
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
    void AttachText();
    // Interned: a page names few tags many times.
    const WrittenName &TagName(QStringView asWritten);
    TTagNode *OpenNode() const { return FOpen.empty() ? nullptr : FOpen.back().second; }
    void PushOpen(TagInfo *info, TTagNode *node)
    {
        ++info->open;
        FOpen.emplace_back(info, node);
    }
    TagInfo *PopOpen()
    {
        TagInfo *info = FOpen.back().first;
        --info->open;
        FOpen.pop_back();
        return info;
    }
    void OnLessThan();
    void OnGreaterThan();
    void MakeElement();
    void CloseElements();
    void TrackTagQuotes(char16_t c);
    // Passes characters that change nothing but counts; true at the end of the text.
    bool SkipPlainRun();
    void Warn(TErrorType type, const QString &text);

    THTMLParser &FParser;
    QExplicitlySharedDataPointer<THTMLSource> FSource;
    const QString &FText;
    const char16_t *FChars;
    qsizetype FSize;
    TTagNode *FTree;
    std::vector<std::pair<TagInfo *, TTagNode *>> FOpen;  // open elements, innermost last
    std::unordered_map<QString, TagInfo, ViewHash, ViewEqual> FTags;         // by lower-case name
    std::unordered_map<QString, WrittenName, ViewHash, ViewEqual> FWritten;  // by name as written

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
    bool FValueMayStart = false;  // after "=" in a start tag: a quote opens a value
};

void Machine::Run()
{
    for (FIndex = 0; FIndex < FSize; ++FIndex) {
        if (SkipPlainRun())
            break;
        const char16_t c = FChars[FIndex];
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
    Attach(node);
}

const WrittenName &Machine::TagName(QStringView asWritten)
{
    auto it = FWritten.find(asWritten);
    if (it == FWritten.end()) {
        const QString caption = asWritten.toString();
        const QString lower = caption.toLower();
        auto tag = FTags.find(QStringView(lower));
        if (tag == FTags.end())
            tag = FTags.emplace(std::piecewise_construct, std::forward_as_tuple(lower), std::forward_as_tuple(lower)).first;
        it = FWritten.emplace(caption, WrittenName{caption, &tag->second}).first;
    }
    return it->second;
}

bool Machine::SkipPlainRun()
{
    // In text, script, style and comments only "<" and ">" matter; in a quoted value only
    // its closing quote. Runs of other characters are taken in one go.
    char16_t stop = 0;
    if (FState == State::Tag) {
        if (!FQuote)
            return false;
        stop = FQuote;
    } else if (FState != State::Text && FState != State::RawText && FState != State::Comment) {
        return false;
    }
    const qsizetype from = FIndex;
    const qsizetype i = stop ? FindEither(FChars, from, FSize, stop, stop) : FindEither(FChars, from, FSize, u'<', u'>');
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

void Machine::TrackTagQuotes(char16_t c)
{
    if ((c == u'"' || c == u'\'') && FValueMayStart)
        FQuote = c;
    if (c == u'=')
        FValueMayStart = true;
    else if (!IsWhite(c))
        FValueMayStart = false;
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
        FValueMayStart = false;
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
            Attach(NewCommentNode(TakeRun()));
            FState = State::Text;
        } else {
            ++FCount;
        }
        break;
    case State::Declaration:
        Attach(NewDeclarationNode(TakeRun()));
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
        parsedName = ParseTagText(run.toString(), params);
        written = parsedName;
    }
    const WrittenName &tag = TagName(written);
    TagInfo *info = tag.info;
    node->SetCaption(tag.caption);
    node->SetSourceSpan(FSource, int(FStart - 1), int(run.size()));
    ResetRun();

    if (!FOpen.empty()) {
        const TagInfo *top = FOpen.back().first;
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
    TagInfo *info = TagName(TrimRight(written)).info;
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
