#pragma once
// A parsed page's nodes by tag name, for the page parses that ask for many tags.

#include "html/HTMLTree.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// The page's elements by tag name, gathered in one walk of the tree: the parse asks for a
// dozen tags, and a walk per tag compared every node's name a dozen times.
class TElementIndex
{
public:
    explicit TElementIndex(const TTagNode *tree)
    {
        // The parser gives every node of one name as written the same caption string, so a
        // node's list is found by the string's address; a name is folded and hashed only the
        // first time its string is met.
        QHash<const QChar *, qsizetype> listOfCaption;
        QHash<QString, qsizetype> listOfName;
        std::vector<QList<TTagNode *>> lists;
        std::vector<const THierarchyNode *> pending(tree->GetChildren().crbegin(), tree->GetChildren().crend());
        while (!pending.empty()) {
            const auto *node = static_cast<const TTagNode *>(pending.back());
            pending.pop_back();
            if (const QString &name = node->GetCaption(); !name.isEmpty()) {
                auto caption = listOfCaption.constFind(name.constData());
                if (caption == listOfCaption.constEnd()) {
                    const qsizetype list = listOfName.value(name.toCaseFolded(), qsizetype(lists.size()));
                    if (list == qsizetype(lists.size())) {
                        listOfName.insert(name.toCaseFolded(), list);
                        lists.emplace_back();
                    }
                    caption = listOfCaption.insert(name.constData(), list);
                }
                lists[size_t(*caption)].append(const_cast<TTagNode *>(node));
            }
            const auto &children = node->GetChildren();
            pending.insert(pending.end(), children.crbegin(), children.crend());
        }
        for (auto name = listOfName.cbegin(); name != listOfName.cend(); ++name)
            FByName.insert(name.key(), std::move(lists[size_t(name.value())]));
    }

    // In document order; the name in lower case. Nodes that are not elements go by their
    // caption too: texts under "pcdata", comments under "!".
    const QList<TTagNode *> &Of(const QString &name) const
    {
        static const QList<TTagNode *> kNone;
        const auto found = FByName.constFind(name);
        return found == FByName.cend() ? kNone : *found;
    }

private:
    QHash<QString, QList<TTagNode *>> FByName;
};
