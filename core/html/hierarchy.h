#pragma once
// A general tree node: an ordered list of owned children, a caption, a text, attribute lines
// and a caller's data pointer. The HTML tree parser's nodes derive from it.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class THierarchyNode;

using THierarchyEvent = std::function<void(THierarchyNode *sender, THierarchyNode *node)>;

class THierarchyNode {
public:
    THierarchyNode();
    // Detaches from the parent and frees the whole subtree.
    virtual ~THierarchyNode();

    THierarchyNode(const THierarchyNode &) = delete;
    THierarchyNode &operator=(const THierarchyNode &) = delete;

    virtual THierarchyNode *GetParent() const { return FParent; }
    // Moves the node to the end of newParent's children; nullptr detaches it. Setting the
    // current parent, the node itself or one of its descendants does nothing.
    virtual void SetParent(THierarchyNode *newParent);
    // nullptr when index is out of range.
    virtual THierarchyNode *GetChild(qsizetype index) const;
    virtual void AddChild(THierarchyNode *node);
    // For a builder that hands a node its children at once, when it has them all (a parser):
    // each child gets its parent as it is made, and the node takes them in order, with one
    // allocation for its list instead of one for every few children. Until then the node does
    // not list them.
    void SetBuilderParent(THierarchyNode *parent) { FParent = parent; }
    void AdoptChildren(THierarchyNode *const *children, qsizetype count);
    virtual void InsertChild(qsizetype index, THierarchyNode *node);
    // Appends a new node of this node's kind with the given text and data.
    virtual THierarchyNode *CreateChild(const QString &text, void *data);
    // Detaches node without freeing it.
    virtual void DeleteChild(THierarchyNode *node);

    // Frees the children, clears Params and Text, sets NodeType 0, detaches; Caption stays.
    void Clear();
    void ClearChildren();
    // Index of the first child whose Text equals findText, letter case ignored; -1 if none.
    qsizetype Find(const QString &findText) const;
    // Fires OnEach for node and, in pre-order, for every node below it.
    void ApplyToEach(THierarchyNode *node);
    bool ForEach();
    // Sorts the direct children by lower-cased Text.
    void SortChildren();

    const QList<THierarchyNode *> &GetChildren() const { return FChildren; }
    qsizetype GetChildCount() const { return FChildren.size(); }
    // Position among the parent's children; -1 without parent.
    qsizetype GetIndex() const;
    void SetIndex(qsizetype index);
    int GetLevel() const;

    int GetNodeType() const { return FNodeType; }
    void SetNodeType(int nodeType) { FNodeType = nodeType; }
    void *GetData() const { return FData; }
    void SetData(void *data) { FData = data; }
    const QString &GetCaption() const { return FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }
    // Text and Params of a node whose values are still deferred (see LoadDeferred) are
    // built on first use, so reading them from two threads at once needs a lock.
    const QString &GetText() const
    {
        LoadIfDeferred();
        return FStrings ? FStrings->text : EmptyText();
    }
    void SetText(const QString &text)
    {
        LoadIfDeferred();
        Strings().text = text;
    }
    QStringList &GetParams()
    {
        LoadIfDeferred();
        return Strings().params;
    }
    const QStringList &GetParams() const
    {
        LoadIfDeferred();
        return FStrings ? FStrings->params : EmptyParams();
    }
    // The value of one attribute line (letter case of the name ignored); empty when absent.
    QString GetParam(QStringView name) const;
    const THierarchyEvent &GetOnEach() const;
    void SetOnEach(THierarchyEvent handler);

protected:
    // Makes the node that CreateChild appends; derived trees return their own node class.
    virtual THierarchyNode *NewNode() const { return new THierarchyNode; }

    // A parser fills Text and Params only when they are first read: most nodes of a page
    // are never asked, and building every string up front costs more than the parse.
    void SetDeferred(bool deferred) { FDeferred = deferred; }
    bool IsDeferred() const { return FDeferred; }
    // Called once for a deferred node before its strings are used; fills them through Strings.
    virtual void LoadDeferred() const {}

    // Text, Params and one string of a derived class: most nodes of a parsed page have none of
    // them until read, so they live apart and cost a pointer until then.
    struct TStrings {
        QString text;
        QStringList params;
        QString own;
    };
    TStrings &Strings() const
    {
        if (!FStrings)
            FStrings = std::make_unique<TStrings>();
        return *FStrings;
    }
    const TStrings *StringsIfAny() const { return FStrings.get(); }
    static const QString &EmptyText();
    static const QStringList &EmptyParams();

    void LoadIfDeferred() const
    {
        if (FDeferred) {
            FDeferred = false;
            LoadDeferred();
        }
    }

private:

    void AppendChild(THierarchyNode *node);
    void RemoveChild(THierarchyNode *node);

    QList<THierarchyNode *> FChildren;  // owned
    QString FCaption;
    mutable std::unique_ptr<TStrings> FStrings;
    void *FData = nullptr;              // not owned
    int FNodeType = 0;
    mutable bool FDeferred = false;
    THierarchyNode *FParent = nullptr;
    std::unique_ptr<THierarchyEvent> FOnEach;  // rarely set: a pointer keeps every node small
};
