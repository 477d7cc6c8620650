/*
 * Keeps a list's items split between the GTK list store, which holds at most kMostItemsShown rows,
 * and the unshown_ deque after them: an index below ShownCount names a store row, the rest an
 * offset into the deque. Insert and Delete move one item across that boundary so the store stays
 * full while the deque holds anything.
 */
#include "item_list.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "shown_text.h"

namespace {

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw std::out_of_range("List index (" + std::to_string(index) + ") out of bounds");
}

// The text cut to its first kLongestItemShown characters; it stays valid
// UTF-8 as the cut falls between characters.
std::string CutForShowing(std::string_view text) {
  // Only lead bytes are counted; continuation bytes (10xxxxxx) are skipped. With 600 ASCII
  // characters, the lead byte at i 512 finds the count at 512, so the first 512 bytes are kept.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == ItemList::kLongestItemShown) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

}  // namespace

GtkListStore *ItemList::NewStore() { return gtk_list_store_new(3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING); }

ItemList::ItemList(GtkListStore *store) : store_(GTK_LIST_STORE(g_object_ref(store))) {}

ItemList::~ItemList() { g_object_unref(store_); }

int ItemList::ShownCount() const { return gtk_tree_model_iter_n_children(Model(), nullptr); }

int ItemList::Count() const { return ShownCount() + static_cast<int>(unshown_.size()); }

// There is no range check here; callers check the index first.
GtkTreeIter ItemList::IterAt(int index) const {
  GtkTreeIter iter;
  gtk_tree_model_iter_nth_child(Model(), &iter, nullptr, index);
  return iter;
}

std::string ItemList::TextAt(GtkTreeIter &iter) const {
  gchar *text = nullptr;
  gtk_tree_model_get(Model(), &iter, kTextColumn, &text, -1);
  // A row with no text reads as empty.
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

std::string ItemList::Get(int index) const {
  CheckIndex(index, Count());
  int shown = ShownCount();
  // Items past the store sit in the deque in order, so with 250 rows item 260 is unshown_[10].
  if (index >= shown) return unshown_[static_cast<std::size_t>(index - shown)];
  GtkTreeIter iter = IterAt(index);
  return TextAt(iter);
}

void ItemList::InsertRow(int index, std::string_view text) {
  std::string copy(text);
  std::string shown = CutForShowing(ShownText(copy));
  gtk_list_store_insert_with_values(store_, nullptr, index, kTextColumn, copy.c_str(), kShownColumn, shown.c_str(),
                                    kSpokenColumn, shown.c_str(), -1);
}

void ItemList::RemoveRow(int index) {
  GtkTreeIter iter = IterAt(index);
  gtk_list_store_remove(store_, &iter);
}

void ItemList::Add(std::string_view text) { Insert(Count(), text); }

void ItemList::Insert(int index, std::string_view text) {
  // Count itself is allowed, so that appending passes the check.
  if (index != Count()) CheckIndex(index, Count());
  int shown = ShownCount();
  // This is reachable only with a full store, where unshown_ begins at index 250.
  if (index >= kMostItemsShown) {
    unshown_.emplace(unshown_.begin() + (index - shown), text);
    return;
  }
  InsertRow(index, text);
  // A full store now has 251 rows; its last row moves to the front of the deque to keep the order.
  if (shown < kMostItemsShown) return;
  unshown_.push_front(Get(kMostItemsShown));
  RemoveRow(kMostItemsShown);
}

void ItemList::Delete(int index) {
  CheckIndex(index, Count());
  int shown = ShownCount();
  if (index >= shown) {
    unshown_.erase(unshown_.begin() + (index - shown));
    return;
  }
  RemoveRow(index);
  if (unshown_.empty()) return;
  // After the removal the store has shown - 1 rows, so the deque's first item is appended at its
  // end.
  InsertRow(shown - 1, unshown_.front());
  unshown_.pop_front();
}

void ItemList::Clear() {
  gtk_list_store_clear(store_);
  unshown_.clear();
}

void ItemList::Assign(std::vector<std::string> lines) {
  Clear();
  std::size_t shown = std::min(lines.size(), static_cast<std::size_t>(kMostItemsShown));
  // Index -1 appends; only what fits in the store becomes rows.
  for (std::size_t i = 0; i < shown; ++i) InsertRow(-1, lines[i]);
  unshown_.assign(std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(shown)),
                  std::make_move_iterator(lines.end()));
}

void ItemList::SetSpoken(int index, std::string_view spoken) {
  // Only shown items have a spoken column, and the spoken text is not cut to length.
  CheckIndex(index, ShownCount());
  GtkTreeIter iter = IterAt(index);
  gtk_list_store_set(store_, &iter, kSpokenColumn, ShownText(spoken).c_str(), -1);
}

std::vector<std::string> ItemList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(Count()));
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(Model(), &iter); ok; ok = gtk_tree_model_iter_next(Model(), &iter))
    lines.push_back(TextAt(iter));
  lines.insert(lines.end(), unshown_.begin(), unshown_.end());
  return lines;
}
