#pragma once
// The webmaster-tools import wizard ("Import from Google Webmaster Tools"): it leads the user
// through signing in to the webmaster tools in the browser and downloading the site's link
// file, reads that file and shows its lines; the back-link window turns them into entries.
//
// The account and webmaster-tools hosts are settings ("GoogleAccountsServer",
// "WebmasterToolsServer" in the section "Settings"), so tests can point them elsewhere.

#include "wizards/qvWizardTemplate.h"

#include <QStringList>

class QCheckBox;
class QCommandLinkButton;
class QLabel;
class QWidget;
class QsciScintilla;

namespace qvBackLinks {

// The pages the wizard opens in the browser.
QString GoogleSignInURL();
QString GoogleSignUpURL();
QString WebmasterToolsHomeURL();
// The external-links page of the project's site in the interface language (g_Language).
QString WebmasterToolsLinksURL(int language, const QString &projectURL);

// The lines of a link file after its header line, read as ReadTextLines reads them (by a byte
// order mark, else UTF-8 when valid, else Windows-1252); false with the reason when the file
// cannot be read.
bool ReadLinksFileLines(const QString &fileName, QStringList &lines, QString &error);

class TfrmGoogleWebToolsImport : public qv::TfrmWizardTemplate
{
    Q_OBJECT
public:
    explicit TfrmGoogleWebToolsImport(QWidget *parent = nullptr);

    QCommandLinkButton *btnStep1 = nullptr;
    QCommandLinkButton *btnStep2 = nullptr;
    QCommandLinkButton *btnStep3 = nullptr;
    QLabel *lblSignUp = nullptr;
    QLabel *lblHome = nullptr;
    QLabel *lblFile = nullptr;
    QWidget *pnlContent = nullptr;
    QWidget *pnlWait = nullptr; // "Please wait..." while the file is read
    QsciScintilla *meFile = nullptr;
    QCheckBox *chkStart = nullptr;

    void UpdateActions();
    // Appends the file's lines after its header to the editor; a failure is shown.
    bool ReadLinksFile(const QString &fileName);
    void btnStep3Click();
    QStringList Lines() const;

protected:
    int GoForward() override;
    int GoBack() override;

private:
    QWidget *BuildWelcomePage();
    QWidget *BuildResultPage();
};

// Shows the wizard; on Finish fills lines with the file's lines, analyze with "Start backlinks
// analysis automatically." and returns true.
bool ShowGoogleWebToolsImport(QStringList &lines, bool &analyze);

} // namespace qvBackLinks
