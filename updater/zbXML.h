#pragma once
// A small XML document tree for the update service: elements with their attributes, their text
// and their child elements. TXmlParser reads a whole document with QXmlStreamReader into a tree
// of TXmlNode; the update check walks the children of Root.
//
// What the tree keeps of a document:
// - Root is the document element; Header is a node "?xml" carrying the declaration's
//   attributes ("version" = "1.0" until a document with a declaration is loaded).
// - An element's Text is its character data before its first child element, entities and
//   character references decoded once ("&amp;lt;" gives "&lt;"), with leading and trailing
//   characters of code 32 and below removed; attribute values are trimmed the same way.
// - Comments, processing instructions and the document type are skipped.
// - A document that is not well-formed raises EXmlError with its line and column and leaves
//   the tree cleared (the root without children). Reading and tearing down never recurse over
//   the depth of the document, so a deeply nested one cannot exhaust the stack.
//
// Look-ups by name: TXmlNodeList::Find compares names lower-cased by Unicode's full rules;
// TXmlNode::Find ignores the case of A-Z only; TXmlAttributeList::Find lower-cases the stored
// name in A-Z only and the wanted name by the full rules, so a stored name with other capitals
// (an "É") is never found.

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace zb {

// A document that is not well-formed: the reader's message with its position.
class EXmlError : public std::runtime_error {
public:
    EXmlError(const QString &message, qint64 line, qint64 column);
    qint64 Line;
    qint64 Column;
};

// A file that cannot be opened, read or written: the system's message with the file name.
class EXmlFileError : public std::runtime_error {
public:
    explicit EXmlFileError(const QString &message);
};

class TXmlAttribute {
public:
    QString Name;
    QString Value;
};

class TXmlAttributeList {
public:
    // Appends an empty attribute and returns it (owned by the list).
    TXmlAttribute *Add();
    TXmlAttribute *Find(const QString &AttrName) const;
    TXmlAttribute *GetItem(int Index) const;
    void SetItem(int Index, const TXmlAttribute &AObject);
    TXmlAttribute *Items(int Index) const { return GetItem(Index); }
    int Count() const { return int(FItems.size()); }

private:
    std::vector<std::unique_ptr<TXmlAttribute>> FItems;
};

class TXmlNode;

class TXmlNodeList {
public:
    TXmlNodeList() = default;
    ~TXmlNodeList();
    TXmlNodeList(const TXmlNodeList &) = delete;
    TXmlNodeList &operator=(const TXmlNodeList &) = delete;

    // Appends a new node without name or parent and returns it (owned by the list).
    TXmlNode *Add();
    TXmlNode *Find(const QString &ANodeName) const;
    TXmlNode *GetItem(int Index) const;
    // The node at Index takes the name, text, attributes and a copy of the children of AObject.
    void SetItem(int Index, const TXmlNode &AObject);
    TXmlNode *Items(int Index) const { return GetItem(Index); }
    int Count() const { return int(FItems.size()); }
    // Frees every node with its subtree.
    void Clear();

private:
    friend class TXmlNode;
    std::vector<std::unique_ptr<TXmlNode>> FItems;
};

class TXmlNode {
public:
    TXmlNode() = default;
    ~TXmlNode();
    TXmlNode(const TXmlNode &) = delete;
    TXmlNode &operator=(const TXmlNode &) = delete;

    TXmlNode *Parent = nullptr; // not owned; none for the root and the header
    QString NodeName;
    QString Text;
    TXmlNodeList ChildNodes; // in document order

    TXmlAttributeList &Attributes() { return FAttributes; }
    const TXmlAttributeList &Attributes() const { return FAttributes; }

    // The first child whose name equals Name ignoring the case of A-Z; none when there is none.
    TXmlNode *Find(const QString &Name) const;
    bool HasAttribute(const QString &Name) const;
    bool HasChildNodes() const { return ChildNodes.Count() > 0; }
    TXmlNode *AddChild(const QString &Name);
    // Sets the attribute (appended when new; a found one keeps its place and takes the caller's
    // spelling of the name). Returns the node, so that calls can be chained.
    TXmlNode *SetAttribute(const QString &AttrName, const QString &Value);
    void SetAttr(const QString &AttrName, const QString &Value) { SetAttribute(AttrName, Value); }
    // The empty string when the attribute or the child is missing.
    QString GetAttribute(const QString &AttrName) const;
    QString GetChildValue(const QString &ChildName) const;
    TXmlNode *GetChildNode(const QString &ChildName) const { return ChildNodes.Find(ChildName); }

    // Name, text, attributes and a copy of the subtree of Source; Parent stays.
    void Assign(const TXmlNode &Source);

private:
    TXmlAttributeList FAttributes;
};

class TXmlParser {
public:
    // An empty root, and the header "?xml" with "version" = "1.0".
    TXmlParser();
    ~TXmlParser();
    TXmlParser(const TXmlParser &) = delete;
    TXmlParser &operator=(const TXmlParser &) = delete;

    TXmlNode *Root() const { return FRoot.get(); }
    TXmlNode *Header() const { return FHeader.get(); }
    // The bytes last loaded; saving writes them, not the tree.
    const QByteArray &Text() const { return FText; }

    // Empties the child lists of the root and the header; their names, texts and attributes stay.
    void Clear();
    // Raise EXmlFileError when the file cannot be read, EXmlError on a document that is not
    // well-formed.
    void LoadFromFile(const QString &AFileName);
    // Reads from the stream's position to its end.
    void LoadFromStream(QIODevice &AStream);
    // A text that holds the bytes of a document one byte per character: it is turned into the
    // single-byte code page's bytes, which are then read as the document.
    void LoadText(const QString &AText);
    void SaveToStream(QIODevice &AStream) const;
    void SaveToFile(const QString &AFileName) const;

private:
    void Parse(const QByteArray &bytes);

    QByteArray FText;
    std::unique_ptr<TXmlNode> FRoot;   // the document element
    std::unique_ptr<TXmlNode> FHeader; // the declaration
};

} // namespace zb
