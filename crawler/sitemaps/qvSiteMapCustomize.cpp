/*
 * Keeps one set of HTML site map options for the process and lets the user edit it in a modal
 * dialog. ShowSiteMapSettings copies the shared options into the controls with Fill, runs the
 * dialog and, on OK, replaces the whole shared set with what Options reads back; Cancel leaves the
 * set as it was. While the dialog is open, each toggle of a display box runs ApplyDisplayRule over
 * the link boxes and the sample length. A new dialog holds no option values until Fill has run.
 */
#include "qvSiteMapCustomize.h"

#include "data/qvTextTable.h"
#include "host/qvShellHost.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>

namespace qvSiteMapCustomize {
namespace {

constexpr int kHelpContext = 79;
constexpr int kMaxContentLength = 1000;
constexpr int kContentLengthStep = 10;

QString SiteMapCustomizeText(const char *key)
{
    return qv::qvText(QStringLiteral("qvSiteMapCustomize"), QString::fromLatin1(key));
}

} // namespace

// The object is created on the first call and returned by reference each time, so a write through
// it is seen by later callers.
THtmlSiteMapOptions &HtmlSiteMapOptions()
{
    static THtmlSiteMapOptions options;
    return options;
}

TfrmSiteMapSettings::TfrmSiteMapSettings(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SiteMapCustomizeText("Caption"));
    chkRelative = new QCheckBox(SiteMapCustomizeText("chkRelative"));
    edHTML = new QLineEdit;
    edCSS = new QLineEdit;
    auto *files = new QGridLayout;
    int row = 0;
    // Each file takes two grid rows, the label above and the edit with its button below: rows 0
    // and 1, then 2 and 3.
    for (const auto &[label, fileEdit, fileFilter] :
         {std::tuple{"lblHTML", edHTML, "HTMLFilter"}, std::tuple{"lblCSS", edCSS, "CSSFilter"}}) {
        auto *browse = new QPushButton(SiteMapCustomizeText("btnBrowse"));
        browse->setMaximumWidth(32);
        // Plain copies, because C++17 does not let a lambda capture structured bindings. The
        // filter key is a string literal, so the pointer still holds when the button is clicked.
        QLineEdit *edit = fileEdit;
        const char *filter = fileFilter;
        connect(browse, &QPushButton::clicked, this, [this, edit, filter] { Browse(edit, filter); });
        files->addWidget(new QLabel(SiteMapCustomizeText(label)), row, 0, 1, 2);
        files->addWidget(edit, row + 1, 0);
        files->addWidget(browse, row + 1, 1);
        row += 2;
    }

    auto *display = new QGroupBox(SiteMapCustomizeText("grDisplay"));
    chkDisplayTitle = new QCheckBox(SiteMapCustomizeText("chkTitle"));
    chkDisplayDesc = new QCheckBox(SiteMapCustomizeText("chkDesc"));
    chkDisplayTURL = new QCheckBox(SiteMapCustomizeText("chkURL"));
    chkDisplayContent = new QCheckBox(SiteMapCustomizeText("chkContent"));
    lblContentLength = new QLabel(SiteMapCustomizeText("lblContentLength"));
    seContentLenght = new QSpinBox;
    // The spin box forces a value into this range, so an option of 1500 would be shown, and read
    // back, as 1000.
    seContentLenght->setRange(0, kMaxContentLength);
    seContentLenght->setSingleStep(kContentLengthStep);
    lblContentLength->setBuddy(seContentLenght);
    auto *displayRows = new QVBoxLayout(display);
    for (QCheckBox *box : {chkDisplayTitle, chkDisplayDesc, chkDisplayTURL, chkDisplayContent})
        displayRows->addWidget(box);
    auto *lengthRow = new QHBoxLayout;
    lengthRow->addWidget(lblContentLength);
    lengthRow->addWidget(seContentLenght);
    displayRows->addLayout(lengthRow);

    auto *href = new QGroupBox(SiteMapCustomizeText("grHREF"));
    chkHREFTitle = new QCheckBox(SiteMapCustomizeText("chkTitle"));
    chkHREFDesc = new QCheckBox(SiteMapCustomizeText("chkDesc"));
    chkHREFURL = new QCheckBox(SiteMapCustomizeText("chkURL"));
    chkHREFContent = new QCheckBox(SiteMapCustomizeText("chkContent"));
    auto *hrefRows = new QVBoxLayout(href);
    for (QCheckBox *box : {chkHREFTitle, chkHREFDesc, chkHREFURL, chkHREFContent})
        hrefRows->addWidget(box);
    // This group has no length row, so the stretch takes the spare height and keeps its boxes
    // together at the top.
    hrefRows->addStretch();

    for (QCheckBox *box : {chkDisplayTitle, chkDisplayDesc, chkDisplayTURL, chkDisplayContent})
        connect(box, &QCheckBox::toggled, this, &TfrmSiteMapSettings::ApplyDisplayRule);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { qv::ShowHelpContext(kHelpContext); });

    auto *groups = new QHBoxLayout;
    groups->addWidget(display);
    groups->addWidget(href);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkRelative);
    layout->addLayout(files);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

// The display boxes must be set before the link boxes. A change of one display box runs
// ApplyDisplayRule over all four pairs: if the description link were ticked first, ticking the
// title display would clear it again, because the description display would still be off.
void TfrmSiteMapSettings::Fill(const THtmlSiteMapOptions &o)
{
    chkRelative->setChecked(o.Relative);
    edHTML->setText(o.HtmlTemplate);
    edCSS->setText(o.StyleSheet);
    chkDisplayTitle->setChecked(o.DisplayTitle);
    chkDisplayDesc->setChecked(o.DisplayDesc);
    chkDisplayTURL->setChecked(o.DisplayURL);
    chkDisplayContent->setChecked(o.DisplayContent);
    seContentLenght->setValue(o.ContentLength);
    chkHREFTitle->setChecked(o.HrefTitle);
    chkHREFDesc->setChecked(o.HrefDesc);
    chkHREFURL->setChecked(o.HrefURL);
    chkHREFContent->setChecked(o.HrefContent);
    // Needed because toggled is sent only on a change: with all display boxes off before and
    // after, no signal would have disabled the length controls.
    ApplyDisplayRule();
}

// Has to cover every field of the structure: the result replaces the shared options as a whole, so
// a field left out here would fall back to its default on OK.
THtmlSiteMapOptions TfrmSiteMapSettings::Options() const
{
    THtmlSiteMapOptions o;
    o.Relative = chkRelative->isChecked();
    o.HtmlTemplate = edHTML->text();
    o.StyleSheet = edCSS->text();
    o.DisplayTitle = chkDisplayTitle->isChecked();
    o.DisplayDesc = chkDisplayDesc->isChecked();
    o.DisplayURL = chkDisplayTURL->isChecked();
    o.DisplayContent = chkDisplayContent->isChecked();
    o.ContentLength = seContentLenght->value();
    o.HrefTitle = chkHREFTitle->isChecked();
    o.HrefDesc = chkHREFDesc->isChecked();
    o.HrefURL = chkHREFURL->isChecked();
    o.HrefContent = chkHREFContent->isChecked();
    return o;
}

// Clears link boxes but never ticks one, so switching a display box off and on again leaves its
// link off.
void TfrmSiteMapSettings::ApplyDisplayRule()
{
    const std::pair<QCheckBox *, QCheckBox *> pairs[] = {{chkDisplayTitle, chkHREFTitle},
                                                         {chkDisplayDesc, chkHREFDesc},
                                                         {chkDisplayTURL, chkHREFURL},
                                                         {chkDisplayContent, chkHREFContent}};
    for (auto [display, href] : pairs)
        if (!display->isChecked())
            href->setChecked(false);
    lblContentLength->setEnabled(chkDisplayContent->isChecked());
    seContentLenght->setEnabled(chkDisplayContent->isChecked());
}

void TfrmSiteMapSettings::Browse(QLineEdit *edit, const char *filterKey)
{
    // A path that does not exist is no starting point; with an empty string the file dialog begins
    // in the working directory.
    const QString current = QFileInfo::exists(edit->text()) ? edit->text() : QString();
    const QString file = QFileDialog::getOpenFileName(this, windowTitle(), current, SiteMapCustomizeText(filterKey));
    // Cancelling gives an empty name, and the edit then keeps its text.
    if (!file.isEmpty())
        edit->setText(file);
}

bool ShowSiteMapSettings(QWidget *parent)
{
    TfrmSiteMapSettings dialog(parent);
    dialog.Fill(HtmlSiteMapOptions());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    HtmlSiteMapOptions() = dialog.Options();
    return true;
}

} // namespace qvSiteMapCustomize
