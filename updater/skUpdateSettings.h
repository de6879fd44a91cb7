#pragma once
// The update service's settings and its settings dialog. The service shares the program's
// settings store and its g_ values (app/qvOptions.h): it reads the language, the style, the
// last check day, the interval and the update mode from the section "Settings" and writes back
// only the last three, so that the program and the service never undo each other's choices.
// It also reads the program's time-out ("g_Timeout"), which its transfers are limited by.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sk {

// Update modes ("g_UpdateMode").
enum TUpdateMode : int {
    umAutoDownload = 0, // download new updates and prompt to install them
    umAutoPrompt = 1,   // only notify
    umNoAutoUpdates = 2 // no automatic checks
};

inline constexpr int kMinUpdateInterval = 1;
inline constexpr int kMaxUpdateInterval = 30;

// Reads "g_Language", "g_Theme", "g_LastCheck", "g_UpdateInterval", "g_UpdateMode" and
// "g_Timeout", each with its current value as default.
void LoadUpdaterSettings();
// Writes "g_LastCheck", "g_UpdateInterval" and "g_UpdateMode", in this order; false when the
// settings file cannot be written.
bool SaveUpdaterSettings();
// The style "g_Theme" names, by the program's rule; a style that cannot be applied leaves the
// current look.
void ApplyUpdaterStyle();
// True when the first argument (after the program's name) is exactly "/bg".
bool IsBackgroundStart(const QStringList &arguments);

// Settings of the service alone (section "Settings"; the defaults stand when a value is
// missing):
// - "UpdateServer": the address of the update server, below which it serves
//   "/download/qv11.info" and the packages;
// - "UpdatePublicKey": the Base64 raw Ed25519 public key the information file's signature is
//   checked with (the maker's release key by default);
// - "NewsPage" and "NewsPageGerman": what "Read what is new..." opens.
QString UpdateServer();
QByteArray UpdatePublicKey();
QString NewsPage(int language);

class TfrmUpdateSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpdateSettings(QWidget *parent = nullptr);

    QRadioButton *rbAutoDownload = nullptr;
    QRadioButton *rbAutoPrompt = nullptr;
    QRadioButton *rbNoAutoUpdates = nullptr;
    QLabel *lblInterval = nullptr;
    QSpinBox *seInterval = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // Shows the stored mode and interval.
    void LoadValues();
    // Stores the chosen mode and interval in the g_ values.
    void StoreValues() const;
    // The interval can be set only while automatic checks are on.
    void UpdateIntervalState();
};

// Runs the dialog; true when confirmed with OK, after the choice went into "g_UpdateMode" and
// "g_UpdateInterval" (the caller saves them). Cancel changes nothing.
bool ShowUpdateSettings(QWidget *parent = nullptr);

} // namespace sk
