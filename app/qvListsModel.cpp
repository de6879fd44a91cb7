/*
 * Ties each template kind to its store, its columns and its row texts, and decides when and how a
 * store file is read again. StoresToReload compares file stamps in watch order; ReloadStore then
 * tries the file in a scratch store from NewStoreLike before it touches the shared one.
 * LoadWholeStoreFile is the gate for reload and import alike and reports a bad file by throwing.
 * The functions keep no state of their own and work on the stores passed in.
 */
#include "qvListsModel.h"

#include "app/qvSharedStores.h"
#include "model/qvClassesTemplates.h"
#include "persist/zbStorageError.h"

#include <QFileInfo>
#include <QMetaObject>

namespace qv {

QList<TTemplateKind> TemplateKinds()
{
    return {TTemplateKind::Website, TTemplateKind::Keywords, TTemplateKind::Customer,
            TTemplateKind::Submission, TTemplateKind::Access, TTemplateKind::Report};
}

// Differs from the tab order in one place: Submission is looked at before Customer.
QList<TTemplateKind> WatchOrder()
{
    return {TTemplateKind::Website, TTemplateKind::Keywords, TTemplateKind::Submission,
            TTemplateKind::Customer, TTemplateKind::Access, TTemplateKind::Report};
}

// Number and order must match what TemplateRowTexts appends after the name, because the list fills
// its cells by position. Customer, for example, has four keys here and four texts there, which
// makes five columns with the name.
QStringList TemplateColumnKeys(TTemplateKind kind)
{
    switch (kind) {
    case TTemplateKind::Website: return {QStringLiteral("colTitle"), QStringLiteral("colDescription")};
    case TTemplateKind::Keywords: return {QStringLiteral("colKeywords")};
    case TTemplateKind::Customer:
        return {QStringLiteral("colFirstName"), QStringLiteral("colLastName"), QStringLiteral("colEmail"),
                QStringLiteral("colCompany")};
    case TTemplateKind::Submission: return {QStringLiteral("colUserName"), QStringLiteral("colEmail")};
    case TTemplateKind::Access: return {QStringLiteral("colLocation")};
    case TTemplateKind::Report: return {};
    }
    return {};
}

// The casts below are unchecked, so `kind` must be the kind of the store that `item` came from;
// with another kind, fields of the wrong class would be read.
QStringList TemplateRowTexts(TTemplateKind kind, const TBaseTemplateItem &item)
{
    QStringList texts{item.GetName()};
    switch (kind) {
    case TTemplateKind::Website: {
        const auto &website = static_cast<const TWebsiteTemplateItem &>(item);
        texts << website.Title << website.DescriptionShort;
        break;
    }
    case TTemplateKind::Keywords:
        texts << static_cast<const TKeywordsTemplateItem &>(item).GetKeywords().join(QStringLiteral(", "));
        break;
    case TTemplateKind::Customer: {
        const auto &customer = static_cast<const TCustomerTemplateItem &>(item);
        texts << customer.FirstName << customer.LastName << customer.GeneralEmail << customer.Company;
        break;
    }
    case TTemplateKind::Submission: {
        const auto &submission = static_cast<const TSubmissionTemplateItem &>(item);
        texts << submission.UserName << submission.WebmasterEmail;
        break;
    }
    case TTemplateKind::Access: texts << static_cast<const TAccessTemplateItem &>(item).Location(); break;
    case TTemplateKind::Report: break;
    }
    return texts;
}

// Ownership stays where it was, and the pointer may be null: StoresToReload passes over a kind
// without a store.
TBaseTemplatesStorage *TemplateStoreOf(const TSharedStores &stores, TTemplateKind kind)
{
    switch (kind) {
    case TTemplateKind::Website: return stores.Websites;
    case TTemplateKind::Keywords: return stores.Keywords;
    case TTemplateKind::Customer: return stores.Customers;
    case TTemplateKind::Submission: return stores.Submission;
    case TTemplateKind::Access: return stores.Access;
    case TTemplateKind::Report: return stores.Reports;
    }
    return nullptr;
}

std::unique_ptr<TBaseTemplatesStorage> NewStoreLike(const TBaseTemplatesStorage &store)
{
    // Going through the meta object creates the actual class of `store`, not the base class.
    // newInstance finds only constructors marked Q_INVOKABLE, and the null parent leaves the
    // returned pointer as sole owner.
    QObject *made = store.metaObject()->newInstance(Q_ARG(QObject *, nullptr));
    auto *copy = qobject_cast<TBaseTemplatesStorage *>(made);
    Q_ASSERT(copy); // every store class has an invokable owner constructor
    return std::unique_ptr<TBaseTemplatesStorage>(copy);
}

void LoadWholeStoreFile(TBaseTemplatesStorage &target, const QString &fileName)
{
    target.LoadFromFile(fileName);
    // The load leaves its verdict in LastLoad. Anything short of Complete becomes an exception
    // here, so a partly read file does not pass for a short list.
    const auto &load = target.LastLoad();
    if (load.outcome != TBaseComponentStorage::TLoadOutcome::Complete)
        throw EStorageError(QStringLiteral("%1 is damaged or holds no templates").arg(fileName));
    // The class name found in the file must equal that of the target, so a keywords file is not
    // taken for customers.
    if (load.className != QString::fromLatin1(target.metaObject()->className()))
        throw EStorageError(QStringLiteral("%1 holds another kind of templates").arg(fileName));
}

bool StoreFileChanged(const TBaseTemplatesStorage &store)
{
    // A file that does not exist counts as unchanged, so its removal triggers no reload.
    const TFileStamp now = FileStampOf(store.GetFileName());
    return now.exists && !(now == store.FileStamp());
}

QList<TTemplateKind> StoresToReload(const TSharedStores &stores)
{
    QList<TTemplateKind> kinds;
    for (TTemplateKind kind : WatchOrder()) {
        const TBaseTemplatesStorage *store = TemplateStoreOf(stores, kind);
        if (store && StoreFileChanged(*store))
            kinds << kind;
    }
    return kinds;
}

bool ReloadStore(TBaseTemplatesStorage &store)
{
    // A damaged or half-replaced file must not empty the store we would save again later.
    try {
        // The trial store lives only for this statement; what matters is whether loading it
        // throws.
        LoadWholeStoreFile(*NewStoreLike(store), store.GetFileName());
    } catch (const std::exception &) {
        return false;
    }
    // The second read fills the real store. It replaces the items, so pointers kept in list rows
    // are stale from here on and the list must be filled again.
    store.LoadFromFile();
    return true;
}

} // namespace qv
