/*
 * Measures how much two texts share by turning one into a suffix automaton and reading the other
 * through it. The constructor sizes the tables from the text length and passes the characters in
 * order to Extend, which adds the states and edges; LongestCommonRun only reads them, so one
 * finder can serve many comparisons. Each edge is reachable in two ways: through its state's
 * chain, used when a state is copied, and through the hash slots, used for lookup by state and
 * character. The percentage is worked out separately from the run length.
 */
#include "qvTextSimilarity.h"

#include <algorithm>
#include <bit>

namespace {

// The character takes the low 16 bits and the state the bits above, so no two pairs share a key:
// state 3 with 'a' (0x61) gives 0x30061.
uint64_t SlotKey(int state, char16_t ch)
{
    return (uint64_t(uint32_t(state)) << 16) | ch;
}

uint64_t SlotHash(uint64_t key)
{
    // Fibonacci hashing spreads consecutive states over the table.
    return key * 0x9E3779B97F4A7C15ull;
}

// A real key uses at most 48 bits, so all ones can never be one.
constexpr uint64_t kFreeSlot = ~uint64_t(0);

} // namespace

TCommonRunFinder::TCommonRunFinder(QStringView text)
    : FTextLength(text.size())
{
    // At most 2n states and 3n edges; the slot table stays at most half full.
    const size_t maxEdges = size_t(std::max<qsizetype>(3 * text.size(), 4));
    // A power of two lets FSlotMask replace a modulo: 10 characters give 30 edges and 64 slots. An
    // empty text still gets 8, so a probe finds a free slot and ends.
    const size_t slotCount = std::bit_ceil(2 * maxEdges);
    FSlotKeys.assign(slotCount, kFreeSlot);
    FSlotEdges.assign(slotCount, -1);
    FSlotMask = slotCount - 1;
    FStates.reserve(size_t(2 * text.size() + 1));
    FEdges.reserve(maxEdges);
    // State 0 stands for the empty string; its link of -1 ends each walk along the links.
    FStates.push_back(TState{});
    for (const QChar c : text)
        Extend(c.unicode());
}

// Probes linearly from the hashed slot. A free slot proves the pair absent, because slots are
// never released once taken.
int TCommonRunFinder::EdgeIndex(int state, char16_t ch) const
{
    const uint64_t key = SlotKey(state, ch);
    for (uint64_t slot = SlotHash(key) >> 20 & FSlotMask;; slot = (slot + 1) & FSlotMask) {
        if (FSlotKeys[slot] == key)
            return FSlotEdges[slot];
        if (FSlotKeys[slot] == kFreeSlot)
            return -1;
    }
}

int TCommonRunFinder::Transition(int state, char16_t ch) const
{
    const int edge = EdgeIndex(state, ch);
    return edge < 0 ? -1 : FEdges[size_t(edge)].target;
}

// The pair must not have an edge yet: nothing here checks, and a second entry would lie behind the
// first and never be found.
void TCommonRunFinder::AddEdge(int state, char16_t ch, int target)
{
    const uint64_t key = SlotKey(state, ch);
    uint64_t slot = SlotHash(key) >> 20 & FSlotMask;
    while (FSlotKeys[slot] != kFreeSlot)
        slot = (slot + 1) & FSlotMask;
    FSlotKeys[slot] = key;
    FSlotEdges[slot] = int(FEdges.size());
    FEdges.push_back(TEdge{ch, target, FStates[size_t(state)].firstEdge});
    FStates[size_t(state)].firstEdge = int(FEdges.size() - 1);
}

// Appends one character. In "abb" the last 'b' finds the root's 'b' edge leading to the state of
// "ab" (length 2, not 1), so a clone of length 1 takes over "b" and both longer states link to it.
void TCommonRunFinder::Extend(char16_t ch)
{
    const int current = int(FStates.size());
    FStates.push_back(TState{FStates[size_t(FLast)].length + 1, -1, -1});
    int p = FLast;
    while (p != -1 && EdgeIndex(p, ch) < 0) {
        AddEdge(p, ch, current);
        p = FStates[size_t(p)].link;
    }
    if (p == -1) {
        FStates[size_t(current)].link = 0;
    } else {
        const int q = Transition(p, ch);
        // When lengths differ by exactly one, q holds only suffixes of the new text and can serve
        // as the link unsplit.
        if (FStates[size_t(p)].length + 1 == FStates[size_t(q)].length) {
            FStates[size_t(current)].link = q;
        } else {
            const int clone = int(FStates.size());
            FStates.push_back(TState{FStates[size_t(p)].length + 1, FStates[size_t(q)].link, -1});
            // Indices, not references, are kept here because AddEdge and push_back may move the
            // vectors. The clone must continue with the same characters as q.
            for (int e = FStates[size_t(q)].firstEdge; e >= 0; e = FEdges[size_t(e)].next)
                AddEdge(clone, FEdges[size_t(e)].ch, FEdges[size_t(e)].target);
            for (; p != -1; p = FStates[size_t(p)].link) {
                const int edge = EdgeIndex(p, ch);
                if (edge < 0 || FEdges[size_t(edge)].target != q)
                    break;
                FEdges[size_t(edge)].target = clone;
            }
            FStates[size_t(q)].link = clone;
            FStates[size_t(current)].link = clone;
        }
    }
    FLast = current;
}

// Keeps in length the longest suffix of the characters read so far that occurs in the built text.
// On a mismatch the links lead to ever shorter suffixes: "bba" against "abb" reaches 2, then falls
// back to the root and restarts with "a" at 1.
int TCommonRunFinder::LongestCommonRun(QStringView other) const
{
    int state = 0, length = 0, best = 0;
    for (const QChar c : other) {
        const char16_t ch = c.unicode();
        int next = Transition(state, ch);
        while (next < 0 && state != 0) {
            state = FStates[size_t(state)].link;
            length = FStates[size_t(state)].length;
            next = Transition(state, ch);
        }
        if (next < 0) {
            length = 0;
            continue;
        }
        state = next;
        best = std::max(best, ++length);
    }
    return best;
}

// A run of 30 between texts of 40 and 120 characters gives 25.
double SimilarityPercent(int commonRun, qsizetype lengthA, qsizetype lengthB)
{
    if (lengthA == 0 || lengthB == 0)
        return 0;
    return double(commonRun) * 100.0 / double(std::max(lengthA, lengthB));
}

double TextSimilarity(const QString &A, const QString &B)
{
    if (A.isEmpty() || B.isEmpty())
        return 0;
    const TCommonRunFinder finder(A);
    return SimilarityPercent(finder.LongestCommonRun(B), A.size(), B.size());
}
