/*
 * Builds an XML tree from a stream of reader tokens and offers look-up, copying and saving around
 * it. Every load first empties the tree and stores the raw bytes, then Parse builds a new tree in
 * local variables and installs it only once the whole document has been read without error. Child
 * lists own their nodes and Parent only points back, so moving children to another node means
 * setting Parent again. Freeing, copying and parsing use explicit lists or the Parent link instead
 * of recursion.
 */
#include "zbXML.h"

#include "web/ThisAndThatText.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <utility>

namespace zb {
namespace {

// Leading and trailing characters of code 32 and below go, as everywhere in the old format.
QString TrimControls(QStringView text)
{
    // "\n  a b \t" gives "a b": blanks inside stay, and a text of blanks only gives an empty
    // string. A no-break space is above code 32 and is kept.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

QString LowerAZ(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lower;
}

} // namespace

EXmlError::EXmlError(const QString &message, qint64 line, qint64 column)
    : std::runtime_error(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column).toStdString()),
      Line(line), Column(column)
{
}

EXmlFileError::EXmlFileError(const QString &message) : std::runtime_error(message.toStdString()) {}

// --- attributes ---

TXmlAttribute *TXmlAttributeList::Add()
{
    // Each item is allocated on its own, so the returned pointer stays valid when the vector
    // grows.
    FItems.push_back(std::make_unique<TXmlAttribute>());
    return FItems.back().get();
}

TXmlAttribute *TXmlAttributeList::Find(const QString &AttrName) const
{
    const QString wanted = AttrName.toLower();
    for (const auto &attribute : FItems)
        if (LowerAZ(attribute->Name) == wanted)
            return attribute.get();
    return nullptr;
}

// at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
// caught the same way.
TXmlAttribute *TXmlAttributeList::GetItem(int Index) const { return FItems.at(size_t(Index)).get(); }

void TXmlAttributeList::SetItem(int Index, const TXmlAttribute &AObject) { *FItems.at(size_t(Index)) = AObject; }

// --- node lists ---

TXmlNodeList::~TXmlNodeList() { Clear(); }

void TXmlNodeList::Clear()
{
    // Subtrees are taken apart level by level: a node dies only with an empty child list, so
    // freeing a deep tree never recurses.
    std::vector<std::unique_ptr<TXmlNode>> doomed = std::exchange(FItems, {});
    while (!doomed.empty()) {
        std::unique_ptr<TXmlNode> node = std::move(doomed.back());
        doomed.pop_back();
        for (auto &child : node->ChildNodes.FItems)
            doomed.push_back(std::move(child));
        // The moves above leave null pointers in the list. They must be dropped before node is
        // destroyed, because its destructor calls Clear again, which would follow them.
        node->ChildNodes.FItems.clear();
    }
}

TXmlNode *TXmlNodeList::Add()
{
    FItems.push_back(std::make_unique<TXmlNode>());
    return FItems.back().get();
}

TXmlNode *TXmlNodeList::Find(const QString &ANodeName) const
{
    const QString wanted = ANodeName.toLower();
    for (const auto &node : FItems)
        if (node->NodeName.toLower() == wanted)
            return node.get();
    return nullptr;
}

TXmlNode *TXmlNodeList::GetItem(int Index) const { return FItems.at(size_t(Index)).get(); }

void TXmlNodeList::SetItem(int Index, const TXmlNode &AObject) { FItems.at(size_t(Index))->Assign(AObject); }

// --- nodes ---

TXmlNode::~TXmlNode() = default;

TXmlNode *TXmlNode::Find(const QString &Name) const
{
    const QString wanted = LowerAZ(Name);
    for (const auto &child : ChildNodes.FItems)
        if (LowerAZ(child->NodeName) == wanted)
            return child.get();
    return nullptr;
}

bool TXmlNode::HasAttribute(const QString &Name) const { return FAttributes.Find(Name) != nullptr; }

TXmlNode *TXmlNode::AddChild(const QString &Name)
{
    // Nodes meant to be part of a tree are added here rather than by ChildNodes.Add, which leaves
    // Parent null; Parse climbs back up by Parent.
    TXmlNode *child = ChildNodes.Add();
    child->NodeName = Name;
    child->Parent = this;
    return child;
}

TXmlNode *TXmlNode::SetAttribute(const QString &AttrName, const QString &Value)
{
    TXmlAttribute *attribute = FAttributes.Find(AttrName);
    if (!attribute)
        attribute = FAttributes.Add();
    attribute->Name = AttrName;
    attribute->Value = Value;
    return this;
}

QString TXmlNode::GetAttribute(const QString &AttrName) const
{
    // A missing attribute and an empty one look the same here; HasAttribute tells them apart.
    const TXmlAttribute *attribute = FAttributes.Find(AttrName);
    return attribute ? attribute->Value : QString();
}

QString TXmlNode::GetChildValue(const QString &ChildName) const
{
    // Goes through TXmlNodeList::Find and so compares by Unicode's case rules, unlike
    // TXmlNode::Find, which ignores case for A-Z only.
    const TXmlNode *child = GetChildNode(ChildName);
    return child ? child->Text : QString();
}

void TXmlNode::Assign(const TXmlNode &Source)
{
    if (&Source == this)
        return;
    // The copy of the subtree is made first, so that a node may take a copy of its own ancestor.
    TXmlNode copy;
    std::vector<std::pair<const TXmlNode *, TXmlNode *>> pending{{&Source, &copy}};
    while (!pending.empty()) {
        // The pair is copied out, because pop_back and the later emplace_back end the life of the
        // element in the vector.
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->NodeName = from->NodeName;
        to->Text = from->Text;
        to->FAttributes = TXmlAttributeList();
        for (int i = 0; i < from->FAttributes.Count(); ++i)
            *to->FAttributes.Add() = *from->FAttributes.GetItem(i);
        // Each child's copy is added at once and filled in later, so document order is kept
        // although pending is worked off from its end.
        for (const auto &child : from->ChildNodes.FItems)
            pending.emplace_back(child.get(), to->AddChild(QString()));
    }
    NodeName = copy.NodeName;
    Text = copy.Text;
    FAttributes = std::move(copy.FAttributes);
    // Source may be a descendant of this node and be freed here, so nothing may read it from this
    // point on.
    ChildNodes.Clear();
    ChildNodes.FItems = std::exchange(copy.ChildNodes.FItems, {});
    // Only the top children still point to the local copy as their parent; deeper nodes point to
    // nodes that kept their address when the list was moved.
    for (const auto &child : ChildNodes.FItems)
        child->Parent = this;
}

// --- parser ---

TXmlParser::TXmlParser() : FRoot(std::make_unique<TXmlNode>()), FHeader(std::make_unique<TXmlNode>())
{
    FHeader->NodeName = QStringLiteral("?xml");
    FHeader->SetAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
}

TXmlParser::~TXmlParser() = default;

void TXmlParser::Clear()
{
    FRoot->ChildNodes.Clear();
    FHeader->ChildNodes.Clear();
}

void TXmlParser::LoadFromFile(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened also empties the tree, so that an earlier document is not
        // taken for this one.
        Clear();
        throw EXmlFileError(QStringLiteral("%1: %2").arg(AFileName, file.errorString()));
    }
    LoadFromStream(file);
}

void TXmlParser::LoadFromStream(QIODevice &AStream)
{
    Clear();
    FText = AStream.readAll();
    Parse(FText);
}

void TXmlParser::LoadText(const QString &AText)
{
    Clear();
    FText = ToAnsiString(AText);
    Parse(FText);
}

void TXmlParser::SaveToStream(QIODevice &AStream) const
{
    if (AStream.write(FText) != FText.size())
        throw EXmlFileError(AStream.errorString());
}

void TXmlParser::SaveToFile(const QString &AFileName) const
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EXmlFileError(QStringLiteral("%1: %2").arg(AFileName, file.errorString()));
    // QSaveFile writes to a temporary file and replaces the target in commit(). When this throws,
    // the unfinished file is discarded and the old one stays.
    SaveToStream(file);
    if (!file.commit())
        throw EXmlFileError(QStringLiteral("%1: %2").arg(AFileName, file.errorString()));
}

void TXmlParser::Parse(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false); // names stay as written, "x:name" included
    std::unique_ptr<TXmlNode> root, header;
    TXmlNode *current = nullptr; // the open element
    bool beforeFirstChild = false;
    QString text;
    // Ends the collecting of an element's text, at its first child or at its end, whichever comes
    // first. For "<a> x <b/>y</a>" the start of b sets the text of a to "x"; the flag is then off
    // when "y" arrives, so it is dropped.
    auto closeText = [&] {
        if (beforeFirstChild)
            current->Text = TrimControls(text);
        beforeFirstChild = false;
        text.clear();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                header = std::make_unique<TXmlNode>();
                header->NodeName = QStringLiteral("?xml");
                header->SetAttribute(QStringLiteral("version"), reader.documentVersion().toString());
                if (!reader.documentEncoding().isEmpty())
                    header->SetAttribute(QStringLiteral("encoding"), reader.documentEncoding().toString());
                if (reader.isStandaloneDocument())
                    header->SetAttribute(QStringLiteral("standalone"), QStringLiteral("yes"));
            }
            break;
        case QXmlStreamReader::StartElement: {
            const QString name = reader.qualifiedName().toString();
            TXmlNode *node;
            if (current) {
                // Must run before current moves to the new child, or the text would go to the
                // wrong element.
                closeText();
                node = current->AddChild(name);
            } else {
                root = std::make_unique<TXmlNode>();
                root->NodeName = name;
                node = root.get();
            }
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                TXmlAttribute *added = node->Attributes().Add();
                added->Name = attribute.qualifiedName().toString();
                added->Value = TrimControls(attribute.value());
            }
            current = node;
            beforeFirstChild = true;
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, CDATA sections among them, so
            // they are joined here and trimmed only in closeText.
            if (beforeFirstChild)
                text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            closeText();
            // The root has no parent, so current is null again after its end tag.
            current = current->Parent;
            break;
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        }
    }
    // After an error atEnd() is true and the loop ends with a partial tree. Throwing here drops
    // that tree, and FRoot stays as the loader's Clear left it.
    if (reader.hasError())
        throw EXmlError(reader.errorString(), reader.lineNumber(), reader.columnNumber());
    // A document read without error has a root element, so root is set. Node pointers taken from
    // the former tree are invalid from here on.
    FRoot = std::move(root);
    // A document without a declaration keeps the header of the one before it, or the default from
    // the constructor.
    if (header)
        FHeader = std::move(header);
}

} // namespace zb
