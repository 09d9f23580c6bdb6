// core (no GTK, GLib or cairo): a selectable label's selection: where it was
// started (the anchor) and where it reaches (the cursor), in characters of
// the plain text, each at the start of a grapheme cluster; and the spans a
// click, a double click and a triple click select.
#pragma once

#include <string>
#include <vector>

#include "widget/core/text_bounds.h"

namespace tessello_widget {

struct Selection {
  int anchor = 0;
  int cursor = 0;

  int Start() const { return anchor < cursor ? anchor : cursor; }
  int End() const { return anchor < cursor ? cursor : anchor; }
  bool Empty() const { return anchor == cursor; }
};

// The grapheme clusters of a text, as character offsets.
class ClusterMap {
 public:
  // starts[i]: a cluster begins at character i.
  explicit ClusterMap(std::vector<unsigned char> starts = {}) : m_starts(std::move(starts)) {}
  int Length() const { return static_cast<int>(m_starts.size()); }
  // The cluster boundary at or before the offset (clamped to the text).
  int Snap(int offset) const;
  int Next(int offset) const;
  int Previous(int offset) const;

 private:
  bool StartsAt(int offset) const;
  std::vector<unsigned char> m_starts;
};

// What a press selects, by how many presses in a row it is.
enum class Granularity { kCharacter, kWord, kLine };

// The span [start, end) that a click of this granularity at `offset` makes
// the selection's unit: the cluster boundary itself, the word holding it
// (or the cluster, between words), or the painted line without its break.
void UnitAt(const std::u32string& plain, const ClusterMap& clusters, WordPartTest partOf,
            const std::vector<int>& lineStarts, Granularity granularity, int offset, int* start,
            int* end);

// The selection when a drag that began over `pressed` (a unit) reaches
// `at`: the units from the pressed one to the one at `at`, both whole.
Selection ExtendByUnits(int pressedStart, int pressedEnd, int atStart, int atEnd);

}  // namespace tessello_widget
