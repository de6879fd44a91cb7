#pragma once
// Process-wide set-up of the embedded Chromium: its command-line flags and the one profile that
// every browser of the program shares (cookies of a solved captcha, the user agent).

class QWebEngineProfile;

// Sets the Chromium flags through the environment and, before QApplication exists, the shared
// GL contexts. Must run before the first browser exists (best first thing in main); later calls
// change nothing. Switches the sandbox off only when
// the process runs as root, where Chromium refuses to start with it.
void PrepareBrowserRuntime();

// Starts the runtime once per process and gives the shared profile (owned by the application).
QWebEngineProfile *BrowserProfile();
