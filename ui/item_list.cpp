/*
 * Keeps list texts in a GTK list store with two string columns: the text as given, and beside it
 * ShownText's version for display. Every read returns the given text, and each call that takes an
 * index checks it first and throws when it is out of range.
 */
#include "item_list.h"

#include <stdexcept>

#include "utf8_text.h"

namespace {

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw std::out_of_range("List index (" + std::to_string(index) + ") out of bounds");
}

}  // namespace

GtkListStore *ItemList::NewStore() { return gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING); }

// The list takes its own reference to the store and the destructor drops it, so the store stays
// alive at least as long as this list does.
ItemList::ItemList(GtkListStore *store) : store_(GTK_LIST_STORE(g_object_ref(store))) {}

ItemList::~ItemList() { g_object_unref(store_); }

int ItemList::Count() const { return gtk_tree_model_iter_n_children(Model(), nullptr); }

GtkTreeIter ItemList::IterAt(int index, int count) const {
  CheckIndex(index, count);
  GtkTreeIter iter;
  gtk_tree_model_iter_nth_child(Model(), &iter, nullptr, index);
  return iter;
}

std::string ItemList::Get(int index) const {
  GtkTreeIter iter = IterAt(index, Count());
  gchar *text = nullptr;
  gtk_tree_model_get(Model(), &iter, kTextColumn, &text, -1);
  // A null cell reads as empty, and the copy GTK handed out is freed either way.
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void ItemList::Add(std::string_view text) { Insert(Count(), text); }

void ItemList::Insert(int index, std::string_view text) {
  // An index equal to Count appends, which Add relies on: with 3 items, index 3 appends and index
  // 4 throws.
  if (index != Count()) CheckIndex(index, Count());
  // A string_view need not end in a NUL, so GTK gets a NUL-ended copy.
  std::string copy(text);
  gtk_list_store_insert_with_values(store_, nullptr, index, kTextColumn, copy.c_str(), kShownColumn,
                                    ShownText(text).c_str(), -1);
}

void ItemList::Delete(int index) {
  GtkTreeIter iter = IterAt(index, Count());
  gtk_list_store_remove(store_, &iter);
}

void ItemList::Clear() { gtk_list_store_clear(store_); }

std::vector<std::string> ItemList::Lines() const {
  std::vector<std::string> lines;
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(Model(), &iter); ok; ok = gtk_tree_model_iter_next(Model(), &iter)) {
    gchar *text = nullptr;
    gtk_tree_model_get(Model(), &iter, kTextColumn, &text, -1);
    lines.emplace_back(text ? text : "");
    g_free(text);
  }
  return lines;
}
