#pragma once
// A saved account's site icon, fetched into the folder "Icons" of the data folder (one file per
// host) and put into the account's FavIcon: the site root's "favicon.ico", else the first
// "shortcut icon" link of the account's page when that page is HTML of less than 100 KB.

namespace qvSocial {

class TSocialAccount;

// Page size from which the account's page is not fetched to look for an icon link.
inline constexpr long long kMaxIconPageBytes = 102400;

// True when the icon was found and put into the account; never raises: on any failure the
// account's icon stays as it was.
bool DownloadFavIcon(TSocialAccount &account);

} // namespace qvSocial
