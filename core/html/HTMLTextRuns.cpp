#include "html/HTMLTextRuns.h"

#include "html/HTMLTree.h"
#include "html/htmlmisc.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Elements that end a run of text: the block-level elements, table parts, list items, form
// lists and <br>. Any other element, an unknown one too, is read as inline, as browsers do.
// Lower case, sorted for the binary search.
constexpr std::array<std::u16string_view, 63> kRunBreakingTags = {
    u"address", u"article", u"aside", u"blockquote", u"body", u"br", u"caption", u"center",
    u"dd", u"details", u"dialog", u"dir", u"div", u"dl", u"dt", u"fieldset", u"figcaption",
    u"figure", u"footer", u"form", u"frame", u"frameset", u"h1", u"h2", u"h3", u"h4", u"h5",
    u"h6", u"head", u"header", u"hgroup", u"hr", u"html", u"iframe", u"isindex", u"legend",
    u"li", u"listing", u"main", u"menu", u"nav", u"noframes", u"noscript", u"ol", u"optgroup",
    u"option", u"p", u"plaintext", u"pre", u"section", u"select", u"summary", u"table",
    u"tbody", u"td", u"textarea", u"tfoot", u"th", u"thead", u"title", u"tr", u"ul", u"xmp"};
static_assert(std::ranges::is_sorted(kRunBreakingTags));

// The longest name in the table; a longer caption is no such element.
constexpr size_t kLongestBreakingTag = 10;

bool EndsTextRun(const TTagNode *node)
{
    if (node->GetNodeType() != ntElement)
        return false;
    const QString &caption = node->GetCaption();
    if (caption.isEmpty() || size_t(caption.size()) > kLongestBreakingTag)
        return false;
    // Lower-cased on the stack: this runs for every element of the page.
    std::array<char16_t, kLongestBreakingTag> lower{};
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const char16_t c = caption[i].unicode();
        lower[size_t(i)] = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    }
    return std::ranges::binary_search(kRunBreakingTags, std::u16string_view(lower.data(), size_t(caption.size())));
}

} // namespace

QStringList TextRuns(const TTagNode *node)
{
    QStringList runs;
    QString run;
    const auto endRun = [&runs, &run] {
        if (!TrimmedView(run).isEmpty())
            runs << std::exchange(run, QString());
        else
            run.clear();
    };
    // Without recursion, so that deeply nested pages cannot exhaust the stack; an element that
    // ends a run is met again when it is left.
    std::vector<std::pair<const TTagNode *, bool>> pending{{node, false}}; // node, leaving
    while (!pending.empty()) {
        const auto [current, leaving] = pending.back();
        pending.pop_back();
        const bool breaks = EndsTextRun(current);
        if (breaks)
            endRun();
        if (leaving)
            continue;
        if (current->GetNodeType() == ntText)
            run += current->TextView();
        if (breaks)
            pending.emplace_back(current, true);
        const auto &children = current->GetChildren();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.emplace_back(static_cast<const TTagNode *>(*it), false);
    }
    endRun();
    return runs;
}

QString VisibleText(const TTagNode *node)
{
    QString text;
    for (QString &run : TextRuns(node)) {
        BlankControlCharacters(run);
        if (!text.isEmpty())
            text += u' ';
        text += TrimmedView(run);
    }
    return text;
}
