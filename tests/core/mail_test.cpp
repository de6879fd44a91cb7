// Mail hand-over to the desktop's mail program and the private folder of its attachments.

#include "FakeMailProgram.h"
#include "platform/qvMail.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::FakeMailProgram;

// Catches a lost attachment or recipient and texts split into several arguments (a shell).
TEST(Mail, HandsSubjectBodyAttachmentAndAddressAsSingleArguments)
{
    FakeMailProgram mail(0);
    TMailMessage message{QStringLiteral("Report; \"new\" $(engine)"), QStringLiteral("line 1\nline 2 `x`"),
                         QStringLiteral("support@maker.test"), {QStringLiteral("/tmp/a b.xml")}};
    ASSERT_EQ(SendMail(message), TMailResult::Accepted);
    EXPECT_EQ(mail.Arguments(),
              QStringList({"--utf8", "--subject", message.Subject, "--body", message.Body, "--attach",
                           "/tmp/a b.xml", "support@maker.test"}));
}

// Catches every refusal counted as sent, and "no mail program" mixed up with other failures.
TEST(Mail, ExitCodesAndAMissingProgramGiveTheirResults)
{
    const struct {
        int exitCode;
        TMailResult expected;
    } cases[] = {{0, TMailResult::Accepted}, {3, TMailResult::NoMailProgram}, {1, TMailResult::Failed},
                 {4, TMailResult::Failed}};
    for (const auto &c : cases) {
        FakeMailProgram mail(c.exitCode);
        EXPECT_EQ(SendMail({QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("a@b.test"), {}}), c.expected)
            << "exit " << c.exitCode;
    }
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    EXPECT_EQ(SendMail({QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("a@b.test"), {}}),
              TMailResult::NoMailProgram);
    qputenv("PATH", path);
}

// Catches a name that leaves the private folder ("../x", "/etc/x") or keeps its extension.
TEST(Mail, AttachmentNamesStayInsideThePrivateFolder)
{
    const QString folder = PrivateMailFolder();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    const struct {
        const char *name;
        const char *file;
    } cases[] = {{"google.com", "google.xml"}, {"my engine", "my engine.xml"}, {"../x", ".._x.xml"},
                 {"/etc/passwd", "_etc_passwd.xml"}, {"a\\b:c*?", "a_b_c__.xml"}, {"..", "..xml"},
                 {"v1.2/x", "v1.2_x.xml"}};
    for (const auto &c : cases) {
        const QString path = MailAttachmentPath(QString::fromUtf8(c.name), QStringLiteral(".xml"));
        EXPECT_EQ(path, folder + QLatin1Char('/') + QString::fromUtf8(c.file)) << c.name;
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath()) << c.name;
    }
}
