#include "platform/desktop_theme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "base/text.h"

namespace platform {

namespace {

// org.freedesktop.appearance color-scheme: 0 no preference, 1 dark, 2 light.
std::optional<bool> portal_colour_scheme() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return std::nullopt;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
      "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 500, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::optional<bool> dark;
  GVariant* outer = nullptr;
  g_variant_get(reply, "(v)", &outer);
  // Read answers with the value wrapped once more.
  GVariant* value = outer;
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    if (value != outer) g_variant_unref(value);
    value = inner;
  }
  if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    const guint32 scheme = g_variant_get_uint32(value);
    if (scheme == 1) dark = true;
    if (scheme == 2) dark = false;
  }
  if (value && value != outer) g_variant_unref(value);
  if (outer) g_variant_unref(outer);
  g_variant_unref(reply);
  return dark;
}

std::optional<bool> gtk_theme() {
  if (const char* forced = std::getenv("GTK_THEME"); forced && *forced) return theme_name_is_dark(forced);
  if (gtk_init_check(nullptr, nullptr) != TRUE) return std::nullopt;
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return std::nullopt;
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  const bool dark = prefer_dark == TRUE || (name && theme_name_is_dark(name));
  g_free(name);
  return dark;
}

}  // namespace

bool theme_name_is_dark(std::string_view name) {
  return base::ascii_lower(name).find("dark") != std::string::npos;
}

std::optional<bool> desktop_prefers_dark() {
  if (auto scheme = portal_colour_scheme()) return scheme;
  return gtk_theme();
}

}  // namespace platform
