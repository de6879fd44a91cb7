// Hostile pages: whatever a page holds, parsing it takes time linear in its size. Each kind
// of page is parsed at 256 KB and at 2 MB. Linear work gives a ratio near 8, a quadratic step
// one near 64; the bound lies halfway between them on a log scale, so that a loaded machine's
// cache misses on the larger tree (a deep nesting measured 12.9 once) do not fail a linear parse.

#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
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
qint64 ParseNanoseconds(const QString &page)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        const qint64 start = ThreadCpuNanoseconds();
        ParseLikeACaller(page);
        best = std::min(best, ThreadCpuNanoseconds() - start);
    }
    return std::max<qint64>(best, 1);
}

TEST(HostilePages, ParseTimeGrowsLinearlyWithEachKindOfPage)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizers' allocator and checks distort the times";
#endif
#endif
    // The heap keeps what a parse frees, so that every run after the first finds its memory
    // mapped: first touches of fresh pages cost more on some machines than the parse itself,
    // and would be paid by the large page only.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    for (const HostileKind &kind : kKinds) {
        const QString small = kind.page(kSmall);
        const QString large = kind.page(kLarge);
        // Other work on the machine can push one measurement past the bound; a quadratic
        // step stays far beyond it every time, so a ratio above it is measured again.
        double ratio = std::numeric_limits<double>::max();
        qint64 smallTime = 0;
        qint64 largeTime = 0;
        for (int attempt = 0; attempt < 3 && ratio > kMaxRatio; ++attempt) {
            smallTime = ParseNanoseconds(small);
            largeTime = ParseNanoseconds(large);
            ratio = std::min(ratio, double(largeTime) / double(smallTime));
        }
        EXPECT_LE(ratio, kMaxRatio) << kind.name << ": " << smallTime / 1000 << " us for "
                                    << small.size() << " characters, " << largeTime / 1000
                                    << " us for " << large.size();
    }
}

} // namespace
