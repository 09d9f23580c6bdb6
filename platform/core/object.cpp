/*
 * Changes the array's pointers without deleting an object: an element that is overwritten, removed
 * or cut off by SetSize is merely forgotten, so its owner must delete it separately.
 */
#include "platform/core/object.h"

#include <algorithm>

void CObArray::SetAt(int index, CObject* item) {
  if (index >= 0 && index < GetSize()) m_items[static_cast<size_t>(index)] = item;
}

void CObArray::SetAtGrow(int index, CObject* item) {
  if (index < 0) return;
  if (index >= GetSize()) m_items.resize(static_cast<size_t>(index) + 1, nullptr);
  m_items[static_cast<size_t>(index)] = item;
}

void CObArray::InsertAt(int index, CObject* item, int count) {
  if (index < 0 || count <= 0) return;
  // Inserting at 5 into 2 elements makes 2 to 4 null first, so the new pointer lands at 5.
  if (index > GetSize()) m_items.resize(static_cast<size_t>(index), nullptr);
  m_items.insert(m_items.begin() + index, static_cast<size_t>(count), item);
}

void CObArray::RemoveAt(int index, int count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  // Limits count to the elements left, which keeps the end of the erased range inside the array.
  count = std::min(count, GetSize() - index);
  m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}

void CObArray::Reserve(int count) { m_items.reserve(static_cast<size_t>(std::max(count, 0))); }

void CObArray::SetSize(int size, int /*growBy*/) {
  m_items.resize(static_cast<size_t>(std::max(size, 0)), nullptr);
}
