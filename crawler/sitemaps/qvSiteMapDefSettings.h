#pragma once
// The dialog "Default Sitemap XML Index Settings": the change frequency, priority and last
// modified date that the page records an engine creates from now on take for the XML sitemap.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QRadioButton;
class QSlider;
class QWidget;

namespace qvSiteMapTypes {
class TLinkCheckManager;
}

namespace qvSiteMapDefSettings {

class TfrmDefSiteMapSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDefSiteMapSettings(QWidget *parent = nullptr);

    void Fill(const qvSiteMapTypes::TLinkCheckManager &manager);
    // Into the engine's defaults (OK).
    void Store(qvSiteMapTypes::TLinkCheckManager &manager) const;

    QComboBox *cbChangeFreq;
    QRadioButton *rbPriorityNone, *rbPriorityAuto, *rbPriorityValue;
    QSlider *tbPriority; // tenths, 0 to 10
    QRadioButton *rbModifiedNone, *rbModifiedServer, *rbModifiedValue;
    QDateEdit *dtModified;

private:
    void UpdateControls();
};

// Filled from the engine's defaults; OK stores them back into the engine. True on OK.
bool ShowDefSiteMapSettings(qvSiteMapTypes::TLinkCheckManager &manager, QWidget *parent = nullptr);

} // namespace qvSiteMapDefSettings
