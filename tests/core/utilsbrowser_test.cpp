// Browser documents: HTML text in and out of a control, and saving a local document with its files.

#include "EventWait.h"
#include "TestFiles.h"

#include "app/qvInteraction.h"
#include "browser/qvUtilsBrowser.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using qv::test::ReadBytes;
using qv::test::WriteBytes;

// Round-trips HTML through a control twice, first with characters outside ASCII, then with a text
// of over three million characters.
TEST(BrowserDocuments, HtmlTextGoesInAndComesBackUnchanged)
{
    TWebBrowser2 browser;
    LoadHTMLIntoBrowser2(&browser, QString::fromUtf8("<html><head></head><body><p>Grüße — ½</p></body></html>"));
    QString html;
    ASSERT_TRUE(GetBrowserHTML(&browser, html));
    // Looks only for the paragraph, so the markup around it may come back written differently.
    EXPECT_TRUE(html.contains(QString::fromUtf8("<p>Grüße — ½</p>"))) << html.toStdString();

    // 3 * 1024 * 1024 is 3,145,728 filler characters. The marker behind them shows whether the end
    // of the text survived.
    const QString big = "<html><body>" + QString(3 * 1024 * 1024, 'x') + "<i>end</i></body></html>";
    LoadHTMLIntoBrowser2(&browser, big);
    ASSERT_TRUE(GetBrowserHTML(&browser, html));
    EXPECT_TRUE(html.endsWith("<i>end</i></body></html>")) << "text beyond Chromium's inline limit";
}

// Catches references left pointing at the old place, web addresses that get rewritten, and
// replacements that hit longer names containing a shorter reference.
TEST(BrowserDocuments, SaveDocumentWithFilesCopiesLocalFilesAndRewritesTheirReferences)
{
    QTemporaryDir site, out;
    const QDir s(site.path());
    s.mkpath("js");
    ASSERT_TRUE(WriteBytes(s.filePath("pic.png"), "PNG"));
    // This name ends in "pic.png", so a plain text replacement of that reference would turn it
    // into "mycopy_files/pic.png".
    ASSERT_TRUE(WriteBytes(s.filePath("mypic.png"), "PNG2"));
    ASSERT_TRUE(WriteBytes(s.filePath("js/app.js"), "var a;"));
    ASSERT_TRUE(WriteBytes(s.filePath("style.css"), "p{}"));
    // The references differ in quotes and letter case on purpose, and "pic.png" also occurs as
    // plain text, which must not change.
    ASSERT_TRUE(WriteBytes(s.filePath("index.html"),
                           "<html><head><link rel=stylesheet href=\"style.css\"><script src='js/app.js'></script></head>"
                           "<body><IMG SRC=\"pic.png\"><img src=\"mypic.png\"><img src=\"http://127.0.0.1:1/web.png\">"
                           "<p>pic.png stays in text</p></body></html>"));
    TWebBrowser2 browser;
    // The spy has to exist before Navigate, or a loadFinished sent early would go uncounted.
    QSignalSpy loaded(&browser, &QWebEngineView::loadFinished);
    browser.Navigate(QUrl::fromLocalFile(s.filePath("index.html")).toString());
    ASSERT_TRUE(qv::test::WaitFor([&] { return loaded.count() > 0; }));

    QStringList opened;
    qv::SetInteraction({.OpenDocument = [&](const QString &fileName) { opened << fileName; }});
    const QString saved = QDir(out.path()).filePath("copy.html");
    QString error;
    ASSERT_TRUE(SaveDocumentWithFiles2(&browser, saved, &error)) << error.toStdString();
    const QString text = QString::fromUtf8(ReadBytes(saved));
    // The folder takes its name from the saved file: "copy.html" gives "copy_files".
    EXPECT_TRUE(text.contains("href=\"copy_files/style.css\"")) << text.toStdString();
    // The "js" folder is dropped from the path, while the single quotes stay as written.
    EXPECT_TRUE(text.contains("src='copy_files/app.js'"));
    EXPECT_TRUE(text.contains("SRC=\"copy_files/pic.png\""));
    EXPECT_TRUE(text.contains("src=\"copy_files/mypic.png\""));
    EXPECT_TRUE(text.contains("src=\"http://127.0.0.1:1/web.png\""));
    EXPECT_TRUE(text.contains("<p>pic.png stays in text</p>"));
    EXPECT_EQ(ReadBytes(QDir(out.path()).filePath("copy_files/app.js")), "var a;");
    EXPECT_EQ(ReadBytes(QDir(out.path()).filePath("copy_files/mypic.png")), "PNG2");
    // The saved document is handed to OpenDocument exactly once.
    EXPECT_EQ(opened, QStringList{saved});
    // The handler refers to the local list of opened files, so it must not stay installed after
    // the test.
    qv::SetInteraction({});

    // A document loaded from text has no local file behind it, so saving must return false and
    // give a message.
    LoadHTMLIntoBrowser2(&browser, "<p>not a file</p>");
    EXPECT_FALSE(SaveDocumentWithFiles2(&browser, saved, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
