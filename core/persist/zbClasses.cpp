#include "persist/zbClasses.h"

#include "persist/zbComponentStream.h"
#include "persist/zbSafeSave.h"
#include "persist/zbXmlStorage.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex g_registryLock;
QHash<QString, TComponentFactory> &ComponentClasses()
{
    static QHash<QString, TComponentFactory> classes; // guarded by g_registryLock
    return classes;
}

TComponentFactory FindComponentClass(const QString &className)
{
    QMutexLocker lock(&g_registryLock);
    return ComponentClasses().value(className);
}

} // namespace

void zb::OpenDocumentFile(QFile &file, const QString &fileName)
{
    // Without waiting: a pipe is refused at once rather than opened once a writer comes.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EStorageError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw EStorageError(QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(fileName));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EStorageError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    }
}

void RegisterComponentClass(const QString &className, TComponentFactory factory)
{
    QMutexLocker lock(&g_registryLock);
    if (!ComponentClasses().contains(className))
        ComponentClasses().insert(className, std::move(factory));
}

bool IsComponentClassRegistered(const QString &className)
{
    return bool(FindComponentClass(className));
}

// Reaches the protected streaming hooks of any document in a tree.
struct TComponentLoader {
    static QList<QObject *> ChildrenOf(const QObject &object)
    {
        const auto *storage = qobject_cast<const TBaseComponentStorage *>(&object);
        return storage ? storage->GetChildren() : QList<QObject *>();
    }

    // Makes a child record's object for a document being read; every document filled is
    // appended to loaded, in the order their Loaded calls are due.
    static QObject *MakeChild(QObject &parent, const QString &className, const QString &name,
                              QList<QPointer<TBaseComponentStorage>> &loaded)
    {
        auto *document = qobject_cast<TBaseComponentStorage *>(&parent);
        QObject *child = document ? document->CreateChildComponent(className) : nullptr;
        if (!child)
            return nullptr;
        child->setObjectName(name);
        if (auto *childDocument = qobject_cast<TBaseComponentStorage *>(child)) {
            childDocument->FLoading = true;
            loaded << childDocument;
        }
        return child;
    }

    static void RunLoaded(const QList<QPointer<TBaseComponentStorage>> &loaded)
    {
        for (const QPointer<TBaseComponentStorage> &document : loaded) {
            if (!document)
                continue;
            document->FLoading = false;
            document->Loaded();
        }
    }

    static void EndLoading(const QList<QPointer<TBaseComponentStorage>> &loaded)
    {
        for (const QPointer<TBaseComponentStorage> &document : loaded)
            if (document)
                document->FLoading = false;
    }
};

TBaseComponentStorage::TBaseComponentStorage(QObject *owner) : QObject(owner) {}

TBaseComponentStorage::~TBaseComponentStorage() = default;

void TBaseComponentStorage::SaveToStream(QIODevice &stream)
{
    const QByteArray data = zb::EncodeComponent(*this, &TComponentLoader::ChildrenOf);
    if (stream.write(data) != data.size())
        throw EStorageError(QStringLiteral("Cannot write the document. %1").arg(stream.errorString()));
}

void TBaseComponentStorage::LoadFromStream(QIODevice &stream)
{
    QList<QPointer<TBaseComponentStorage>> loaded;
    FLastLoad = {TLoadOutcome::NoStream, QString()};
    try {
        const qint64 start = stream.pos();
        // Read rather than mapped: a mapped file that another program shrinks meanwhile (a copy
        // over it, a sync client) ends the process on the first page past its new end, while a
        // read just ends early and the reader takes the file for a damaged one.
        const QByteArray bytes = stream.readAll();
        FLoading = true;
        loaded << this;
        zb::TLoadStatus status;
        const bool read = zb::LoadComponent(
            bytes, *this,
            [&loaded](QObject &parent, const QString &childClass, const QString &name) {
                return TComponentLoader::MakeChild(parent, childClass, name, loaded);
            },
            status);
        // Leave a shared stream just behind this record, as the writer left it.
        if (!stream.isSequential())
            stream.seek(start + status.consumed);
        if (!read) {
            TComponentLoader::EndLoading(loaded);
            return;
        }
        const bool whole = status.complete && !status.listsCut;
        FLastLoad = {whole ? TLoadOutcome::Complete : TLoadOutcome::Damaged, status.rootClass, status.listsCut};
        TComponentLoader::RunLoaded(loaded);
    } catch (...) {
        // A load never fails visibly: what was read stays, the rest keeps its values.
        FLastLoad.outcome = TLoadOutcome::Damaged;
        TComponentLoader::EndLoading(loaded);
    }
}

void TBaseComponentStorage::LoadFromFile(const QString &fileName)
{
    QFile file;
    zb::OpenDocumentFile(file, fileName);
    LoadFromStream(file);
    FFileName = fileName;
    FModified = false;
}

void TBaseComponentStorage::LoadFromFile()
{
    if (FFileName.isEmpty() || !QFile::exists(FFileName))
        return;
    try {
        LoadFromFile(FFileName);
    } catch (...) {
        // Documents loaded at start must not stop the program.
    }
}

void TBaseComponentStorage::SaveToFile(const QString &fileName)
{
    zb::ReplaceFileSafely(fileName, [this](QIODevice &device) { SaveToStream(device); });
    FModified = false;
}

void TBaseComponentStorage::SaveToFile()
{
    SaveToFile(FFileName);
}

void TBaseComponentStorage::ExportToXML(const QString &fileName)
{
    const QByteArray xml = zb::ExportToXml(*this);
    zb::ReplaceFileSafely(fileName, [&xml](QIODevice &device) {
        if (device.write(xml) != xml.size())
            throw EStorageError(QStringLiteral("Cannot write the XML form. %1").arg(device.errorString()));
    });
}

void TBaseComponentStorage::ImportFromXML(const QString &fileName)
{
    QFile file;
    zb::OpenDocumentFile(file, fileName);
    try {
        zb::ImportFromXml(file.readAll(), *this);
    } catch (const EStorageError &e) {
        throw EStorageError(QStringLiteral("\"%1\": %2").arg(fileName, e.Message()));
    }
}

QList<QObject *> TBaseComponentStorage::OwnedComponents() const
{
    QList<QObject *> result;
    for (const QPointer<QObject> &component : FOwnedComponents)
        if (component)
            result << component.data();
    return result;
}

void TBaseComponentStorage::AddOwnedComponent(QObject *component)
{
    if (!component)
        return;
    component->setParent(this);
    if (!FOwnedComponents.contains(component))
        ListOwnedComponent(component);
}

QObject *TBaseComponentStorage::CreateChildComponent(const QString &className)
{
    const TComponentFactory factory = FindComponentClass(className);
    if (!factory)
        return nullptr;
    // Listed without searching the list first: a new component is not in it, and a file of many
    // child records would make the search quadratic.
    QObject *component = factory(this);
    component->setParent(this);
    ListOwnedComponent(component);
    return component;
}

void TBaseComponentStorage::ListOwnedComponent(QObject *component)
{
    // A document that frees a component for each one a load makes (the project keeps only its
    // last analysis) would otherwise gather a null entry per child record, and every walk of the
    // list would grow with the file. Sweeping once the list has doubled since the last sweep
    // keeps the walks as short as the live components, at a constant cost per entry.
    constexpr qsizetype slack = 8;
    if (FOwnedComponents.size() >= 2 * FOwnedAfterSweep + slack) {
        FOwnedComponents.removeIf([](const QPointer<QObject> &entry) { return entry.isNull(); });
        FOwnedAfterSweep = FOwnedComponents.size();
    }
    FOwnedComponents << component;
}
