/*
 * Loads and saves the items as a text file's lines through LoadTextLines and SaveTextLines.
 */
#include "item_list.h"
#include "text_file.h"

bool ItemList::LoadFromFile(const std::string &path) {
  std::vector<std::string> lines;
  bool loaded = LoadTextLines(path, lines);
  Assign(std::move(lines));
  return loaded;
}

void ItemList::SaveToFile(const std::string &path) const { SaveTextLines(path, Lines()); }
