/*
 * Keeps a tree in which a node owns its children: destroying a node takes it out of its parent and
 * deletes everything below it. A node's FParent and its parent's FChildren must agree, and
 * SetParent is where a move keeps them so, with the checks that AppendChild and AdoptChildren
 * leave out. Deleting and visiting use a list of their own instead of recursion, so deep pages do
 * not exhaust the stack.
 */
#include "html/hierarchy.h"

#include "html/htmlmisc.h"

#include <QDebug>

#include <algorithm>
#include <vector>

THierarchyNode::THierarchyNode() = default;

// Leaves the parent first, which would otherwise keep a pointer to a deleted node and delete it
// again later.
THierarchyNode::~THierarchyNode()
{
    if (FParent)
        FParent->RemoveChild(this);
    ClearChildren();
}

// The node goes in as the last child; with the parent it already has, it keeps its place. With
// null it becomes a root, which no other node deletes.
void THierarchyNode::SetParent(THierarchyNode *newParent)
{
    if (newParent == FParent || newParent == this)
        return;
    // A node without children has no descendants; skipping the walk keeps building a deep
    // tree linear.
    for (const THierarchyNode *up = FChildren.isEmpty() ? nullptr : newParent; up; up = up->FParent) {
        if (up == this) {
            qWarning("THierarchyNode: refused to move a node below its own descendant");
            return;
        }
    }
    if (FParent)
        FParent->RemoveChild(this);
    FParent = nullptr;
    if (newParent)
        newParent->AppendChild(this);
}

THierarchyNode *THierarchyNode::GetChild(qsizetype index) const
{
    return index >= 0 && index < FChildren.size() ? FChildren.at(index) : nullptr;
}

void THierarchyNode::AddChild(THierarchyNode *node)
{
    if (node)
        node->SetParent(this);
}

// Skips the checks of SetParent for speed in bulk: the children must not be null, must have no
// parent yet, and must not be above this node. A child still listed elsewhere would have two
// owners.
void THierarchyNode::AdoptChildren(THierarchyNode *const *children, qsizetype count)
{
    FChildren.reserve(FChildren.size() + count);
    for (qsizetype i = 0; i < count; ++i) {
        children[i]->FParent = this;
        FChildren.append(children[i]);
    }
}

void THierarchyNode::InsertChild(qsizetype index, THierarchyNode *node)
{
    AddChild(node);
    // SetParent may have refused the move, and the node's place under another parent must then
    // stay as it is.
    if (node && node->FParent == this)
        node->SetIndex(index);
}

THierarchyNode *THierarchyNode::CreateChild(const QString &text, void *data)
{
    THierarchyNode *child = NewNode();
    child->SetText(text);
    child->FData = data;
    AppendChild(child);
    return child;
}

// Only takes the node out of the tree; it is not freed and passes, with its children, to the
// caller. A node of another parent is left alone.
void THierarchyNode::DeleteChild(THierarchyNode *node)
{
    if (node && node->FParent == this)
        node->SetParent(nullptr);
}

// Also takes this node out of its parent, which then no longer deletes it. The handler set by
// SetOnEach stays.
void THierarchyNode::Clear()
{
    ClearChildren();
    LoadIfDeferred();  // a derived class's own string stays
    if (FStrings) {
        FStrings->text.clear();
        FStrings->params.clear();
    }
    FNodeType = 0;
    SetParent(nullptr);
    FData = nullptr;
}

void THierarchyNode::ClearChildren()
{
    // Without recursion: a page may nest elements deeper than a thread's stack allows.
    // Each node is emptied and detached before it is deleted, so its destructor does nothing.
    std::vector<THierarchyNode *> pending(FChildren.cbegin(), FChildren.cend());
    FChildren.clear();
    while (!pending.empty()) {
        THierarchyNode *node = pending.back();
        pending.pop_back();
        // The children are noted before the list is cleared, as nothing else would lead to them
        // afterwards.
        pending.insert(pending.end(), node->FChildren.cbegin(), node->FChildren.cend());
        node->FChildren.clear();
        node->FParent = nullptr;
        delete node;
    }
}

// Looks at direct children only and gives the first match, or -1.
qsizetype THierarchyNode::Find(const QString &findText) const
{
    for (qsizetype i = 0; i < FChildren.size(); ++i) {
        if (FChildren.at(i)->GetText().compare(findText, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Calls this node's handler, not that of the nodes visited. The path holds bare pointers, so the
// handler must not delete the node it is given or one above it that is still being walked.
void THierarchyNode::ApplyToEach(THierarchyNode *node)
{
    if (!node)
        return;
    // Pre-order without recursion. Children are read by index when their turn comes, so a
    // handler may append children, which are then visited too.
    std::vector<std::pair<THierarchyNode *, qsizetype>> path;  // node, next child to visit
    if (FOnEach)
        (*FOnEach)(this, node);
    path.emplace_back(node, 0);
    while (!path.empty()) {
        auto &[current, next] = path.back();
        if (next >= current->FChildren.size()) {
            path.pop_back();
            continue;
        }
        // `current` and `next` refer into `path` and are invalid once emplace_back grows it, so
        // the count goes up and the child is copied out here.
        THierarchyNode *child = current->FChildren.at(next++);
        if (FOnEach)
            (*FOnEach)(this, child);
        path.emplace_back(child, 0);
    }
}

bool THierarchyNode::ForEach()
{
    ApplyToEach(this);
    return true;
}

// std::sort does not keep the order of equal elements, so children whose texts differ only in case
// may change places.
void THierarchyNode::SortChildren()
{
    std::sort(FChildren.begin(), FChildren.end(), [](const THierarchyNode *a, const THierarchyNode *b) {
        return a->GetText().toLower() < b->GetText().toLower();
    });
}

qsizetype THierarchyNode::GetIndex() const
{
    return FParent ? FParent->FChildren.indexOf(this) : -1;
}

// An index out of range is clamped: among 4 siblings, 9 means 3 and -1 means 0. It is the place
// the node has after the move.
void THierarchyNode::SetIndex(qsizetype index)
{
    if (!FParent)
        return;
    QList<THierarchyNode *> &siblings = FParent->FChildren;
    const qsizetype from = siblings.indexOf(this);
    const qsizetype to = std::clamp<qsizetype>(index, 0, siblings.size() - 1);
    if (from >= 0 && from != to)
        siblings.move(from, to);
}

int THierarchyNode::GetLevel() const
{
    int level = 0;
    for (const THierarchyNode *up = FParent; up; up = up->FParent)
        ++level;
    return level;
}

QString THierarchyNode::GetParam(QStringView name) const
{
    return ParamValue(GetParams(), name);
}

// Callers get a reference, so the empty text has to outlive the call.
const QString &THierarchyNode::EmptyText()
{
    static const QString empty;
    return empty;
}

const QStringList &THierarchyNode::EmptyParams()
{
    static const QStringList empty;
    return empty;
}

const THierarchyEvent &THierarchyNode::GetOnEach() const
{
    static const THierarchyEvent none;
    return FOnEach ? *FOnEach : none;
}

// An empty handler is stored as no handler, so ApplyToEach can call whatever FOnEach points to.
void THierarchyNode::SetOnEach(THierarchyEvent handler)
{
    if (handler)
        FOnEach = std::make_unique<THierarchyEvent>(std::move(handler));
    else
        FOnEach.reset();
}

// Makes no checks: the node must not be null or still be listed by another parent.
void THierarchyNode::AppendChild(THierarchyNode *node)
{
    node->FParent = this;
    FChildren.append(node);
}

// Leaves the node's own FParent as it was; SetParent resets it after this call.
void THierarchyNode::RemoveChild(THierarchyNode *node)
{
    // Children usually go last first, so search from the end.
    const qsizetype index = FChildren.lastIndexOf(node);
    if (index >= 0)
        FChildren.removeAt(index);
}
