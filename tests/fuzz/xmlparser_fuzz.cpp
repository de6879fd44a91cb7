// libFuzzer target: the update service's XML tree on arbitrary bytes, and the update entries
// read from it. Besides not crashing: a document either loads into a consistent tree or raises
// and leaves the root without children; saving gives the loaded bytes back; a copy of the tree
// has the same shape; every entry offered is newer than what was installed.

#include "FuzzInput.h"
#include "skUpdateInfo.h"
#include "zbXML.h"

#include <QBuffer>

#include <cstdint>
#include <utility>
#include <vector>

using qv::fuzz::Require;
using qv::fuzz::TextOf;
using zb::TXmlNode;

namespace {

// Nodes of the tree, walked without recursion; checks every parent link on the way.
int CheckedNodeCount(const TXmlNode &root)
{
    int count = 0;
    std::vector<const TXmlNode *> pending{&root};
    while (!pending.empty()) {
        const TXmlNode *node = pending.back();
        pending.pop_back();
        ++count;
        Require(node->Text.isEmpty() || (node->Text.front().unicode() > u' ' && node->Text.back().unicode() > u' '),
                "a text is trimmed");
        for (int i = 0; i < node->ChildNodes.Count(); ++i) {
            const TXmlNode *child = node->ChildNodes.GetItem(i);
            Require(child->Parent == node, "a child's parent is the node that holds it");
            Require(node->GetChildNode(child->NodeName) != nullptr, "a child is found by its name");
            pending.push_back(child);
        }
    }
    return count;
}

void Load(zb::TXmlParser &parser, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        parser.LoadFromStream(buffer);
    } catch (const zb::EXmlError &) {
        Require(!parser.Root()->HasChildNodes(), "a failed load leaves the root without children");
        return;
    }
    const int nodes = CheckedNodeCount(*parser.Root());
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    parser.SaveToStream(saved);
    Require(saved.data() == bytes, "saving writes the bytes as loaded");
    zb::TXmlNodeList copies;
    copies.Add();
    copies.SetItem(0, *parser.Root());
    Require(CheckedNodeCount(*copies.GetItem(0)) == nodes, "a copy has as many nodes");

    QString program = QStringLiteral("11.2.0"), database = QStringLiteral("4.0.0");
    const QList<sk::TUpdateEntry> entries = sk::ReadUpdateEntries(*parser.Root(), QStringLiteral("https://updates.test/download/qv11.info"),
                                                                  QStringLiteral("https://updates.test/download/qv11-linux.zip"), program, database);
    QString lastProgram = QStringLiteral("11.2.0"), lastDatabase = QStringLiteral("4.0.0");
    for (const sk::TUpdateEntry &entry : entries) {
        QString &last = entry.Kind == sk::TUpdateKind::Program ? lastProgram : lastDatabase;
        Require(sk::IsNewerVersion(last, entry.Number), "an offered entry is newer than the one before it");
        Require(entry.Sha256.size() == 64 && entry.Size >= 0, "an offered entry carries its checksum and size");
        last = entry.Number;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zb::TXmlParser parser;
    Load(parser, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // The same parser again, fed as a text of one byte a character.
    try {
        parser.LoadText(TextOf(data, size));
    } catch (const zb::EXmlError &) {
        Require(!parser.Root()->HasChildNodes(), "a failed load leaves the root without children");
    }
    return 0;
}
