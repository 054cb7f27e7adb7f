#pragma once
// The right-hand column of the compress screen: the options of the archive
// and its size estimate, drawn into the current card, `width` wide.
#include "app/views/views.h"

void draw_options_panel(CompressForm& form, const CompressScreenShown& shown, float width, CompressChoice& choice);
