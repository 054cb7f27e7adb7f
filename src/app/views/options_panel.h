#pragma once
// The right-hand column of the compress screen: the options of the archive
// and its size estimate, drawn into the current card, `width` wide.
class App;

void draw_options_panel(App& app, float width);
