#pragma once
// Browser documents: showing HTML text in a browser control and reading it back, saving the
// shown local document with its pictures, scripts and style sheets, and opening an address in
// the configured browser. All of them run in the main thread and wait by pumping events.

#include "browser/WebBrowser2.h"

#include <QString>

// Shows HTML text in the control and returns once it is loaded.
void LoadHTMLIntoBrowser(QWebEngineView *Browser, const QString &HTML);
inline void LoadHTMLIntoBrowser2(TWebBrowser2 *Browser, const QString &HTML) { LoadHTMLIntoBrowser(Browser, HTML); }

// The source of the shown document; false (and HTML empty) when the control gives none in time.
bool GetBrowserHTML(QWebEngineView *Browser, QString &HTML);

// Saves the shown local document as FileName with its files in the folder
// "<name>_files" next to it, pointing its references there, and opens the result (qv::OpenDocument). References
// to web addresses stay as they are. Failures go to ErrorText when given, else to a warning box.
bool SaveDocumentWithFiles2(TWebBrowser2 *Browser, const QString &FileName, QString *ErrorText = nullptr);
// The same for any browser control, opening the result with OpenURL.
bool SaveDocumentWithFiles(QWebEngineView *Browser, const QString &FileName, QString *ErrorText = nullptr);

// Opens the address in g_HTMLBrowser, or in the desktop's browser when none is set.
void OpenURL(const QString &URL);

// Chromium renders the same way everywhere, so there is no emulation mode to choose; the
// start-up still calls this in its place.
inline void SetBrowserEmulation() {}
