#pragma once
// Checks of an address the user entered: canonical form, an optional test request, and a
// question before an address that fails is used anyway.

#include <QString>

class QWidget;

namespace qv {

// True when URL is usable; URL then holds the canonical (and, after a permanent redirect,
// the redirected) address. A failed address is used only when the user confirms it; URL
// stays as given when it is not used. Check sends a test request.
// An address too long to check is refused without a question (see RefuseTooLongAddress).
bool VerifyURL(QString &URL, bool Check);
// An address no request carries (IsBeyondRequestLength) is refused before any work on it, a
// crawl's start address too: true, after telling the user that it is too long.
bool RefuseTooLongAddress(const QString &URL);
// That refusal's text, naming the address as given (cut for a message box, whole for a log).
QString TooLongAddressText(const QString &shownURL);
// Like VerifyURL with a test request, but never asks: a bare name becomes a "file://"
// address when such a local file exists. form (may be none) is disabled meanwhile.
bool VerifyURLOrFile(QWidget *form, QString &URL);

} // namespace qv
