#include "platform/desktop_theme.h"

#include <gtest/gtest.h>

TEST(DesktopTheme, GtkThemeNamesThatAreDark) {
  for (const char* dark : {"Adwaita-dark", "Yaru-Dark", "Breeze Dark", "Adwaita:dark", "Arc_Dark"})
    EXPECT_TRUE(platform::theme_name_is_dark(dark)) << dark;
  for (const char* light : {"Adwaita", "Yaru", "HighContrast", "Breeze", ""})
    EXPECT_FALSE(platform::theme_name_is_dark(light)) << light;
}
