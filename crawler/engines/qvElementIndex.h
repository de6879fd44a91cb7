#pragma once
// The page workers' index of a parsed page's elements by tag name.

#include "html/HTMLTree.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace qvSiteMapTypes {

// The page's elements by tag name, gathered in one walk of the tree: the parse asks for a
// dozen tags, and a walk per tag compared every node's name a dozen times.
class TElementIndex
{
public:
    explicit TElementIndex(const TTagNode *tree)
    {
        std::vector<const THierarchyNode *> pending(tree->GetChildren().crbegin(), tree->GetChildren().crend());
        while (!pending.empty()) {
            const auto *node = static_cast<const TTagNode *>(pending.back());
            pending.pop_back();
            if (const QString &name = node->GetCaption(); !name.isEmpty())
                FByName[name.toCaseFolded()].append(const_cast<TTagNode *>(node));
            const auto &children = node->GetChildren();
            pending.insert(pending.end(), children.crbegin(), children.crend());
        }
    }

    // In document order; the name in lower case.
    const QList<TTagNode *> &Of(const QString &name) const
    {
        static const QList<TTagNode *> kNone;
        const auto found = FByName.constFind(name);
        return found == FByName.cend() ? kNone : *found;
    }

private:
    QHash<QString, QList<TTagNode *>> FByName;
};

} // namespace qvSiteMapTypes
