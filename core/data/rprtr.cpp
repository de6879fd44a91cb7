#include "data/rprtr.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace qv {
namespace {

// The text still to scan: a stack of pieces, the innermost replacement on top.
class ScanInput {
public:
    explicit ScanInput(const QByteArray &text) { m_pieces.push_back({text, 0, 0}); }
    bool AtEnd() { Drop(); return m_pieces.empty(); }
    int Depth() { Drop(); return m_pieces.back().depth; }
    // The byte `ahead` positions from the current one, -1 past the end.
    int Peek(qsizetype ahead) const
    {
        for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it) {
            const qsizetype left = it->text.size() - it->pos;
            if (ahead < left)
                return static_cast<unsigned char>(it->text[it->pos + ahead]);
            ahead -= left;
        }
        return -1;
    }
    void Skip(qsizetype count)
    {
        while (count > 0 && !AtEnd()) {
            Piece &top = m_pieces.back();
            const qsizetype step = std::min(count, top.text.size() - top.pos);
            top.pos += step;
            count -= step;
        }
    }
    // Copies bytes up to the next "<" into out (the common case of long plain runs).
    void CopyPlain(QByteArray &out)
    {
        Piece &top = m_pieces.back();
        qsizetype end = top.text.indexOf('<', top.pos);
        if (end < 0)
            end = top.text.size();
        if (end == top.pos)
            end = top.pos + 1;
        out.append(top.text.constData() + top.pos, end - top.pos);
        top.pos = end;
    }
    void Push(const QByteArray &text, qsizetype pos, int depth) { m_pieces.push_back({text, pos, depth}); }

private:
    struct Piece { QByteArray text; qsizetype pos; int depth; };
    void Drop() { while (!m_pieces.empty() && m_pieces.back().pos >= m_pieces.back().text.size()) m_pieces.pop_back(); }
    std::vector<Piece> m_pieces;
};

} // namespace

TReporter::TReporter(QObject *owner) : QObject(owner) {}

QString TReporter::TemplateResourcePath(const QString &resName, const QString &resTypeName, int resType)
{
    QString folder;
    if (!resTypeName.isEmpty())
        folder = resTypeName.toLower();
    else if (resType == kHTMLResourceType)
        folder = QStringLiteral("html");
    else
        folder = QString::number(resType);
    return QStringLiteral(":/%1/%2").arg(folder, resName);
}

QByteArray TReporter::ReadTemplate() const
{
    if (m_useTemplateFile) {
        QFile file(m_resName);
        if (!file.open(QIODevice::ReadOnly))
            throw EReportError(QStringLiteral("Cannot open file \"%1\". %2").arg(m_resName, file.errorString()));
        return file.readAll();
    }
    // Resource names are matched as given, then in capitals, each also with ".html".
    const QString path = TemplateResourcePath(m_resName, m_resTypeName, m_resType);
    const QString upper = TemplateResourcePath(m_resName.toUpper(), m_resTypeName, m_resType);
    for (const QString &candidate : {path, upper, path + QStringLiteral(".html"), upper + QStringLiteral(".html")}) {
        QFile file(candidate);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    throw EReportError(QStringLiteral("Resource %1 not found").arg(m_resName));
}

QByteArray TReporter::Expand(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 2);
    ScanInput in(text);
    while (!in.AtEnd()) {
        if (in.Peek(0) != '<' || in.Peek(1) != '#') {
            in.CopyPlain(out);
            continue;
        }
        QByteArray tag;
        qsizetype end = 2;
        for (int c = in.Peek(end); c != -1 && c != '>'; c = in.Peek(++end))
            tag.append(char(c));
        const int depth = in.Depth();
        if (in.Peek(end) != '>' || depth >= MaxDepth) {
            out.append('<'); // no closing ">" or nested too deep: kept as text
            in.Skip(1);
            continue;
        }
        in.Skip(end + 1);
        QByteArray replacement;
        if (OnTag)
            OnTag(this, tag, replacement);
        if (replacement.isEmpty())
            continue;
        // The first byte is taken as it is, so a handler that hands back its own tag unchanged
        // leaves that tag in the output.
        out.append(replacement[0]);
        // A long replacement (a report's whole table) gets its room at once rather than by
        // repeated growing, and is scanned where it lies rather than copied.
        if (out.capacity() - out.size() < replacement.size())
            out.reserve(std::max(out.capacity() * 2, out.size() + replacement.size() + text.size()));
        in.Push(replacement, 1, depth + 1);
    }
    return out;
}

QByteArray TReporter::Fill()
{
    return Expand(ReadTemplate());
}

void TReporter::Generate()
{
    if (m_outFileName.isEmpty() || m_resName.isEmpty())
        return;
    if (m_useTemplateFile && !QFileInfo::exists(m_resName))
        return;
    const QByteArray result = Fill();
    QSaveFile out(m_outFileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(result) != result.size() || !out.commit())
        throw EReportError(QStringLiteral("Cannot create file \"%1\". %2").arg(m_outFileName, out.errorString()));
}

void TReporter::GenerateToList(QStringList *list)
{
    if (m_resName.isEmpty())
        return;
    const QByteArray result = Fill();
    if (list)
        list->append(QString::fromUtf8(result));
}

} // namespace qv
