#include "persist/zbClasses.h"

#include "persist/zbComponentStream.h"
#include "persist/zbSafeSave.h"
#include "persist/zbXmlStorage.h"

#include <QFile>
#include <QHash>
#include <QMutex>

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

// The rest of a stream as bytes. A file is mapped rather than copied: a large document is read
// once, straight from the page cache, with no heap of its size to fault in. Saves replace a
// document's file rather than rewrite it (zbSafeSave.h), so a mapped file keeps its bytes.
class TStreamBytes
{
public:
    explicit TStreamBytes(QIODevice &stream)
    {
        auto *file = qobject_cast<QFile *>(&stream);
        const qint64 start = stream.pos();
        const qint64 size = file ? file->size() - start : 0;
        if (size > 0 && !stream.isSequential() && (FMapped = file->map(start, size))) {
            FFile = file;
            FData = QByteArray::fromRawData(reinterpret_cast<const char *>(FMapped), size);
            stream.seek(start + size);
        } else {
            FData = stream.readAll();
        }
    }
    ~TStreamBytes()
    {
        if (FFile)
            FFile->unmap(FMapped);
    }
    TStreamBytes(const TStreamBytes &) = delete;
    TStreamBytes &operator=(const TStreamBytes &) = delete;

    const QByteArray &Data() const { return FData; }

private:
    QFile *FFile = nullptr;
    uchar *FMapped = nullptr;
    QByteArray FData;
};

} // namespace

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
        const TStreamBytes bytes(stream);
        FLoading = true;
        loaded << this;
        QString className;
        qint64 consumed = 0;
        bool complete = false;
        const bool read = zb::LoadComponent(
            bytes.Data(), *this,
            [&loaded](QObject &parent, const QString &childClass, const QString &name) {
                return TComponentLoader::MakeChild(parent, childClass, name, loaded);
            },
            &className, &consumed, &complete);
        // Leave a shared stream just behind this record, as the writer left it.
        if (!stream.isSequential())
            stream.seek(start + consumed);
        if (!read) {
            TComponentLoader::EndLoading(loaded);
            return;
        }
        FLastLoad = {complete ? TLoadOutcome::Complete : TLoadOutcome::Damaged, className};
        TComponentLoader::RunLoaded(loaded);
    } catch (...) {
        // A load never fails visibly: what was read stays, the rest keeps its values.
        FLastLoad.outcome = TLoadOutcome::Damaged;
        TComponentLoader::EndLoading(loaded);
    }
}

void TBaseComponentStorage::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStorageError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStorageError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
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
        FOwnedComponents << component;
}

QObject *TBaseComponentStorage::CreateChildComponent(const QString &className)
{
    const TComponentFactory factory = FindComponentClass(className);
    if (!factory)
        return nullptr;
    QObject *component = factory(this);
    AddOwnedComponent(component);
    return component;
}
