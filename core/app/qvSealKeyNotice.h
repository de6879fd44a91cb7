#pragma once
// The program's word to the user about the key file of the stored passwords: which file is
// damaged or missing, and what follows for the passwords sealed under it.

namespace qv {

// Installs the notice into the seal (persist/qvSecretSeal.h); it asks through AskUser, so
// unattended runs and tests without handlers only log it.
void InstallSealKeyNotice();

} // namespace qv
