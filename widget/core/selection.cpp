// core (no GTK, GLib or cairo): selection spans and grapheme cluster steps.
#include "widget/core/selection.h"

#include <algorithm>

namespace tessello_widget {

// Works out what a press or a drag in a selectable label selects, in character offsets kept on
// grapheme cluster boundaries. UnitAt snaps the offset, then widens it to a word or painted line
// using the boundary lists of text_bounds; ExtendByUnits joins two such units into an anchor and a
// cursor. Both ends of the text count as cluster starts, which stops the loops in Snap and Next
// and keeps the index in range.
bool ClusterMap::StartsAt(int offset) const {
  return offset <= 0 || offset >= Length() || m_starts[static_cast<size_t>(offset)];
}

int ClusterMap::Snap(int offset) const {
  offset = std::clamp(offset, 0, Length());
  while (!StartsAt(offset)) --offset;
  return offset;
}

int ClusterMap::Next(int offset) const {
  if (offset >= Length()) return Length();
  ++offset;
  while (!StartsAt(offset)) ++offset;
  return offset;
}

int ClusterMap::Previous(int offset) const {
  if (offset <= 0) return 0;
  return Snap(offset - 1);
}

void UnitAt(const std::u32string& plain, const ClusterMap& clusters, WordPartTest partOf,
            const std::vector<int>& lineStarts, Granularity granularity, int offset, int* start,
            int* end) {
  offset = clusters.Snap(offset);
  *start = *end = offset;
  if (granularity == Granularity::kCharacter) return;
  if (granularity == Granularity::kWord) {
    // Past the text's end the last character counts.
    const int at = offset < clusters.Length() ? offset : clusters.Previous(offset);
    if (partOf(plain, at) == WordPart::None) {
      *start = at;
      *end = clusters.Next(at);
      return;
    }
    int wordStart = 0, wordEnd = 0, unused = 0;
    // Starts and ends are separate lists because blanks lie between words: in "ab cd" offset 1
    // gets 0 from {0, 3, 5} and 2 from {0, 2, 5}, so [0, 2).
    Segment(WordStarts(plain, partOf), at, &wordStart, &unused);
    Segment(WordEnds(plain, partOf), at, &unused, &wordEnd);
    *start = wordStart;
    *end = std::max(wordEnd, clusters.Next(at));
    return;
  }
  int lineStart = 0, next = 0;
  Segment(lineStarts, offset, &lineStart, &next);
  const std::vector<int> ends = LineEnds(plain, lineStarts);
  *start = lineStart;
  *end = lineStart;
  for (size_t i = 0; i < lineStarts.size() && i < ends.size(); ++i) {
    if (lineStarts[i] == lineStart) *end = ends[i];
  }
}

// The anchor takes the pressed unit's far side, keeping that unit whole: pressed [3, 5) reaching
// [0, 2) gives anchor 5, cursor 0.
Selection ExtendByUnits(int pressedStart, int pressedEnd, int atStart, int atEnd) {
  if (atStart < pressedStart) return Selection{pressedEnd, atStart};
  return Selection{pressedStart, std::max(pressedEnd, atEnd)};
}

}  // namespace tessello_widget
