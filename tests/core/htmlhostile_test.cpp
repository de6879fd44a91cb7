// Hostile pages: whatever a page or a value holds, reading it takes time linear in its size.
// Each kind of page or value is read at 256 KB and at 2 MB. Linear work gives a ratio near 8, a quadratic step
// one near 64; the bound lies halfway between them on a log scale, so that a loaded machine's
// cache misses on the larger tree (a deep nesting measured 12.9 once) do not fail a linear parse.

#include "html/HTMLCharset.h"
#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "html/HTMLValueText.h"
#include "html/htmlmisc.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

constexpr qsizetype kSmall = 256 * 1024;
constexpr qsizetype kLarge = 2 * 1024 * 1024;
constexpr double kMaxRatio = 22.6; // the geometric mean of 8 and 64
// A hostile page or value of the large size takes at most this many times as long as ordinary
// text of that size: a search bounded by a window but repeated for each character grows
// linearly too, by the window's size (a server tag's 16,384 characters), and is caught here.
constexpr double kMaxSlowdown = 32;

struct HostileKind {
    const char *name;
    // The page of about size characters.
    std::function<QString(qsizetype size)> page;
};

QString Repeated(QStringView head, QStringView unit, QStringView tail, qsizetype size)
{
    QString page;
    page.reserve(size + head.size() + tail.size());
    page += head;
    while (page.size() < size)
        page += unit;
    page += tail;
    return page;
}

// Nested elements for the first half, then end tags that match none of them.
QString DeepStackStrayEnds(qsizetype size)
{
    QString page = Repeated(u"", u"<div>", u"", size / 2);
    while (page.size() < size)
        page += u"</span>";
    return page;
}

const HostileKind kKinds[] = {
    {"unclosed comment full of '>'", [](qsizetype n) { return Repeated(u"<p><!--", u"a -> b >", u"", n); }},
    {"unclosed comment of blanks", [](qsizetype n) { return Repeated(u"<!--", u"   \n  >", u"", n); }},
    {"stray end tags against a deep stack", DeepStackStrayEnds},
    {"empty end tags", [](qsizetype n) { return Repeated(u"<b>", u"</>", u"", n); }},
    {"long attribute list", [](qsizetype n) { return Repeated(u"<a", u" data-x=\"1\" y = 'z' w", u">", n); }},
    {"attributes without blanks between them", [](qsizetype n) { return Repeated(u"<a", u"x=\"1\"y='2'/z=3", u">", n); }},
    {"template strings holding the value's quote and '>'",
     [](qsizetype n) { return Repeated(u"", u"<meta content=\"{{ a ~ \" > \" ~ b }}\">", u"", n); }},
    {"server code in values closed at the page's end", [](qsizetype n) { return Repeated(u"", u"<span data-x=\"<%\">", u"%>", n); }},
    {"blanks inside a tag", [](qsizetype n) { return Repeated(u"<img src", u"  \t\r\n  ", u"= x>", n); }},
    {"long run of '<'", [](qsizetype n) { return Repeated(u"<p>", u"<<<<<<<<", u"", n); }},
    {"unclosed quoted value", [](qsizetype n) { return Repeated(u"<a title=\"", u"x<y>z ", u"", n); }},
    {"entities", [](qsizetype n) { return Repeated(u"<p>", u"&amp;&#65;&#x1F600;&bogus;&&#;&", u"</p>", n); }},
    {"deep nesting", [](qsizetype n) { return Repeated(u"", u"<li><ul><p>x", u"", n); }},
    {"unclosed declaration", [](qsizetype n) { return Repeated(u"<!DOCTYPE html [", u"<!-- -- > ]", u"", n); }},
    {"open script", [](qsizetype n) { return Repeated(u"<script>", u"</scrip<</", u"", n); }},
    {"server code", [](qsizetype n) { return Repeated(u"<p>", u"<?php $a['b'] ?>[<% c %>", u"", n); }},
    {"unclosed server code", [](qsizetype n) { return Repeated(u"<p>", u"<% <?php x", u"", n); }},
    {"server tags never closed in a value", [](qsizetype n) { return Repeated(u"<a title=\"", u"<a:b \"", u"", n); }},
    {"unclosed server code in a start tag's value",
     [](qsizetype n) { return Repeated(u"<a href=\"/x.html\" title=\"", u"<% ", u"\">x</a>", n); }},
    {"server tags whose values hold unclosed code",
     [](qsizetype n) {
         return Repeated(u"<p>", u"<a title=\"<c:out value=\"<% <% <% <% <% <% <% <% <% <% <% <% <% <% <% <% x\"/>\">y</a>\n",
                         u"", n);
     }},
    {"tags with quotes in values, never closed",
     [](qsizetype n) { return Repeated(u"<p>", u"<a title=\"<b c=\"d\" e=\'<i f=\"", u"", n); }},
    {"comments with quotes in values, never closed",
     [](qsizetype n) { return Repeated(u"<p>", u"<a title=\"<!--#echo var=\"D\" ", u"", n); }},
    {"template parts with quotes in values, closed at the page's end",
     [](qsizetype n) { return Repeated(u"<p>", u"<a title=\"{{ \"x\" {% ${\"a\" [% #f(\"#<$ \"", u"}} %} } %] $>", n); }},
    {"expressions and directives with quotes in values, never closed",
     [](qsizetype n) { return Repeated(u"<p>", u"<a title=\"@a(\"<#if \"$b[\"<@m '{\"", u"", n); }},
    {"template parts in values, each closed by the next",
     [](qsizetype n) { return Repeated(u"<p>", u"<a title=\"{{ }}#a(#b[\"${ }\" x=\"", u"", n); }},
};

// The parse with the work callers add to it: every event handled, text taken out and decoded.
void ParseLikeACaller(const QString &page)
{
    THTMLParser parser;
    qsizetype warnings = 0;
    parser.SetOnSyntaxWarning([&warnings](THTMLParser *, const QString &) { ++warnings; });
    parser.SetOnHTMLTag([](THTMLParser *, TTagNode *node) { (void)node->GetParam(u"href"); });
    parser.Parse(page);
    const QString text = ReadHTMLText(parser.GetTree()->GetPCData(), false);
    EXPECT_LE(text.size(), page.size());
}

qint64 ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// CPU time of this thread, best of three: other programs on a busy machine count for nothing.
qint64 Nanoseconds(const QString &text, const std::function<void(const QString &)> &work)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        const qint64 start = ThreadCpuNanoseconds();
        work(text);
        best = std::min(best, ThreadCpuNanoseconds() - start);
    }
    return std::max<qint64>(best, 1);
}

// How the work on a hostile text grows: the ratio of its CPU times at the two sizes, and the
// ratio of its time at the large size to that of ordinary text of that size.
struct Growth {
    double ratio = std::numeric_limits<double>::max();
    double slowdown = std::numeric_limits<double>::max();
    qint64 smallTime = 0;
    qint64 largeTime = 0;
    qint64 ordinaryTime = 0;
};

Growth Measure(const std::function<QString(qsizetype)> &text, const QString &ordinary,
               const std::function<void(const QString &)> &work)
{
    // The heap keeps what a parse frees, so that every run after the first finds its memory
    // mapped: first touches of fresh pages cost more on some machines than the parse itself,
    // and would be paid by the large page only.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    const QString small = text(kSmall);
    const QString large = text(kLarge);
    // Other work on the machine can push one measurement past a bound; a quadratic step, or a
    // search repeated for each character, stays far beyond it every time, so a ratio above it
    // is measured again.
    Growth growth;
    for (int attempt = 0; attempt < 3 && (growth.ratio > kMaxRatio || growth.slowdown > kMaxSlowdown); ++attempt) {
        growth.smallTime = Nanoseconds(small, work);
        growth.largeTime = Nanoseconds(large, work);
        growth.ordinaryTime = Nanoseconds(ordinary, work);
        growth.ratio = std::min(growth.ratio, double(growth.largeTime) / double(growth.smallTime));
        growth.slowdown = std::min(growth.slowdown, double(growth.largeTime) / double(growth.ordinaryTime));
    }
    return growth;
}

std::ostream &operator<<(std::ostream &out, const Growth &growth)
{
    return out << growth.smallTime / 1000 << " us for " << kSmall << " characters, " << growth.largeTime / 1000
               << " us for " << kLarge << ", " << growth.ordinaryTime / 1000 << " us for as much ordinary text";
}

#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#define QV_SKIP_TIMING GTEST_SKIP() << "the sanitizers' allocator and checks distort the times"
#endif
#endif
#ifndef QV_SKIP_TIMING
#define QV_SKIP_TIMING (void)0
#endif

TEST(HostilePages, ParseTimeGrowsLinearlyWithEachKindOfPage)
{
    QV_SKIP_TIMING;
    const QString ordinary = Repeated(u"", u"<p class=\"intro\">Some words, <a href=\"/page.html\" title=\"A page\">a link</a> &amp; more.</p>\n", u"", kLarge);
    for (const HostileKind &kind : kKinds) {
        const Growth growth = Measure(kind.page, ordinary, ParseLikeACaller);
        EXPECT_LE(growth.ratio, kMaxRatio) << kind.name << ": " << growth;
        EXPECT_LE(growth.slowdown, kMaxSlowdown) << kind.name << ": " << growth;
    }
}

// Values as hostile pages hold them, for the readers of one value or one start tag outside a
// parse.
const HostileKind kValues[] = {
    {"unclosed server code", [](qsizetype n) { return Repeated(u"", u"<% ", u"", n); }},
    {"unclosed PHP", [](qsizetype n) { return Repeated(u"", u"<?php ", u"", n); }},
    {"server tags never closed", [](qsizetype n) { return Repeated(u"", u"<a:b \"", u"", n); }},
    {"server tags holding unclosed code", [](qsizetype n) { return Repeated(u"", u"<c:out value=\"<% <% x\"/>", u"", n); }},
    {"tags with quotes never closed", [](qsizetype n) { return Repeated(u"", u"<b c=\"d\" e='<i f=\"", u"", n); }},
    {"comments never closed", [](qsizetype n) { return Repeated(u"", u"<!--#echo var=\"D\" ", u"", n); }},
    {"template parts never closed", [](qsizetype n) { return Repeated(u"", u"{{ \"{% {!! ${ #{ [% <$ ", u"", n); }},
    {"expressions and directives never closed", [](qsizetype n) { return Repeated(u"", u"@(<#", u"", n); }},
    {"calls between hashes never closed", [](qsizetype n) { return Repeated(u"", u"#a(\"b\" { ", u"", n); }},
    {"template parts closed at the value's end", [](qsizetype n) { return Repeated(u"", u"{{ \"{% ${ [% <$ ", u"}} %} } %] $>", n); }},
};

// Catches a reader of values that searches the rest of the value at each "<" (the editor's
// pieces of a value, Insert's test for a value the server fills in, the splitter of a start tag
// that the crawl's fetch window and the tree's attributes use).
TEST(HostilePages, ReadingAValueTakesTimeLinearInItsSize)
{
    QV_SKIP_TIMING;
    const struct {
        const char *name;
        std::function<void(const QString &)> read;
    } readers[] = {
        {"pieces of a value", [](const QString &value) { (void)THTMLValueText::FromSource(value, THTMLValuePlace::AttributeValue); }},
        {"a value the server fills in", [](const QString &value) { (void)HoldsServerValue(value); }},
        {"a start tag's attributes", [](const QString &value) {
             QStringList params;
             (void)ParseTagText("<a title=\"" + value + "\" href=\"/x\">", params);
         }},
    };
    const QString ordinary = Repeated(u"", u"Some words, a <b> & more; ", u"", kLarge);
    for (const auto &reader : readers) {
        for (const HostileKind &kind : kValues) {
            const Growth growth = Measure(kind.page, ordinary, reader.read);
            EXPECT_LE(growth.ratio, kMaxRatio) << reader.name << ", " << kind.name << ": " << growth;
            EXPECT_LE(growth.slowdown, kMaxSlowdown) << reader.name << ", " << kind.name << ": " << growth;
        }
    }
}

// Catches a search for the character set that reads the page again at each comment end, tag or
// run of dashes, on pages that keep it going to their end (all head).
TEST(HostilePages, FindingTheCharacterSetTakesTimeLinearInThePage)
{
    QV_SKIP_TIMING;
    const HostileKind kinds[] = {
        {"dashes in an open comment", [](qsizetype n) { return Repeated(u"<!--", u"-", u"", n); }},
        {"comment ends that end nothing", [](qsizetype n) { return Repeated(u"<!--", u"--!x -", u"", n); }},
        {"a title's end never complete", [](qsizetype n) { return Repeated(u"<title>", u"</titl</title", u"", n); }},
        {"a script never ended", [](qsizetype n) { return Repeated(u"<script>", u"</scrip</", u"", n); }},
        {"contents full of charset", [](qsizetype n) { return Repeated(u"", u"<meta content=\"charset charset=\">", u"", n); }},
        {"labels that name nothing", [](qsizetype n) { return Repeated(u"", u"<meta charset=x-none>", u"", n); }},
        {"an unclosed META", [](qsizetype n) { return Repeated(u"<meta ", u"a=b c='d' ", u"", n); }},
    };
    const QString ordinary = Repeated(u"<head>", u"<meta name=\"x\" content=\"Some words, a link &amp; more.\">\n", u"", kLarge);
    const auto find = [](const QString &page) { (void)DetectHTMLCharset(page.toLatin1()); };
    for (const HostileKind &kind : kinds) {
        const Growth growth = Measure(kind.page, ordinary, find);
        EXPECT_LE(growth.ratio, kMaxRatio) << kind.name << ": " << growth;
        EXPECT_LE(growth.slowdown, kMaxSlowdown) << kind.name << ": " << growth;
    }
}

// Catches the reading of what the server writes that walked to the ends of each META's line: a
// head written on one line, thousands of METAs on it, took time in the square of its size (Insert
// and the HTML editor ask it of every META of a name).
TEST(HostilePages, TellingWhatTheServerWritesTakesTimeLinearInTheHead)
{
    QV_SKIP_TIMING;
    const auto head = [](QStringView separator) {
        return [separator](qsizetype n) {
            return Repeated(u"<html><head>", QStringLiteral("<meta name=\"description\" content=\"a\">%1").arg(separator), u"", n);
        };
    };
    const auto tell = [](const QString &page) {
        THTMLParser parser;
        parser.SetHTML(page);
        (void)parser.ServerWritesMeta(QStringLiteral("description"));
    };
    const Growth growth = Measure(head(u""), head(u"\n")(kLarge), tell);
    EXPECT_LE(growth.ratio, kMaxRatio) << growth;
    EXPECT_LE(growth.slowdown, kMaxSlowdown) << growth;
}

} // namespace
