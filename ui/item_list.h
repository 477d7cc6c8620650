#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

// The items of a combo box's drop-down list or of a list box: texts indexed
// from 0. An index out of range throws std::out_of_range. Each item is kept
// as given, which is what Get, Lines and the files see, and beside it as the
// list shows it, in valid UTF-8.
class ItemList {
public:
  static constexpr int kTextColumn = 0;
  static constexpr int kShownColumn = 1;
  // A store with the two columns, for the widget that shows the list.
  static GtkListStore *NewStore();

  explicit ItemList(GtkListStore *store);
  ItemList(const ItemList &) = delete;
  ItemList &operator=(const ItemList &) = delete;
  ~ItemList();

  int Count() const;
  std::string Get(int index) const;
  void Add(std::string_view text);
  void Insert(int index, std::string_view text);
  void Delete(int index);
  void Clear();
  std::vector<std::string> Lines() const;

  // Replaces the items by the lines of a text file; on any failure the list
  // is left empty and false is returned.
  bool LoadFromFile(const std::string &path);
  // Writes the items, one a line; throws std::runtime_error naming the file
  // and the system's reason when it cannot be written.
  void SaveToFile(const std::string &path) const;

  GtkTreeModel *Model() const { return GTK_TREE_MODEL(store_); }

private:
  GtkTreeIter IterAt(int index, int count) const;

  GtkListStore *store_;
};
