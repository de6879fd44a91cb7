// Report templates: placeholder filling, nesting, and what happens without a template.

#include "data/rprtr.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using qv::TReporter;

namespace {

// Returns a marker text when the file cannot be opened, so a report that was never written does
// not compare equal to an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and the
// calling test goes on.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct FillCase { const char *name; QByteArray templ; std::map<QByteArray, QByteArray> values; QByteArray expected; };

} // namespace

// Catches wrong nesting, lost bytes around placeholders and an endless self-expansion.
TEST(Reporter, FillsPlaceholders)
{
    const QByteArray deep = "<#LOOP>";
    // In "own tag first" the value is its own tag, so expansion ends with the tag left as text. In
    // "case kept" the lower-case tag finds no value and becomes empty.
    const FillCase cases[] = {
        {"simple", "<title><#TITLE></title>", {{"TITLE", "Ranking"}}, "<title>Ranking</title>"},
        {"nested", "<#ROW>", {{"ROW", "<b><#NAME></b>"}, {"NAME", "x"}}, "<b>x</b>"},
        {"own tag first", "<#NAME>", {{"NAME", "<#NAME>"}}, "<#NAME>"},
        {"case kept", "<#ReportContent>|<#reportcontent>", {{"ReportContent", "A"}}, "A|"},
        {"empty then next", "<#A><#B>", {{"B", "b"}}, "b"},
        {"no close", "a <# b", {}, "a <# b"},
        {"utf8 bytes", "\xc3\xa4<#X>\xe2\x82\xac", {{"X", "\xc3\xb6"}}, "\xc3\xa4\xc3\xb6\xe2\x82\xac"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        WriteFile(dir.filePath("t.html"), c.templ);
        TReporter r;
        // With this switch on, the name set next is read as a file path; with it off, as a
        // resource name.
        r.SetUseTemplateFile(true);
        r.SetResName(dir.filePath("t.html"));
        r.SetOutFileName(dir.filePath("out.html"));
        // The handler receives the tag without its delimiters and may leave the text untouched.
        // For "nested", ROW yields <b><#NAME></b>, after which NAME is asked for in turn.
        r.OnTag = [&](QObject *, const QByteArray &tag, QByteArray &text) {
            const auto it = c.values.find(tag);
            if (it != c.values.end())
                text = it->second;
        };
        r.Generate();
        EXPECT_EQ(ReadAll(dir.filePath("out.html")), c.expected) << c.name;
    }

    // A value that keeps producing its own tag stops at the depth limit.
    TReporter r;
    QTemporaryDir dir;
    WriteFile(dir.filePath("t.html"), "<#LOOP>");
    r.SetUseTemplateFile(true);
    r.SetResName(dir.filePath("t.html"));
    int calls = 0;
    // Every call adds one x and the tag again, so without a limit the filling would never end.
    r.OnTag = [&](QObject *, const QByteArray &, QByteArray &text) { ++calls; text = "x" + deep; };
    const QByteArray out = r.Fill();
    EXPECT_EQ(calls, TReporter::MaxDepth);
    EXPECT_TRUE(out.endsWith("<#LOOP>"));
}

// Catches an empty report file left behind when the template is missing.
TEST(Reporter, MissingTemplateWritesNothing)
{
    QTemporaryDir dir;
    TReporter r;
    r.SetOutFileName(dir.filePath("out.html"));
    r.SetUseTemplateFile(true);
    r.SetResName(dir.filePath("missing.html"));
    // Generate returns quietly when the template file is missing, whereas GenerateToList throws
    // for the same settings.
    r.Generate();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.html")));
    QStringList list;
    EXPECT_THROW(r.GenerateToList(&list), qv::EReportError);

    r.SetUseTemplateFile(false);
    r.SetResName("HTML_NO_SUCH_TEMPLATE");
    r.SetResTypeName("HTML");
    // For an unknown resource Generate does throw, unlike the missing file above. The output name
    // is still set, so the next check covers this path too.
    EXPECT_THROW(r.Generate(), qv::EReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.html")));
}

TEST(Reporter, ResourceTemplateWithoutTagsIsCopiedAsItIs)
{
    TReporter r;
    r.SetResName("TEMPLATE_BLUE.CSS");
    r.SetResTypeName("HTML");
    QStringList list;
    r.GenerateToList(&list);
    // The whole report arrives as a single list entry, not one entry per line.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toUtf8(), ReadAll(":/html/TEMPLATE_BLUE.CSS"));
    EXPECT_EQ(TReporter::TemplateResourcePath("X", "", 23), ":/html/X");
}
