#pragma once
// Window texts in the four interface languages. Each unit's table is the resource
// ":/lang/<unit>.tsv": one line per key, tab-separated: key, English, German, French, Spanish.
// In a text, "\n" stands for a line break and "\t" for a tab. g_Language picks the column;
// a missing translation falls back to English, a missing key to the key itself.

#include <QString>

namespace qv {

class TextTable {
public:
    // The text of `key` in `unit`'s table in the current language.
    static QString Text(const QString &unit, const QString &key);
    // The text in an explicit language (1 English .. 4 Spanish).
    static QString Text(const QString &unit, const QString &key, int language);
    // True when the unit's table has the key.
    static bool Has(const QString &unit, const QString &key);
    // Drops cached tables (tests that install their own resources).
    static void ClearCache();
};

// Short form for window code: qvText("qvMainForm", "IDS_12").
inline QString qvText(const QString &unit, const QString &key) { return TextTable::Text(unit, key); }

} // namespace qv
