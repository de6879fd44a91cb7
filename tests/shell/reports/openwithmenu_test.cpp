// "Open with..." as the crawl lists, Rank Status and the SEO analyzer fill it: a program
// registered for HTML pages in the private test home opens the page's copy fetched from the
// site's server, and a page that cannot be opened is told why, with no folder made for it.

#include "EventWait.h"
#include "FakeFtpServer.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "reports/qvOpenWithMenu.h"

#include "app/qvInteraction.h"
#include "model/qvClassesProject.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &name, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OpenWithMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The one program for HTML pages writes down the file it was given.
        const QString home = qv::test::TestHome();
        opened = home + QStringLiteral("/opened.txt");
        const QString program = home + QStringLiteral("/bin/qv-open-with-test");
        WriteFile(program, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.toUtf8() + "\"\n", true);
        WriteFile(home + QStringLiteral("/.local/share/applications/qv-open-with-test.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Open With Test\nExec=\"" + program.toUtf8()
                      + "\" %f\nMimeType=text/html;\n");
        WriteFile(home + QStringLiteral("/.config/mimeapps.list"),
                  "[Default Applications]\ntext/html=qv-open-with-test.desktop;\n");
        SetCurrentProject(&project);
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                told << text;
                                return true;
                            },
                            {}});
        analysisFolder = GetProjectDataFolder(&project) + QStringLiteral("Analysis/");
    }
    void TearDown() override
    {
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
    }
    // Chooses the test program in the page's "Open with..." menu.
    void OpenWith(const QString &loc)
    {
        QMenu menu;
        qv::FillOpenWithMenu(&menu, &project, loc);
        ASSERT_FALSE(menu.actions().isEmpty()) << "no program for " << loc.toStdString();
        menu.actions().first()->trigger();
    }
    QStringList AnalysisEntries() const
    {
        return QDir(analysisFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    TQVProject project;
    QString analysisFolder;
    QString opened;
    QStringList told;
};

} // namespace

// Catches a page on an FTP site whose NUL or "/" is escaped in its address, or a page named like
// one of the analyses' own files on a site without file access, opened with nothing said (the
// local copy got no name and the command just ended), and the empty folder "a" a refused
// "a%2Fb.html" left in the data folder.
TEST_F(OpenWithMenu, RefusedPagesAreToldAndMakeNoFolder)
{
    const QString noOwnFile = QStringLiteral("has no file of its own on the site");
    const struct {
        bool noAccess;
        const char *loc;
        QString told;
    } rows[] = {{false, "http://a.test/nul%00x.html", noOwnFile},
                {false, "http://a.test/%2E%2E%2Fout.html", noOwnFile},
                {false, "http://a.test/a%2Fb.html", noOwnFile},
                {true, "http://a.test/seo_1.html", QStringLiteral("cannot be copied to the project's data folder")}};
    project.SetLocationType(tlFTP);
    project.SetHostName(QStringLiteral("127.0.0.1"));
    project.SetHostPort(9); // never asked: the refusal comes first
    QDir().mkpath(analysisFolder);
    const QStringList entries = AnalysisEntries();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.loc);
        project.SetNoAccess(row.noAccess);
        told.clear();
        OpenWith(QString::fromLatin1(row.loc));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(u'"' + QString::fromLatin1(row.loc) + u'"') && told[0].contains(row.told))
            << told[0].toStdString();
        EXPECT_EQ(AnalysisEntries(), entries);
    }
    EXPECT_FALSE(QFile::exists(opened));
}

// Catches the page's own file no longer fetched from the FTP server into the data folder and
// handed to the program once the refusals are told first.
TEST_F(OpenWithMenu, PageOnAnFtpSiteOpensItsFetchedCopy)
{
    qv::test::FakeFtpServer server;
    server.Start();
    WriteFile(server.root() + QStringLiteral("/shop/page.html"), "<p>ftp</p>");
    project.SetLocationType(tlFTP);
    project.SetHostName(QStringLiteral("127.0.0.1"));
    project.SetHostPort(server.port());
    project.SetFTPUserName(server.user());
    project.SetPassword(server.password());
    OpenWith(QStringLiteral("http://a.test/shop/page.html"));
    ASSERT_TRUE(qv::test::WaitFor([&] { return !ReadAll(opened).isEmpty(); })) << told.join(u'\n').toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadAll(opened)), analysisFolder + QStringLiteral("shop/page.html"));
    EXPECT_EQ(ReadAll(analysisFolder + QStringLiteral("shop/page.html")), "<p>ftp</p>");
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
}
