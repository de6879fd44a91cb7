// The filling rules of the manual submission page, without a browser: which value each form
// element gets from the engine's fields, the name rules, the template and the project; when a
// page load fills by itself; what a drop leaves in an input; the field list's values.

#include "submission/qvSubmissionFill.h"

#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"

#include <gtest/gtest.h>

using namespace qvSubmission;

namespace {

class SubmissionFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.SetTitle("My Title");
        project.SetURL("http://www.mysite.test/");
        project.SetDescriptionShort("{Fine|Good} shop");
        project.SetKeywords({" shoes", "boots "});
        project.SetUserName("project-user");
        project.SetFirstName("Project");
        project.SetWebmasterEmail("project@mysite.test");
        tmpl.FirstName = "Ann";
        tmpl.LastName = "Lee";
        tmpl.UserName = "annlee";
        tmpl.UserPassword = "s3cret";
        tmpl.WebmasterEmail = "ann@mysite.test";
        tmpl.Company = "Lee Ltd";
        tmpl.PostCode = "8000";
        tmpl.City = "Zürich";
        tmpl.Address = "Main St 1";
        tmpl.Phone = "123";
        tmpl.Fax = "456";
    }
    std::optional<QString> Input(const QString &name, const QString &type = "text",
                                 const QStringList &engineFields = {})
    {
        return FormFieldValue({false, name, type}, engineFields, tmpl, project);
    }

    TQVProject project;
    TSubmissionTemplateItem tmpl;
};

} // namespace

// Catches a rule out of order (subtitle, report), the fullname input taken by the last-name
// rule, and a missing rule.
TEST_F(SubmissionFill, TextInputsFollowTheNameRulesInOrder)
{
    const struct {
        const char *name;
        const char *value;
    } cases[] = {
        {"email", "ann@mysite.test"},    {"subtitle", "My Title"},     {"Site_Titel", "My Title"},
        {"homeURL", "http://www.mysite.test/"}, {"beschreibung", "{Fine|Good} shop"},
        {"keywords", "shoes, boots"},   {"first_name", ""},           {"fname", "Ann"},
        {"Vorname", "Ann"},             {"lastname", "Lee"},          {"NACHNAME", "Lee"},
        {"name", "Ann Lee"},            {"fullname", "Ann Lee"},      {"username", "annlee"},
        {"firma", "Lee Ltd"},           {"zip", "8000"},              {"report", "Zürich"},
        {"town", "Zürich"},             {"strasse", "Main St 1"},     {"telefon", "123"},
        {"fax", "456"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> value = Input(c.name);
        if (QByteArray(c.value).isEmpty()) {
            EXPECT_FALSE(value.has_value()) << c.name << " matches no rule (\"first_name\" holds no \"firstname\")";
            continue;
        }
        ASSERT_TRUE(value.has_value()) << c.name;
        EXPECT_EQ(*value, QString::fromUtf8(c.value)) << c.name;
    }
    EXPECT_FALSE(Input("comments").has_value()) << "an unknown name keeps its value";
}

// Catches a password input filled by its name (the e-mail address into a password box), and
// other input types touched at all.
TEST_F(SubmissionFill, PasswordInputsTakeThePasswordAndOtherTypesNothing)
{
    EXPECT_EQ(Input("mail", "password").value_or("<none>"), "s3cret");
    EXPECT_EQ(Input("mail", "PASSWORD", {"mail=other"}).value_or("<none>"), "s3cret");
    EXPECT_FALSE(Input("email", "hidden").has_value());
    EXPECT_FALSE(Input("title", "submit").has_value());
    EXPECT_FALSE(Input("title", "checkbox").has_value());
}

// Catches the engine's field value losing to the name rules, and an empty one that blanks the
// input instead of falling back to the rules.
TEST_F(SubmissionFill, EngineFieldsWinAndEmptyOnesFallBack)
{
    const QStringList fields = {"url=http://engine-value.test/", "email=", "Title=From Engine"};
    EXPECT_EQ(Input("url", "text", fields).value_or("<none>"), "http://engine-value.test/");
    EXPECT_EQ(Input("URL", "text", fields).value_or("<none>"), "http://engine-value.test/") << "names ignore case";
    EXPECT_EQ(Input("email", "text", fields).value_or("<none>"), "ann@mysite.test");
    EXPECT_EQ(Input("title", "text", fields).value_or("<none>"), "From Engine");
    EXPECT_EQ(Input("sitetitle", "text", fields).value_or("<none>"), "My Title") << "only the whole name counts";
    EXPECT_EQ(FormFieldValue({true, "title", ""}, fields, tmpl, project).value_or("<none>"), "From Engine");
}

// Catches text areas left empty, and ones filled by the input rules.
TEST_F(SubmissionFill, TextAreasTakeDescriptionAndKeywordsOnly)
{
    const auto area = [this](const QString &name) { return FormFieldValue({true, name, ""}, {}, tmpl, project); };
    EXPECT_EQ(area("description").value_or("<none>"), "{Fine|Good} shop");
    EXPECT_EQ(area("site_keywords").value_or("<none>"), "shoes, boots");
    EXPECT_FALSE(area("email").has_value());
    EXPECT_FALSE(area("comments").has_value());
}

// Catches the password and personal data filled into pages of other sites, among them another
// scheme or port of the engine's host (plain http, or anyone's server on another port), and
// filling without an address.
TEST(SubmissionFillRules, PageLoadsFillOnlyOnTheEnginesOrigin)
{
    const struct {
        const char *page, *manual;
        bool fills;
    } cases[] = {
        {"http://dir.test/submit?step=2", "http://dir.test/add.html", true},
        {"HTTP://Dir.TEST:80/form", " http://dir.test/add.html", true},
        {"https://dir.test/form", "https://dir.test:443/add.html", true},
        {"http://dir.test/add.html", "https://dir.test/add.html", false},
        {"https://dir.test/add.html", "http://dir.test/add.html", false},
        {"http://dir.test:8080/add.html", "http://dir.test/add.html", false},
        {"https://www.dir.test/form", "https://dir.test/add.html", false},
        {"http://evil.test/add.html", "http://dir.test/add.html", false},
        {"http://sub.dir.test/add.html", "http://dir.test/add.html", false},
        {"http://dir.test/add.html", "", false},
        {"about:blank", "http://dir.test/", false},
        {"ftp://dir.test/", "ftp://dir.test/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FillsAfterLoad(c.page, c.manual), c.fills) << c.page << " for " << c.manual;
}

// Catches the scheme doubled on an input that holds it, and the scheme cut off an empty input.
TEST(SubmissionFillRules, DroppedAddressesKeepOneScheme)
{
    EXPECT_EQ(DroppedFieldText("http://", "http://www.mysite.test/"), "http://www.mysite.test/");
    EXPECT_EQ(DroppedFieldText("", "http://www.mysite.test/"), "http://www.mysite.test/");
    EXPECT_EQ(DroppedFieldText("Site: ", "http://www.mysite.test/"), "Site: http://www.mysite.test/");
    EXPECT_EQ(DroppedFieldText("Hello", " World"), "Hello World");
    EXPECT_EQ(DroppedFieldText("http://", "HTTP://x.test/"), "http://HTTP://x.test/") << "the prefix is compared as written";
}

// Catches rows out of place and template data ignored or used without a template.
TEST_F(SubmissionFill, FieldListTakesTheTemplateWhereOneIsChosen)
{
    const QStringList bare = ManualFieldValues(project, nullptr);
    ASSERT_EQ(bare.size(), kManualFieldCount);
    EXPECT_EQ(bare[0], "My Title");
    EXPECT_EQ(bare[1], "http://www.mysite.test/");
    EXPECT_EQ(bare[kManualDescriptionRow], "{Fine|Good} shop") << "as stored";
    EXPECT_EQ(bare[3], "project-user");
    EXPECT_EQ(bare[4], "shoes, boots");
    EXPECT_EQ(bare[7], "project@mysite.test");
    const QStringList chosen = ManualFieldValues(project, &tmpl);
    EXPECT_EQ(chosen[0], "My Title");
    EXPECT_EQ(chosen[3], "annlee");
    EXPECT_EQ(chosen[5], "Ann");
    EXPECT_EQ(chosen[8], "s3cret");
    EXPECT_EQ(chosen[11], "Zürich");
    EXPECT_EQ(chosen[14], "456");
}
