#pragma once
// TBaseComponentStorage: the persistence base of every document kept as a file of its own
// (project, analysis snapshot, template stores, ...).
//
// A document is a QObject whose Q_PROPERTYs are its persisted properties, written in declared
// order, ancestors first. How a subclass declares them:
//
//     class TExampleDocument : public TBaseComponentStorage
//     {
//         Q_OBJECT
//         // Plain value: written unless it is an empty string.
//         Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
//         // Declared default: not written while the value equals it. Never derived from a
//         // fresh object, so the constructor may start with another value.
//         Q_PROPERTY(int MaxScanPages READ GetMaxScanPages WRITE SetMaxScanPages)
//         Q_CLASSINFO("default:MaxScanPages", "500")
//         Q_PROPERTY(bool Passive READ GetPassive WRITE SetPassive)
//         Q_CLASSINFO("default:Passive", "True")
//         Q_PROPERTY(TThreadStatus Status READ GetStatus WRITE SetStatus)   // Q_ENUM type
//         Q_CLASSINFO("default:Status", "tsPending")
//         Q_PROPERTY(TLinkTags ReportLinks READ GetReportLinks WRITE SetReportLinks) // TEnumSet
//         Q_PROPERTY(double SiteAge READ GetSiteAge WRITE SetSiteAge)       // date-time: day number
//                                                    (DateTimeToDayNumber, qvClientDataSet.h)
//         // String list.
//         Q_PROPERTY(QStringList Keywords READ GetKeywords WRITE SetKeywords)
//         // Not stored: a public property the stream and the XML form leave out.
//         Q_PROPERTY(QStringList SelectedPowerEngines READ GetSelectedPowerEngines
//                    WRITE SetSelectedPowerEngines STORED false)
//         // Collection: owned by the document, read and filled in place (no setter needed).
//         Q_PROPERTY(TLinkItems *Links READ GetLinks)
//         // Nested object: its own properties are written under "Summary.<name>".
//         Q_PROPERTY(TSummary *Summary READ GetSummary)
//         // Binary data (a picture).
//         Q_PROPERTY(QByteArray Screenshot READ GetScreenshot WRITE SetScreenshot)
//     public:
//         explicit TExampleDocument(QObject *owner = nullptr);
//         ...
//     };
//
// Supported property types: int, qint64, bool, double, QString, QStringList, QByteArray, Q_ENUM
// enumerations (stored by identifier), TEnumSet<E>, TCollection subclasses and other QObject
// subclasses (pointers owned by the document). Declared defaults are given in the XML text form
// ("True", "tsPending", "[ltA,ltAREA]", "0.5"). A read-only scalar (no WRITE) is not streamed
// but appears in the XML export. zb::AssignProperties (zbProperties.h) copies every property
// of one object to another, for editors that work on a copy.
//
// Owned components that travel as child objects after the properties: override GetChildren,
// and register their classes with RegisterComponentClass so a load can create them; those
// created by a load are listed by OwnedComponents. After a stream is read, Loaded runs on the
// document, then on each child document in file order; IsLoading is true until then.
//
// A subclass overriding one LoadFromFile or SaveToFile overload should add
// `using TBaseComponentStorage::LoadFromFile;` (likewise SaveToFile) to keep the other visible.

#include "persist/zbCollections.h"
#include "persist/zbEnumSet.h"
#include "persist/zbStorageError.h"

#include <QIODevice>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TBaseComponentStorage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ GetTag WRITE SetTag)
    Q_CLASSINFO("default:Tag", "0")
public:
    explicit TBaseComponentStorage(QObject *owner = nullptr);
    ~TBaseComponentStorage() override;

    QString GetFileName() const { return FFileName; }
    void SetFileName(const QString &value) { FFileName = value; }
    bool GetModified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    int GetTag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    // Writes the component stream at the stream's position. Raises EStorageError when the
    // device refuses the data.
    virtual void SaveToStream(QIODevice &stream);
    // Reads a component stream into this object. Never raises: a damaged, truncated or foreign
    // stream leaves the properties read before the damage; unknown properties are skipped.
    // LastLoad says how it went, for callers that must not take a damaged file for a whole one.
    virtual void LoadFromStream(QIODevice &stream);

    enum class TLoadOutcome {
        Complete, // the record was read to its end
        NoStream, // no component stream at all: nothing was read
        Damaged,  // cut off or damaged after its start: only the part before was read
    };
    struct TLoadResult {
        TLoadOutcome outcome = TLoadOutcome::Complete;
        QString className;     // of the record read; empty for NoStream
        bool listsCut = false; // a list held more entries than a file may give (Damaged)
    };
    const TLoadResult &LastLoad() const { return FLastLoad; }

    // Raises EStorageError when the file cannot be opened or is no regular file (a pipe, a
    // device); then FileName and Modified stay.
    virtual void LoadFromFile(const QString &fileName);
    // Loads FileName when that file exists; never raises.
    void LoadFromFile();
    // Safe save through the ".temp" file and an atomic rename. Raises EStorageError on any
    // failure; the old file is then intact and Modified stays set. FileName is not changed.
    virtual void SaveToFile(const QString &fileName);
    void SaveToFile();

    // Raises EStorageError when the file cannot be written.
    virtual void ExportToXML(const QString &fileName);
    // Raises EStorageError when the file cannot be read or is no well-formed XML.
    virtual void ImportFromXML(const QString &fileName);

    // Components this document owns that a load created from child records, in file order.
    QList<QObject *> OwnedComponents() const;
    // Takes ownership of a component (it becomes a QObject child and is listed above).
    void AddOwnedComponent(QObject *component);

    bool IsLoading() const { return FLoading; }

protected:
    // Runs after a stream has been read into this object.
    virtual void Loaded() {}
    // Objects written as child records after the properties; none by default.
    virtual QList<QObject *> GetChildren() const { return {}; }
    // Creates an owned component for a child record; nullptr skips the record. The default
    // uses the class registry.
    virtual QObject *CreateChildComponent(const QString &className);

private:
    friend struct TComponentLoader;

    void ListOwnedComponent(QObject *component);

    QString FFileName;
    TLoadResult FLastLoad;
    bool FModified = false;
    bool FLoading = false;
    int FTag = 0;
    // A freed component leaves a null entry, swept out as the list grows (ListOwnedComponent).
    QList<QPointer<QObject>> FOwnedComponents;
    qsizetype FOwnedAfterSweep = 0;
};

// Class registry of components that may appear as child objects in a stream.
using TComponentFactory = std::function<QObject *(QObject *owner)>;
// Registers the class only when its name is not registered yet.
void RegisterComponentClass(const QString &className, TComponentFactory factory);
template <class T>
void RegisterComponentClass()
{
    RegisterComponentClass(QString::fromLatin1(T::staticMetaObject.className()),
                           [](QObject *owner) -> QObject * { return new T(owner); });
}
bool IsComponentClassRegistered(const QString &className);

namespace zb {

// Opens a document's file for reading. Raises EStorageError with the reason when it cannot, and
// for anything but a regular file: a pipe would hold the reader until some program writes to
// it, and a device such as /dev/zero never ends.
void OpenDocumentFile(QFile &file, const QString &fileName);

} // namespace zb
