#include "shown_text.h"

#include <glib.h>

// History lines and register names come from files that any editor may have
// written; GTK takes only UTF-8 and complains about anything else.
std::string ShownText(std::string_view text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  gchar *valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string shown = valid;
  g_free(valid);
  return shown;
}
