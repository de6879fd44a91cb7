#pragma once
// Process-wide set-up of the embedded Chromium: its command-line flags, the profile that the
// program's browsers share (cookies of a solved captcha), and the browser control's own.

class QWebEngineProfile;

// Sets the Chromium flags through the environment and, before QApplication exists, the shared
// GL contexts. Must run before the first browser exists (best first thing in main); later calls
// change nothing. Switches the sandbox off only when
// the process runs as root, where Chromium refuses to start with it.
void PrepareBrowserRuntime();

// Whether Chromium's log, the engine's settings dump and page console lines reach standard
// error: only when the environment variable QV_DEBUG_BROWSER is set.
bool BrowserDebugOutput();

// Starts the runtime once per process and gives the shared profile (owned by the application).
QWebEngineProfile *BrowserProfile();

// The browser control's profile (TWebBrowser2): its user agent setting (IE11 by default) must
// not reach the fetch window's or the result pages' loads, which use BrowserProfile().
QWebEngineProfile *BrowserControlProfile();
