#pragma once
// What a closed analysis view gives back: its lists, trees and pages are freed at once, and the
// heap room they held goes back to the system a little later, on a thread of its own. Not at
// once: a view is closed as the next one opens, and a trim running beside that opening slows
// it down (every page given back interrupts every core).

namespace qvAnalysis {

// Asks for the trim some seconds from now; asks made meanwhile give one trim. Main thread.
void ReturnFreedMemorySoon();

// The delay of that trim (the benchmark waits for it).
inline constexpr int kFreedMemoryDelayMs = 2000;

} // namespace qvAnalysis
