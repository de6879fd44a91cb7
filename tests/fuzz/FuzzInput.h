#pragma once
// Shared by the fuzz targets: how input bytes become text, and a check that aborts so that
// libFuzzer keeps the input.

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

// The first byte picks how the rest becomes text: UTF-8, Latin-1, or raw UTF-16 code units
// (lone surrogates and NULs included).
inline QString TextOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const auto n = qsizetype(size - 1);
    switch (data[0] % 3) {
    case 0: return QString::fromUtf8(bytes, n);
    case 1: return QString::fromLatin1(bytes, n);
    default: return QString(reinterpret_cast<const QChar *>(bytes), n / 2);
    }
}

// what: the rule broken, printed before the abort.
inline void Require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken rule: %s\n", what);
    std::abort();
}

} // namespace qv::fuzz
