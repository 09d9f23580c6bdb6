// CObject, the root of heap records, and CObArray, an array of pointers to them.
// The array owns nothing by itself: its owner deletes the elements.
#pragma once

#include <cstddef>
#include <vector>

class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  virtual ~CObject() = default;
};

class CObArray {
 public:
  CObArray() = default;
  CObArray(const CObArray&) = delete;
  CObArray& operator=(const CObArray&) = delete;

  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_items.empty(); }

  // Reading outside the array gives null. Inline: layout and paint read
  // every piece through it.
  CObject* GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_items[static_cast<size_t>(index)] : nullptr;
  }
  CObject* operator[](int index) const { return GetAt(index); }
  void SetAt(int index, CObject* item);  // ignored when out of range
  // Grows the array with nulls when index is at or past the end.
  void SetAtGrow(int index, CObject* item);
  // Inline: layout adds every piece it places.
  int Add(CObject* item) {
    m_items.push_back(item);
    return GetSize() - 1;
  }
  // Inserting past the end first grows the array with nulls.
  void InsertAt(int index, CObject* item, int count = 1);
  void RemoveAt(int index, int count = 1);
  // New slots are null; the growth hint is accepted for compatibility.
  void SetSize(int size, int growBy = -1);
  // Room for `count` elements in all, so that adding up to them moves none.
  void Reserve(int count);
  void RemoveAll() { m_items.clear(); }

 private:
  std::vector<CObject*> m_items;
};
