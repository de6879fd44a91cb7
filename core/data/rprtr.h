#pragma once
// Report template engine: fills "<#name>" placeholders of an HTML template with the texts its
// owner hands back through OnTag. Templates and replacements are UTF-8 bytes; template bytes
// outside the placeholders reach the output unchanged.
//
// Templates come from the program's resources (":/<type>/<name>", see TemplateResourcePath)
// or from a file. Deliberate differences to a plain rescan of the growing text:
// - placeholders inside replacements are expanded only down to MaxDepth levels, so a value
//   that contains its own tag cannot hang a report;
// - after an empty replacement the scan goes on at the next template byte, so "<#A><#B>"
//   expands both tags;
// - the report file is written only once the template was read and filled, so a missing
//   template leaves no empty report behind.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace qv {

class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

using TReportTagEvent = std::function<void(QObject *sender, const QByteArray &tagString, QByteArray &replaceText)>;

class TReporter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString OutFileName READ GetOutFileName WRITE SetOutFileName)
    Q_PROPERTY(QString ResName READ GetResName WRITE SetResName)
    Q_PROPERTY(int ResType READ GetResType WRITE SetResType)
    Q_PROPERTY(QString ResTypeName READ GetResTypeName WRITE SetResTypeName)
    Q_PROPERTY(bool UseTemplateFile READ GetUseTemplateFile WRITE SetUseTemplateFile)
    Q_CLASSINFO("default:ResType", "23")
    Q_CLASSINFO("default:UseTemplateFile", "false")

public:
    static constexpr int kHTMLResourceType = 23;
    static constexpr int MaxDepth = 16; // nesting levels of placeholders inside replacements

    explicit TReporter(QObject *owner = nullptr);

    QString GetOutFileName() const { return m_outFileName; }
    void SetOutFileName(const QString &value) { m_outFileName = value; }
    QString GetResName() const { return m_resName; }
    void SetResName(const QString &value) { m_resName = value; }
    int GetResType() const { return m_resType; }
    void SetResType(int value) { m_resType = value; }
    QString GetResTypeName() const { return m_resTypeName; }
    void SetResTypeName(const QString &value) { m_resTypeName = value; }
    bool GetUseTemplateFile() const { return m_useTemplateFile; }
    void SetUseTemplateFile(bool value) { m_useTemplateFile = value; }
    TReportTagEvent OnTag;

    // Fills the template and writes OutFileName. Does nothing without OutFileName or ResName,
    // or when the template file is missing; raises EReportError for a missing resource or a
    // file that cannot be written.
    void Generate();
    // Fills the template and adds the whole result as one item to list (nothing for nullptr).
    void GenerateToList(QStringList *list);
    // The filled template (raises EReportError when it cannot be read).
    QByteArray Fill();

    // ":/html/NAME" for the HTML types, ":/<type name in lower case>/NAME" for other named
    // types, ":/<number>/NAME" for other numeric types.
    static QString TemplateResourcePath(const QString &resName, const QString &resTypeName, int resType);

private:
    QByteArray ReadTemplate() const;
    QByteArray Expand(const QByteArray &text);

    QString m_outFileName;
    QString m_resName;
    int m_resType = kHTMLResourceType;
    QString m_resTypeName;
    bool m_useTemplateFile = false;
};

} // namespace qv
