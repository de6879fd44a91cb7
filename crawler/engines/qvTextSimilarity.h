// How much of one page's text another page repeats: the longest run of characters both share,
// as a percentage of the longer text.
//
// The run is found with a suffix automaton of one text walked over the other, so a comparison
// costs time linear in the two lengths and whole pages are compared, not a leading cut.

#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// The suffix automaton of one text; build it once per page and walk it over every other page.
class TCommonRunFinder
{
public:
    explicit TCommonRunFinder(QStringView text);

    // Length of the longest substring the built text shares with other.
    int LongestCommonRun(QStringView other) const;
    qsizetype TextLength() const { return FTextLength; }

private:
    struct TState
    {
        int length = 0; // longest substring ending in this state
        int link = -1;  // suffix link
        int firstEdge = -1;
    };
    struct TEdge
    {
        char16_t ch;
        int target;
        int next; // next edge of the same state
    };

    int Transition(int state, char16_t ch) const;
    int EdgeIndex(int state, char16_t ch) const;
    void AddEdge(int state, char16_t ch, int target);
    void Extend(char16_t ch);

    std::vector<TState> FStates;
    std::vector<TEdge> FEdges;
    // Open addressing from (state, character) to an edge index; -1 marks a free slot.
    std::vector<uint64_t> FSlotKeys;
    std::vector<int> FSlotEdges;
    uint64_t FSlotMask = 0;
    int FLast = 0;
    qsizetype FTextLength = 0;
};

// 0 when either text is empty, else the longest common run times 100 over the longer length.
double SimilarityPercent(int commonRun, qsizetype lengthA, qsizetype lengthB);

// One comparison of two texts; comparing many pages should keep one finder per page instead.
double TextSimilarity(const QString &A, const QString &B);
