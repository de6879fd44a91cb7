/*
 * Builds the set of shared stores, hands out a pointer to it and frees it again. Factories have to
 * be registered before CreateSharedStores, which makes each store, gives it its file, loads it and
 * then publishes the finished set through g_stores. The stores are raw pointers owned by that set,
 * so FreeSharedStores deletes them one by one before it drops the struct. The proxy list goes into
 * the global ProxyList instead and outlives the set.
 */
#include "app/qvSharedStores.h"

#include "model/qvClassesTemplates.h"
#include "app/qvUtilsFolders.h"

#include <QFile>

namespace qv {
namespace {

StoreFactory g_socialFactory;
StoreFactory g_enginesFactory;
std::unique_ptr<TSharedStores> g_stores; // main thread

QStringList ReadLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A file that ends with a newline splits into one empty text too many, which is dropped below;
    // an empty file thus gives an empty list. Blank lines further up stay.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Sets the store's file and loads it when the file exists; a damaged file leaves it empty.
template <class Store>
Store *Loaded(Store *store, const QString &fileName)
{
    if (!store)
        return nullptr;
    store->SetFileName(fileName);
    try {
        store->LoadFromFile();
    } catch (const std::exception &) {
        // an unreadable store starts empty; the file is kept for the user
    }
    return store;
}

// Calling an empty std::function would throw, so an unregistered factory gives nullptr; Loaded
// passes it on and the member of the set is null.
TBaseComponentStorage *FromFactory(const StoreFactory &factory) { return factory ? factory() : nullptr; }

} // namespace

void RegisterSocialAccountsStore(StoreFactory factory) { g_socialFactory = std::move(factory); }
void RegisterUserEnginesStore(StoreFactory factory) { g_enginesFactory = std::move(factory); }

TSharedStores *SharedStores() { return g_stores.get(); }

void CreateSharedStores()
{
    // A second call replaces the set instead of leaking the first; store pointers taken before it
    // are then dangling.
    FreeSharedStores();
    auto stores = std::make_unique<TSharedStores>();
    if (AppDataFolder.isEmpty())
        InitAppDataFolder(); // never bare names, which would land in the working folder
    ProxyList = ReadLines(DataFolder + QStringLiteral("proxies.cfg"));
    stores->SocialAccounts = Loaded(FromFactory(g_socialFactory), DataFolder + QStringLiteral("social.bookmarks"));
    stores->UserEngines = Loaded(FromFactory(g_enginesFactory), AppDataFolder + QStringLiteral("user.engines"));
    stores->Websites = Loaded(new TWebsiteTemplatesStorage, AppDataFolder + QStringLiteral("Websites.template"));
    stores->Keywords = Loaded(new TKeywordsTemplatesStorage, AppDataFolder + QStringLiteral("Keywords.template"));
    stores->Submission = Loaded(new TSubmissionTemplatesStorage, AppDataFolder + QStringLiteral("Submission.template"));
    stores->Customers = Loaded(new TCustomerTemplatesStorage, AppDataFolder + QStringLiteral("Customers.template"));
    stores->Access = Loaded(new TAccessTemplatesStorage, AppDataFolder + QStringLiteral("Accesss.template"));
    stores->Reports = Loaded(new TReportTemplatesStorage, AppDataFolder + QStringLiteral("Reports.template"));
    QStringList exclusions = ReadLines(DataFolder + QStringLiteral("analysis.exclude"));
    exclusions.sort();
    exclusions.removeDuplicates();
    stores->AnalysisExclusions = exclusions;
    // Published last: until here SharedStores() gives nullptr, so a half-loaded set is not handed
    // out.
    g_stores = std::move(stores);
}

void FreeSharedStores()
{
    if (!g_stores)
        return;
    // Freed in the order they were made.
    delete g_stores->SocialAccounts;
    delete g_stores->UserEngines;
    delete g_stores->Websites;
    delete g_stores->Keywords;
    delete g_stores->Submission;
    delete g_stores->Customers;
    delete g_stores->Access;
    delete g_stores->Reports;
    g_stores.reset();
}

} // namespace qv
