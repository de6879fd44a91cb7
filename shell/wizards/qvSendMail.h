#pragma once
// Mails from the wizards: the message goes to the desktop's mail program, and the user is
// told when there is none or it refused the message.

#include "platform/qvMail.h"

namespace qv {

// True when the mail program accepted the message; otherwise warns "STR_28" (no mail
// program) or "STR_17" (failed) and returns false.
bool SendMailOrWarn(const TMailMessage &message);

} // namespace qv
