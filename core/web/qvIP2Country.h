#pragma once
// The country of an IPv4 address, from the range table "ip2country.dat" in the program's
// folder: 12-byte records (first and last address as unsigned 32-bit little-endian, the
// length of the country code, three code bytes), sorted, not overlapping.
//
// The table is read into memory once, on first use, so lookups are safe on any thread.
// Without a readable table every lookup gives an empty code and one warning is logged.

#include <QString>

#include <cstdint>

// Opens the table (default: "ip2country.dat" beside the program); False when it can't be
// read. A table already open is replaced.
bool OpenIP2Country(const QString &FileName = QString());
void CloseIP2Country();

// "a.b.c.d": each part a decimal number (0 when none) taken modulo 256.
QString IPToCountry(const QString &Address);
QString FindIPRange(uint32_t Address);
