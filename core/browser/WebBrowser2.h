#pragma once
// The browser control of the windows that show or process pages (fetch window, editor preview,
// web robot, ranking and submission tools): a Chromium view that lets its window decide what a
// page may load and run, sends the program's user agent, and never shows a dialog of its own
// (script alerts, confirmations and prompts are answered silently).

#include <QFlags>
#include <QString>
#include <QWebEngineView>

#include <functional>

// The download-control flags; each value is the flag's bit in the flag word.
enum TDownloadControlOption : quint32 {
    DownloadImages = 0x10,
    DownloadVideos = 0x20,
    DownloadBGSounds = 0x40,
    DontExecuteScripts = 0x80,
    DontExecuteJava = 0x100,
    DontExecuteActiveX = 0x200,
    DontDownloadActiveX = 0x400,
    DownloadButDontDisplay = 0x800,
    DontDownloadFrame = 0x1000,
    CheckPageResynchronize = 0x2000,
    DownloadAndIgnoreCache = 0x4000,
    DontDownloadBehaviors = 0x8000,
    SuppressedMetaCharset = 0x10000,
    DisableUrlIfEncodingUTF8 = 0x20000,
    EnableUrlIfEncodingUTF8 = 0x40000,
    ForceOfflineMode = 0x10000000,
    DontPerformClientPull = 0x20000000,
    DownloadInSilentMode = 0x40000000,
    WorkOffline = 0x80000000,
};
Q_DECLARE_FLAGS(TDownloadControlOptions, TDownloadControlOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDownloadControlOptions)

class TWebBrowser2Interceptor;

class TWebBrowser2 : public QWebEngineView {
    Q_OBJECT
public:
    static constexpr TDownloadControlOptions DefaultDownloadOptions =
        TDownloadControlOptions(DownloadImages) | DontExecuteScripts | DontExecuteJava | DownloadInSilentMode;
    static QString DefaultUserAgent();

    explicit TWebBrowser2(QWidget *AOwner = nullptr);
    ~TWebBrowser2() override;

    TDownloadControlOptions GetDownloadOptions() const { return FDownloadControlOptions; }
    void SetDownloadOptions(TDownloadControlOptions AOptions);
    // The flag word the page is held to: the sum of the chosen flags.
    quint32 GetDownloadOptionValue() const { return FDownloadOptionValue; }

    QString GetUserAgent() const { return FUserAgent; }
    // Takes effect at the next navigation.
    void SetUserAgent(const QString &AUserAgent) { FUserAgent = AUserAgent; }

    // Asked before the control's page goes to another address (not for its frames); false
    // cancels the navigation. None lets every navigation through.
    std::function<bool(const QUrl &url)> OnBeforeNavigate;

    // Loads the address with this control's user agent.
    void Navigate(const QString &AUrl);

    // Called before every navigation of the control: the user agent is process-wide, so the
    // control hands its own over when another one set a different text.
    void ApplyUserAgent();

private:
    quint32 FDownloadOptionValue = 0;
    TDownloadControlOptions FDownloadControlOptions;
    QString FUserAgent;
    TWebBrowser2Interceptor *FInterceptor = nullptr;  // owned by this control
};
