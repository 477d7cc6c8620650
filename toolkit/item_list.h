#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The items of a combo box's drop-down list or of a list box: texts indexed
// from 0. An index out of range throws std::out_of_range.
//
// The widget shows the first kMostItemsShown items, each cut to its first
// kLongestItemShown characters: a drop-down list of thousands of items or a
// line of thousands of characters is of no use to read, and the toolkit
// takes seconds to lay it out. What lies beyond is kept whole all the same,
// so that every item a file brought in is saved back.
class ItemList {
public:
  // Far more than the program puts into any list itself (a history of 36,
  // ten register lines).
  static constexpr int kMostItemsShown = 250;
  // Longer than any line the program writes itself: a register line with a
  // name of 255 characters has 284.
  static constexpr std::size_t kLongestItemShown = 512;
  // The store's columns: the item itself, the text the widget shows, and
  // what a screen reader says for it (the text shown unless SetSpoken).
  static constexpr int kTextColumn = 0;
  static constexpr int kShownColumn = 1;
  static constexpr int kSpokenColumn = 2;
  // A store with the columns, for the widget that shows the list.
  static GtkListStore *NewStore();

  explicit ItemList(GtkListStore *store);
  ItemList(const ItemList &) = delete;
  ItemList &operator=(const ItemList &) = delete;
  ~ItemList();

  int Count() const;
  // The items the widget has rows for: the first ones, up to kMostItemsShown.
  int ShownCount() const;
  std::string Get(int index) const;
  void Add(std::string_view text);
  void Insert(int index, std::string_view text);
  void Delete(int index);
  void Clear();
  // Replaces all items by `lines`.
  void Assign(std::vector<std::string> lines);
  std::vector<std::string> Lines() const;
  // What a screen reader says for a shown item, until the item changes.
  void SetSpoken(int index, std::string_view spoken);

  // Replaces the items by the lines of a text file; on any failure the list
  // is left empty and false is returned.
  bool LoadFromFile(const std::string &path);
  // Writes the items, one a line; throws std::runtime_error naming the file
  // and the system's reason when it cannot be written.
  void SaveToFile(const std::string &path) const;

  GtkTreeModel *Model() const { return GTK_TREE_MODEL(store_); }

private:
  GtkTreeIter IterAt(int index) const;
  std::string TextAt(GtkTreeIter &iter) const;
  void InsertRow(int index, std::string_view text);
  void RemoveRow(int index);

  GtkListStore *store_;
  // The items after the shown ones; only ever filled while the widget shows
  // kMostItemsShown.
  std::deque<std::string> unshown_;
};
