#pragma once
// How the shared progress windows move their bars: Position * 100 / (Max + 1), rounded to the
// nearest whole number with halves to even. Max + 1 keeps the bar below 100 until the job ends.

namespace qv {

// The bar position for Position of Max; -1 when the value is not a number (Max of -1).
int BarPercent(int position, int max);

// The new bar position: the rule's value, but never lower than `current`.
int AdvanceBar(int current, int position, int max);

} // namespace qv
