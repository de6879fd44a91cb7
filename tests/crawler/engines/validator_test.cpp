// The HTML validator of the page worker: tidy's lines, the counts, and a validator that fails.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "engines/qvSiteMapTypes.h"
#include "engines/qvSiteMapWorker.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <gtest/gtest.h>

using namespace qvSiteMapTypes;
using qv::test::FakeHttpServer;

namespace {

// One tidy output line and what ParseTidyLine must make of it. When parsed is false the test reads
// none of the fields after it, so their values in those rows are only fillers.
struct LineCase {
    const char *line;
    bool parsed;
    int lineNum;
    int colNum;
    TValidationType type;
    const char *text;
};

// Calls Execute directly, so the fetch and the validation are over when this returns and the
// result can be checked without waiting. The site must already be started.
TPageResult ValidatePage(const FakeHttpServer &site)
{
    TPageSettings settings;
    settings.Loc = site.url(QStringLiteral("/page.html"));
    settings.HTMLValidator = true;
    THTTPThread worker(settings, 1, 1, nullptr, nullptr);
    return worker.Execute();
}

class Validator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        site.server().set_keep_alive_max_count(1);
        site.server().Get("/page.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><head><title>t</title></head><body><p>one<blink>two</p><foo>x</foo></body></html>",
                            "text/html");
        });
        site.Start();
    }
    FakeHttpServer site;
};

} // namespace

// Catches findings read from the wrong words of a line, and lines without a finding that
// give a detail anyway.
TEST(TidyLines, LineColumnAndTextAreReadFromTheirPlaces)
{
    // Both "Warning" and "Error" give vtError; only "HINT" gives vtWarning. The text starts after
    // the first colon, so "use CSS: it is better" keeps its own. Numbers that can't be read become
    // 0 and the line still counts as parsed, while a colon alone ("Info: ...") is not enough.
    const LineCase cases[] = {
        {"line 12 column 7 - Warning: <blink> is not recognized!", true, 12, 7, vtError, "<blink> is not recognized!"},
        {"  line 3 column 1 - Error: <foo> is not recognized  ", true, 3, 1, vtError, "<foo> is not recognized"},
        {"line 4 column 2 - HINT: use CSS: it is better", true, 4, 2, vtWarning, "use CSS: it is better"},
        {"line x column y - Warning: odd", true, 0, 0, vtError, "odd"},
        {"Info: Document content looks like HTML5", false, 0, 0, vtError, ""},
        {"line 5 column 9 no colon here", false, 0, 0, vtError, ""},
        {"", false, 0, 0, vtError, ""},
    };
    for (const LineCase &c : cases) {
        TValidationDetailValue detail;
        ASSERT_EQ(ParseTidyLine(QString::fromLatin1(c.line), detail), c.parsed) << c.line;
        if (!c.parsed)
            continue;
        EXPECT_EQ(detail.LineNum, c.lineNum) << c.line;
        EXPECT_EQ(detail.ColNum, c.colNum) << c.line;
        EXPECT_EQ(detail.DetailType, c.type) << c.line;
        EXPECT_EQ(detail.ErrorText, QString::fromLatin1(c.text)) << c.line;
    }
}

// Catches an error count that leaves out the lines that give no detail.
TEST(TidyLines, ErrorsCountCountsEveryLine)
{
    TValidationValue info;
    int count = 0;
    ReadTidyErrors({QStringLiteral("line 1 column 1 - Warning: a"), QStringLiteral("Info: b"),
                    QStringLiteral("line 2 column 5 - HINT: c")},
                   info, count);
    // The "Info" line raises the count but adds no detail: 3 lines, 2 details.
    EXPECT_EQ(count, 3);
    ASSERT_EQ(info.Details.size(), 2);
    // FromValue hands over a raw pointer that the caller must delete.
    std::unique_ptr<TValidationInfo> object(TValidationInfo::FromValue(info));
    EXPECT_EQ(object->GetErrorCount(), 1);
    EXPECT_EQ(object->GetWarningCount(), 1);
}

// Catches a validation whose findings never reach the page (wrong file, wrong arguments).
TEST_F(Validator, TidyFindingsReachTheResult)
{
    const TPageResult r = ValidatePage(site);
    ASSERT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
    ASSERT_TRUE(r.Validation.has_value());
    ASSERT_TRUE(r.ErrorsCount.has_value());
    EXPECT_TRUE(r.Validation->FailureText.isEmpty());
    EXPECT_GE(*r.ErrorsCount, 2);
    // Not an equality, since lines without a detail are counted too.
    EXPECT_GE(*r.ErrorsCount, int(r.Validation->Details.size()));
    bool sawBlink = false;
    for (const TValidationDetailValue &d : r.Validation->Details)
        sawBlink = sawBlink || (d.ErrorText.contains(QStringLiteral("blink")) && d.LineNum == 1 && d.ColNum > 1);
    EXPECT_TRUE(sawBlink);
}

// Catches a validator that could not run shown as a page without findings.
TEST_F(Validator, MissingValidatorIsAFailureNotACleanPage)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    const TPageResult r = ValidatePage(site);
    // PATH belongs to the whole process, so it is put back before the first ASSERT: a failing one
    // leaves the function at once, and later tests would run with the broken path.
    qputenv("PATH", path);
    ASSERT_TRUE(r.Validation.has_value());
    EXPECT_FALSE(r.Validation->FailureText.isEmpty());
    std::unique_ptr<TValidationInfo> info(TValidationInfo::FromValue(*r.Validation));
    // The failure itself must show up as at least one error.
    EXPECT_GE(info->GetErrorCount(), 1);
}
