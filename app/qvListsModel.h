#pragma once
// What the templates window shows and when it reloads, without widgets: the columns of each
// template kind, the store of a kind, and the decision which store files someone else wrote.
// A store is reloaded whenever its file's time or size differs from what this program last
// read or wrote, so a change another instance saves is never lost, however soon it follows
// ours; the program's own saves leave the stamp equal and cause no reload.

#include "templates/qvTemplateProperties.h"

#include <QList>
#include <QStringList>

#include <memory>

class TBaseTemplateItem;
class TBaseTemplatesStorage;

namespace qv {

struct TSharedStores;

inline constexpr int kTemplateKindCount = 6;
// Every kind in tab order.
QList<TTemplateKind> TemplateKinds();
// The order in which a watch report looks at the stores.
QList<TTemplateKind> WatchOrder();

// Text keys of the columns after "Name" (the window's text table holds the headers).
QStringList TemplateColumnKeys(TTemplateKind kind);
// The name and the texts of those columns for one item.
QStringList TemplateRowTexts(TTemplateKind kind, const TBaseTemplateItem &item);

TBaseTemplatesStorage *TemplateStoreOf(const TSharedStores &stores, TTemplateKind kind);

// A new empty store of the same class, without a file name.
std::unique_ptr<TBaseTemplatesStorage> NewStoreLike(const TBaseTemplatesStorage &store);
// Loads `fileName` into the empty store `target`. Raises EStorageError when the file cannot be
// read, is damaged, or holds another kind of store.
void LoadWholeStoreFile(TBaseTemplatesStorage &target, const QString &fileName);

// True when the store's file exists and is not the file this program last read or wrote.
bool StoreFileChanged(const TBaseTemplatesStorage &store);
// The kinds whose store file changed, in watch order.
QList<TTemplateKind> StoresToReload(const TSharedStores &stores);
// Reloads the store from its file when the file holds a whole store of its kind; otherwise
// the store keeps its items and false is returned.
bool ReloadStore(TBaseTemplatesStorage &store);

} // namespace qv
