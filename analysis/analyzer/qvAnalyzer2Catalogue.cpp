// The analyzer's catalogue: titles and descriptions (text table keys), fix actions and the
// importances that stand in where the rating defaults have no value of their own.

#include "qvAnalyzer2Checks.h"

#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "app/qvOptions.h"
#include "model/qvClassesAnalysis.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <exception>

namespace qvAnalyzer {

namespace {

constexpr int K = -1; // the item keeps its own value

struct TEntry {
    int ID;
    const char *Title;
    const char *Description;
    int FixAction;
    int Importance;
};

const QList<TEntry> kCatalogue = {
    {0x700, "IDS_126", "IDS_127", K, K},
    {0x701, "IDS_128", "IDS_129", 5, 2},
    {0x702, "IDS_130", "IDS_131", 5, 2},
    {0x704, "IDS_134", "IDS_135", 1, 2},
    {0x706, "IDS_205", "IDS_206", 2, 1},
    {0x707, "IDS_89", "IDS_90", 1, K},
    {0x708, "IDS_187", "IDS_188", 5, K},
    {0x709, "IDS_101", "IDS_102", 1, K},
    {0x710, "IDS_92", "IDS_93", 21, 0},
    {0x711, "IDS_95", "IDS_96", 22, 0},
    {0x715, "IDS_181", "IDS_182", 1, K},
    {0x716, "IDS_175", "IDS_176", 2, 2},
    {0x718, "IDS_233", "IDS_234", K, K},
    {0x719, "IDS_177", "IDS_178", 2, 2},
    {0x720, "IDS_189", "IDS_190", 4, 0},
    {0x722, "IDS_223", "IDS_224", 1, K},
    {0x723, "IDS_191", "IDS_192", 3, 2},
    {0x725, "IDS_193", "IDS_194", 3, 0},
    {0x727, "IDS_195", "IDS_196", 5, K},
    {0x728, "IDS_197", "IDS_198", 5, K},
    {0x729, "IDS_235", "IDS_236", 1, K},
    {0x730, "IDS_237", "IDS_238", 1, 0},
    {0x733, "IDS_248", "IDS_249", K, 0},
    {0x736, "IDS_250", "IDS_251", 9, K},
    {0x737, "IDS_252", "IDS_253", 9, K},
    {0x740, "IDS_441", "IDS_442", 5, 2},
    {0x741, "IDS_443", "IDS_444", 5, 2},
    {0x742, "IDS_445", "IDS_446", 5, 2},
    {0x743, "IDS_447", "IDS_448", 5, K},
    {0x744, "IDS_449", "IDS_450", 5, K},
    {0x745, "IDS_451", "IDS_452a", 5, K},
    {0x746, "IDS_453a", "IDS_454", 5, 0},
    {0x747, "IDS_455", "IDS_456", 5, 0},
    {0x748, "IDS_164", "IDS_165", 3, K},
    {0x749, "IDS_242", "IDS_243", 3, 0},
    {0x750, "IDS_244", "IDS_245", 2, K},
    {0x751, "IDS_254", "IDS_255", 2, K},
    {0x752, "IDS_257", "IDS_258", 4, 0},
    {0x753, "IDS_259", "IDS_260", 1, 0},
};

const TEntry *FindEntry(int id)
{
    for (const TEntry &entry : kCatalogue)
        if (entry.ID == id)
            return &entry;
    return nullptr;
}

} // namespace

namespace {

struct TPattern {
    QString Text;
    bool HasMarkers = false;
};

// A page's checks fetch about a hundred texts: each key is looked up in the table once per
// language. The reference holds until the next key new to the cache.
const TPattern &Pattern(const char *key)
{
    static const QString unit = QLatin1String(kAnalyzerTexts);
    thread_local QHash<QByteArray, TPattern> patterns;
    thread_local int language = 0;
    if (language != g_Language) {
        patterns.clear();
        language = g_Language;
    }
    const QByteArray name = QByteArray::fromRawData(key, qstrlen(key)); // no copy to look up
    auto found = patterns.constFind(name);
    if (found == patterns.constEnd()) {
        TPattern pattern{qv::TextTable::Text(unit, QLatin1String(key))};
        // The shared formatter knows "%s" and "%d"; the numbers of "%f" come written already.
        pattern.Text.replace(QLatin1String("%f"), QLatin1String("%s"));
        // Most texts have no markers and are used as they stand.
        pattern.HasMarkers = pattern.Text.contains(u'%');
        found = patterns.insert(QByteArray(key), pattern);
    }
    return *found;
}

} // namespace

QString AnalyzerText(const char *key, const QStringList &arguments)
{
    const TPattern &pattern = Pattern(key);
    return pattern.HasMarkers ? qv::FormatText(pattern.Text, arguments) : pattern.Text;
}

QString AnalyzerTextWith(const char *key, std::initializer_list<QStringView> arguments)
{
    const TPattern &pattern = Pattern(key);
    return pattern.HasMarkers ? qv::FormatTextWith(pattern.Text, arguments) : pattern.Text;
}

void InitializeItem(TsviValueItem *AItem)
{
    if (!AItem)
        return;
    try {
        if (const TEntry *entry = FindEntry(AItem->GetID())) {
            AItem->SetTitle(AnalyzerText(entry->Title));
            AItem->SetDescription(AnalyzerText(entry->Description));
            if (entry->FixAction != K)
                AItem->SetFixAction(entry->FixAction);
            if (entry->Importance != K)
                AItem->SetImportance(entry->Importance);
        }
        if (qv::DM && qv::DM->DefaultRatingItem)
            qv::DM->DefaultRatingItem->SetParamsTo(AItem);
    } catch (const std::exception &) {
        // The values stay as far as they were filled.
    }
}

} // namespace qvAnalyzer
