/*
 * Edits the defaults an engine keeps for change frequency, priority and last modified date.
 * ShowDefSiteMapSettings loads them from the manager with Fill, runs the dialog and calls Store
 * only on OK, so Cancel leaves the manager untouched. Fill and Store mirror each other and depend
 * on the same marker constants and the same order of combo box rows. UpdateControls runs on radio
 * button and slider changes to refresh the value label and to enable the slider and the date field
 * only while their own button is chosen.
 */
#include "qvSiteMapDefSettings.h"

#include "engines/qvLinkCheckManager.h"

#include "data/qvClientDataSet.h"
#include "data/qvTextTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qvSiteMapDefSettings {
namespace {

constexpr int kPrioritySteps = 10; // the track bar counts tenths
// This marker and the next lie outside the 0 to 1 range of a real priority, so one double can
// carry the choice as well as the value.
constexpr double kNoPriority = -1;
constexpr double kAutoPriority = 2;
// WriteUrlEntry tests a record's mode against the same numbers: 2 writes the custom date, 0 the
// server's, and -1 matches neither, so no date is written.
constexpr int kLastmodNone = -1, kLastmodServer = 0, kLastmodCustom = 2;

QString SiteMapDefSettingsText(const char *key)
{
    return qv::qvText(QStringLiteral("qvSiteMapDefSettings"), QString::fromLatin1(key));
}

} // namespace

TfrmDefSiteMapSettings::TfrmDefSiteMapSettings(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SiteMapDefSettingsText("Caption"));
    cbChangeFreq = new QComboBox;
    // Rows follow the enumeration because Fill and Store convert between row number and
    // TChangeFrequency by a plain cast; the row for none has to stay last.
    for (int freq = cfAlways; freq < cfNone; ++freq)
        cbChangeFreq->addItem(qvSiteMapTypes::ChangeFreqToStr(TChangeFrequency(freq)));
    cbChangeFreq->addItem(SiteMapDefSettingsText("ChangeFreqNone"));
    auto *freqRow = new QFormLayout;
    freqRow->addRow(SiteMapDefSettingsText("lblChangeFreq"), cbChangeFreq);

    auto *priority = new QGroupBox(SiteMapDefSettingsText("grPriority"));
    rbPriorityNone = new QRadioButton(SiteMapDefSettingsText("rbPriorityNone"));
    rbPriorityAuto = new QRadioButton(SiteMapDefSettingsText("rbPriorityAuto"));
    // Gets no text here because its label shows the slider's value, which UpdateControls fills in.
    rbPriorityValue = new QRadioButton;
    tbPriority = new QSlider(Qt::Horizontal);
    tbPriority->setRange(0, kPrioritySteps);
    tbPriority->setPageStep(1);
    tbPriority->setTickPosition(QSlider::TicksBelow);
    auto *priorityRows = new QVBoxLayout(priority);
    priorityRows->addWidget(rbPriorityNone);
    priorityRows->addWidget(rbPriorityAuto);
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(rbPriorityValue);
    valueRow->addWidget(tbPriority);
    priorityRows->addLayout(valueRow);

    auto *modified = new QGroupBox(SiteMapDefSettingsText("grLastModified"));
    rbModifiedNone = new QRadioButton(SiteMapDefSettingsText("rbModifiedNone"));
    rbModifiedServer = new QRadioButton(SiteMapDefSettingsText("rbModifiedServer"));
    rbModifiedValue = new QRadioButton(SiteMapDefSettingsText("rbModifiedValue"));
    dtModified = new QDateEdit;
    dtModified->setCalendarPopup(true);
    auto *modifiedRows = new QVBoxLayout(modified);
    modifiedRows->addWidget(rbModifiedNone);
    modifiedRows->addWidget(rbModifiedServer);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(rbModifiedValue);
    dateRow->addWidget(dtModified);
    modifiedRows->addLayout(dateRow);

    // Each group is its own set of choices.
    auto *priorityGroup = new QButtonGroup(this);
    for (QRadioButton *b : {rbPriorityNone, rbPriorityAuto, rbPriorityValue}) {
        priorityGroup->addButton(b);
        connect(b, &QRadioButton::toggled, this, &TfrmDefSiteMapSettings::UpdateControls);
    }
    auto *modifiedGroup = new QButtonGroup(this);
    for (QRadioButton *b : {rbModifiedNone, rbModifiedServer, rbModifiedValue}) {
        modifiedGroup->addButton(b);
        connect(b, &QRadioButton::toggled, this, &TfrmDefSiteMapSettings::UpdateControls);
    }
    connect(tbPriority, &QSlider::valueChanged, this, &TfrmDefSiteMapSettings::UpdateControls);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(freqRow);
    layout->addWidget(priority);
    layout->addWidget(modified);
    layout->addWidget(buttons);
    // Writes the first value label and disables the slider and the date field, as no button is
    // chosen yet.
    UpdateControls();
}

void TfrmDefSiteMapSettings::Fill(const qvSiteMapTypes::TLinkCheckManager &manager)
{
    const int freq = int(manager.DefChangeFreq);
    // A value that matches no row selects the last one, none.
    cbChangeFreq->setCurrentIndex(freq >= 0 && freq < cbChangeFreq->count() ? freq : cbChangeFreq->count() - 1);
    // Exact comparison works here: -1 and 2 are exact as doubles, and Store writes these same
    // constants.
    if (manager.DefPriority == kNoPriority) {
        rbPriorityNone->setChecked(true);
    } else if (manager.DefPriority == kAutoPriority) {
        rbPriorityAuto->setChecked(true);
    } else {
        rbPriorityValue->setChecked(true);
        // Rounds to the nearest tenth: 0.75 gives 7.5 and so position 8, which OK stores as 0.8.
        // The clamp puts 1.5 at position 10.
        tbPriority->setValue(std::clamp(int(std::lround(manager.DefPriority * kPrioritySteps)), 0, kPrioritySteps));
    }
    // Set in every mode, so the date is already in place if the user switches to the custom
    // choice.
    dtModified->setDate(qv::DayNumberToDateTime(manager.LastmodCustom).date());
    if (manager.LastmodMode == kLastmodNone)
        rbModifiedNone->setChecked(true);
    else if (manager.LastmodMode == kLastmodCustom)
        rbModifiedValue->setChecked(true);
    else
        rbModifiedServer->setChecked(true);
    UpdateControls();
}

void TfrmDefSiteMapSettings::Store(qvSiteMapTypes::TLinkCheckManager &manager) const
{
    manager.DefChangeFreq = TChangeFrequency(cbChangeFreq->currentIndex());
    // Position 7 is stored as 0.7; with none or automatic chosen, the slider's position is
    // ignored.
    manager.DefPriority = rbPriorityNone->isChecked() ? kNoPriority
                          : rbPriorityAuto->isChecked() ? kAutoPriority
                                                        : tbPriority->value() / double(kPrioritySteps);
    if (rbModifiedNone->isChecked()) {
        manager.LastmodMode = kLastmodNone;
    } else if (rbModifiedValue->isChecked()) {
        manager.LastmodMode = kLastmodCustom;
        // Only the custom choice writes the date, so an earlier one survives a switch to another
        // mode. The time of day is dropped in favour of the day's start.
        manager.LastmodCustom = qv::DateTimeToDayNumber(dtModified->date().startOfDay());
    } else {
        manager.LastmodMode = kLastmodServer;
    }
}

// Works from the current control states alone, so repeated runs do no harm: choosing another radio
// button runs it twice, for the button going off and the one going on.
void TfrmDefSiteMapSettings::UpdateControls()
{
    // The number follows the locale's decimal sign, so position 7 reads 0.7 or 0,7.
    rbPriorityValue->setText(SiteMapDefSettingsText("IDS_0").replace(QStringLiteral("%s"), QLocale().toString(tbPriority->value() / double(kPrioritySteps))));
    tbPriority->setEnabled(rbPriorityValue->isChecked());
    dtModified->setEnabled(rbModifiedValue->isChecked());
}

bool ShowDefSiteMapSettings(qvSiteMapTypes::TLinkCheckManager &manager, QWidget *parent)
{
    TfrmDefSiteMapSettings dialog(parent);
    dialog.Fill(manager);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(manager);
    return true;
}

} // namespace qvSiteMapDefSettings
