#pragma once
// A text many records hold with the same value (a page's content type, encoding, status text,
// robots directives): the record keeps one pointer to a pooled copy, counted, instead of a
// 24-byte QString of its own. Equal texts share one copy; the copy goes when its last holder
// does. An empty text holds nothing.
//
// Reads like a const QString (the conversion, ->, comparisons); written by assignment.

#include <QString>
#include <QStringView>

#include <atomic>

namespace qvSiteMapTypes {

class TPooledText
{
public:
    TPooledText() = default;
    TPooledText(const QString &text) : FNode(Acquire(text)) {}
    TPooledText(const TPooledText &other) : FNode(other.FNode) { AddRef(FNode); }
    TPooledText(TPooledText &&other) noexcept : FNode(other.FNode) { other.FNode = nullptr; }
    ~TPooledText() { Release(FNode); }
    TPooledText &operator=(const TPooledText &other)
    {
        AddRef(other.FNode);
        Release(FNode);
        FNode = other.FNode;
        return *this;
    }
    TPooledText &operator=(TPooledText &&other) noexcept
    {
        if (this != &other) {
            Release(FNode);
            FNode = other.FNode;
            other.FNode = nullptr;
        }
        return *this;
    }
    TPooledText &operator=(const QString &text) { return *this = TPooledText(text); }

    const QString &Text() const { return FNode ? FNode->Text : EmptyText(); }
    operator const QString &() const { return Text(); }
    const QString *operator->() const { return &Text(); }
    bool isEmpty() const { return !FNode; }

    friend bool operator==(const TPooledText &a, const TPooledText &b)
    {
        return a.FNode == b.FNode || a.Text() == b.Text();
    }
    friend bool operator==(const TPooledText &a, const QString &b) { return a.Text() == b; }
    friend bool operator==(const TPooledText &a, QLatin1StringView b) { return a.Text() == b; }
    friend bool operator==(const TPooledText &a, const char *b) { return a.Text() == QLatin1StringView(b); }

    // Distinct texts in the pool (tests, measuring).
    static int PoolSize();

private:
    struct TNode {
        QString Text;
        std::atomic<int> Refs{1};
    };
    TNode *FNode = nullptr;

    static TNode *Acquire(const QString &text);
    static void AddRef(TNode *node)
    {
        if (node)
            node->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(TNode *node);
    static const QString &EmptyText();
    friend class TRareText; // shares the empty text
};

static_assert(sizeof(TPooledText) == sizeof(void *));

// A text most records leave empty (the address before a redirection): one pointer to a copy
// of its own, made only once the text is set. Reads like TPooledText.
class TRareText
{
public:
    TRareText() = default;
    TRareText(const QString &text) : FText(text.isEmpty() ? nullptr : new QString(text)) {}
    TRareText(const TRareText &other) : TRareText(other.Text()) {}
    TRareText(TRareText &&other) noexcept : FText(other.FText) { other.FText = nullptr; }
    ~TRareText() { delete FText; }
    TRareText &operator=(const TRareText &other) { return *this = other.Text(); }
    TRareText &operator=(TRareText &&other) noexcept
    {
        if (this != &other) {
            delete FText;
            FText = other.FText;
            other.FText = nullptr;
        }
        return *this;
    }
    TRareText &operator=(const QString &text)
    {
        if (text.isEmpty()) {
            delete FText;
            FText = nullptr;
        } else if (FText) {
            *FText = text;
        } else {
            FText = new QString(text);
        }
        return *this;
    }

    const QString &Text() const { return FText ? *FText : TPooledText::EmptyText(); }
    operator const QString &() const { return Text(); }
    const QString *operator->() const { return &Text(); }
    bool isEmpty() const { return !FText; }

    friend bool operator==(const TRareText &a, const TRareText &b) { return a.Text() == b.Text(); }
    friend bool operator==(const TRareText &a, const QString &b) { return a.Text() == b; }
    friend bool operator==(const TRareText &a, QLatin1StringView b) { return a.Text() == b; }

private:
    QString *FText = nullptr;
};

} // namespace qvSiteMapTypes
