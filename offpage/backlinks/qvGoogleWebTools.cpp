/*
 * Walks the user through importing a link file downloaded from the webmaster tools, in a wizard of
 * two pages. The first page opens the web pages in the browser and takes the path of a local file,
 * which is kept as the text of lblFile and decides whether Next is enabled. Going forward reads
 * that file, drops its first line and appends the rest to the editor on the second page.
 * ShowGoogleWebToolsImport runs the dialog and gives the editor's lines to the caller once the
 * user accepts. The web addresses are built from host settings with fixed defaults.
 */
#include "qvGoogleWebTools.h"

#include "qvBackLinkImport.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatURL.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qvBackLinks {

namespace {

QString GoogleWebToolsText(const char *key) { return qv::qvText(QStringLiteral("qvGoogleWebTools"), QString::fromLatin1(key)); }

constexpr int kHelpContext = 7;

QString Host(const char *setting, const char *defaultHost)
{
    // The setting is read at each call, so the step buttons follow a changed host at the next
    // click, while the two link labels keep the address they were built with.
    return TRegistryIniFile().ReadString(SettingsSection, QString::fromLatin1(setting), QString::fromLatin1(defaultHost));
}

QString AccountsHost() { return Host("GoogleAccountsServer", "https://accounts.google.com"); }
QString WebmasterToolsHost() { return Host("WebmasterToolsServer", "https://www.google.com"); }
QString ToolsHome() { return WebmasterToolsHost() + QStringLiteral("/webmasters/tools/home"); }

QLabel *LinkLabel(const QString &text, const QString &url, QWidget *parent)
{
    // The label renders HTML, so a quote or ampersand in the address would break the href without
    // escaping. The two-argument arg fills both markers in one pass, so percent sequences inside
    // the address are not taken for markers.
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel does not open links by default, it only emits linkActivated.
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) { qv::OpenURL(link); });
    return label;
}

} // namespace

QString GoogleSignInURL()
{
    const QString home = QString::fromLatin1(QUrl::toPercentEncoding(ToolsHome()));
    return AccountsHost() + QStringLiteral("/ServiceLogin?sacu=1&continue=%1&followup=%1").arg(home);
}

QString GoogleSignUpURL() { return AccountsHost() + QStringLiteral("/SignUp"); }

QString WebmasterToolsHomeURL() { return ToolsHome() + QStringLiteral("?hl=en"); }

QString WebmasterToolsLinksURL(int language, const QString &projectURL)
{
    const char *const codes[] = {"en", "de", "fr", "es"};
    // Languages count from 1: 3 reads codes[2], "fr". Values outside 2 to 4 fall back to "en",
    // which also keeps the index inside the array.
    const QString code = QString::fromLatin1(language >= 2 && language <= 4 ? codes[language - 1] : codes[0]);
    return WebmasterToolsHost() + QStringLiteral("/webmasters/tools/external-links-domain?hl=%1&siteUrl=%2")
                                      .arg(code, SiteRoot(projectURL));
}

bool ReadLinksFileLines(const QString &fileName, QStringList &lines, QString &error)
{
    QStringList all;
    try {
        all = ReadTextLines(fileName);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    if (!all.isEmpty())
        all.removeFirst(); // the column names
    // Appends to the caller's list, which stays unchanged when reading fails. An empty file, or
    // one with just the header, adds nothing and still returns true, so callers have to check for
    // usable lines themselves.
    lines << all;
    return true;
}

TfrmGoogleWebToolsImport::TfrmGoogleWebToolsImport(QWidget *parent) : TfrmWizardTemplate(parent)
{
    setObjectName(QStringLiteral("frmGoogleWebToolsImport"));
    setWindowTitle(GoogleWebToolsText("Caption"));
    HelpContext = kHelpContext;
    // The order of the AddPage calls sets the page indexes: 0 is the file choice, 1 the lines
    // read. UpdateActions and GoForward rely on this.
    auto *welcome = new QVBoxLayout(AddPage());
    welcome->setContentsMargins(0, 0, 0, 0);
    welcome->addWidget(BuildWelcomePage());
    auto *result = new QVBoxLayout(AddPage());
    result->setContentsMargins(0, 0, 0, 0);
    result->addWidget(BuildResultPage());
    // Connected after both pages are built, because UpdateActions reads lblFile. The direct call
    // below is needed as well: currentChanged is not emitted when page 0 is already current.
    connect(PageControl, &QStackedWidget::currentChanged, this, &TfrmGoogleWebToolsImport::UpdateActions);
    SetActivePageIndex(0);
    UpdateActions();
}

QWidget *TfrmGoogleWebToolsImport::BuildWelcomePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    pnlContent = new QWidget(page);
    auto *welcome = new QLabel(GoogleWebToolsText("lblWelcome"), pnlContent);
    welcome->setWordWrap(true);
    lblSignUp = LinkLabel(GoogleWebToolsText("lblSignUp"), GoogleSignUpURL(), pnlContent);
    lblHome = LinkLabel(GoogleWebToolsText("lblHome"), WebmasterToolsHomeURL(), pnlContent);
    btnStep1 = new QCommandLinkButton(GoogleWebToolsText("btnStep1"), pnlContent);
    btnStep2 = new QCommandLinkButton(GoogleWebToolsText("btnStep2"), pnlContent);
    btnStep2->setToolTip(GoogleWebToolsText("btnStep2Hint"));
    btnStep2->setDescription(GoogleWebToolsText("btnStep2Hint"));
    btnStep3 = new QCommandLinkButton(GoogleWebToolsText("btnStep3"), pnlContent);
    lblFile = new QLabel(pnlContent);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    // The label is also the store of the chosen path, read back by UpdateActions and GoForward.
    // Plain text keeps a file name with markup characters displayed as it is.
    lblFile->setTextFormat(Qt::PlainText);
    auto *content = new QVBoxLayout(pnlContent);
    content->addWidget(welcome);
    content->addWidget(lblSignUp);
    content->addWidget(lblHome);
    content->addWidget(btnStep1);
    content->addWidget(btnStep2);
    content->addWidget(btnStep3);
    content->addWidget(lblFile);
    content->addStretch();

    pnlWait = new QWidget(page);
    auto *marquee = new QProgressBar(pnlWait);
    // An empty range makes the bar a busy indicator, since the progress of the read is not known.
    marquee->setRange(0, 0);
    auto *wait = new QVBoxLayout(pnlWait);
    wait->addStretch();
    wait->addWidget(new QLabel(GoogleWebToolsText("lblWait"), pnlWait), 0, Qt::AlignHCenter);
    wait->addWidget(marquee);
    wait->addStretch();
    pnlWait->hide();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(pnlContent);
    layout->addWidget(pnlWait);

    connect(btnStep1, &QPushButton::clicked, this, [] { qv::OpenURL(GoogleSignInURL()); });
    connect(btnStep2, &QPushButton::clicked, this, [] {
        // Looked up at click time; without an open project the address is built from an empty
        // project URL.
        const TQVProject *project = CurrentProject();
        qv::OpenURL(WebmasterToolsLinksURL(g_Language, project ? project->GetURL() : QString()));
    });
    connect(btnStep3, &QPushButton::clicked, this, &TfrmGoogleWebToolsImport::btnStep3Click);
    return page;
}

QWidget *TfrmGoogleWebToolsImport::BuildResultPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    meFile = new QsciScintilla(page);
    // Without UTF-8 mode the editor would hold Latin-1 text, and other characters of the file
    // would be lost when Lines reads them back.
    meFile->setUtf8(true);
    meFile->setReadOnly(true);
    meFile->setWrapMode(QsciScintilla::WrapNone);
    meFile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(meFile, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QMenu *popup = qv::EditPopup())
            popup->popup(meFile->mapToGlobal(pos));
    });
    chkStart = new QCheckBox(GoogleWebToolsText("chkStart"), page);
    chkStart->setChecked(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(GoogleWebToolsText("TabSheet2").toHtmlEscaped()), page));
    layout->addWidget(meFile, 1);
    layout->addWidget(chkStart);
    return page;
}

void TfrmGoogleWebToolsImport::UpdateActions()
{
    btnBack->setEnabled(ActivePageIndex() > 0);
    // On the first page Next needs a path that is an existing file at this moment; the check runs
    // again with each call.
    if (ActivePageIndex() == 0)
        btnNext->setEnabled(!lblFile->text().isEmpty() && QFileInfo(lblFile->text()).isFile());
    else
        btnNext->setEnabled(true);
}

void TfrmGoogleWebToolsImport::btnStep3Click()
{
    QFileDialog dialog(this, QString(), QString(), GoogleWebToolsText("CSVFilter"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling keeps the file chosen before.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        lblFile->setText(dialog.selectedFiles().first());
    UpdateActions();
}

bool TfrmGoogleWebToolsImport::ReadLinksFile(const QString &fileName)
{
    QStringList lines;
    QString error;
    if (!ReadLinksFileLines(fileName, lines, error)) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), error);
        return false;
    }
    // One line with an address is enough, and lines without one are then kept too. An empty list
    // also counts as "none", so a file with only a header ends in this warning. The editor is not
    // touched before this point.
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QString &line) { return !WebmasterToolsAddress(line).isEmpty(); })) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), ImportNoAddressText());
        return false;
    }
    // Lines read before (after going back) stay: the new ones follow them.
    QString text = meFile->text();
    // The separator goes before a line, not after it: "a", "b" in the editor plus "c" gives
    // "a\nb\nc", with no trailing break that Lines would turn into an extra empty entry.
    for (const QString &line : std::as_const(lines)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += line;
    }
    meFile->setText(text);
    return true;
}

QStringList TfrmGoogleWebToolsImport::Lines() const
{
    // Splitting an empty string gives a list with one empty string, hence the separate case.
    const QString text = meFile->text();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

int TfrmGoogleWebToolsImport::GoForward()
{
    if (ActivePageIndex() != 0)
        return TfrmWizardTemplate::GoForward();
    pnlContent->hide();
    pnlWait->show();
    // processEvents below handles waiting clicks too; with Next disabled, a second click cannot
    // start another read.
    btnNext->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The read blocks the event loop, so the wait panel has to be painted before it begins.
    QApplication::processEvents();
    const bool read = ReadLinksFile(lblFile->text());
    QApplication::restoreOverrideCursor();
    pnlWait->hide();
    pnlContent->show();
    // Enables Next again, which is also needed when the read failed and the page stays.
    UpdateActions();
    // The result is the number of pages to advance; 0 stays on the file page.
    return read ? 1 : 0;
}

int TfrmGoogleWebToolsImport::GoBack() { return TfrmWizardTemplate::GoBack(); }

bool ShowGoogleWebToolsImport(QStringList &lines, bool &analyze)
{
    TfrmGoogleWebToolsImport wizard(qv::MainWindow());
    // After a cancel both output arguments keep the values the caller gave them.
    if (wizard.exec() != QDialog::Accepted)
        return false;
    lines = wizard.Lines();
    analyze = wizard.chkStart->isChecked();
    return true;
}

} // namespace qvBackLinks
