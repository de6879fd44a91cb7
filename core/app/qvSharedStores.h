#pragma once
// The stores every view shares, created by the main window at start in this order and freed
// at its end: proxy list, social accounts, user-defined engines, the six template stores,
// analysis exclusions. The social accounts and user engines belong to feature libraries,
// which register their store's factory; until one is registered that store stays empty.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TBaseComponentStorage;
class TWebsiteTemplatesStorage;
class TKeywordsTemplatesStorage;
class TSubmissionTemplatesStorage;
class TCustomerTemplatesStorage;
class TAccessTemplatesStorage;
class TReportTemplatesStorage;

namespace qv {

using StoreFactory = std::function<TBaseComponentStorage *()>;
// Factories of the feature libraries' stores.
void RegisterSocialAccountsStore(StoreFactory factory);
void RegisterUserEnginesStore(StoreFactory factory);

struct TSharedStores {
    TBaseComponentStorage *SocialAccounts = nullptr; // "social.bookmarks" in the data folder
    TBaseComponentStorage *UserEngines = nullptr;    // "user.engines" in the AppData folder
    TWebsiteTemplatesStorage *Websites = nullptr;
    TKeywordsTemplatesStorage *Keywords = nullptr;
    TSubmissionTemplatesStorage *Submission = nullptr;
    TCustomerTemplatesStorage *Customers = nullptr;
    TAccessTemplatesStorage *Access = nullptr;
    TReportTemplatesStorage *Reports = nullptr;
    QStringList AnalysisExclusions; // sorted, without duplicates
};

// The stores while they exist, else nullptr.
TSharedStores *SharedStores();
// Creates and loads the stores (missing files give empty stores; the proxy list is
// ProxyList of the shared folders).
void CreateSharedStores();
void FreeSharedStores();

} // namespace qv
