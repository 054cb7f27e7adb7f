// What App does with each choice the bars and screens report: every choice
// reaches its own part, and none counts while a job runs or a window is open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace {

// Finds a row by its shown name, since its entry is not known beforehand. Needs an open archive,
// and sees only the rows listed at the moment. A missing name fails the test but still returns a
// value, because a function with a result cannot use the fatal macros.
BrowserEntry row(const App& app, std::string_view name) {
  const BrowserState& browser = app.archive->browser;
  for (BrowserEntry entry : browser.rows()) {
    if (browser.entry_name(entry) == name) return entry;
  }
  ADD_FAILURE() << "no row " << name;
  return 0;
}

bool shows(const App& app, std::string_view window) {
  for (std::string_view name : app.modals.names()) {
    if (name == window) return true;
  }
  return false;
}

// Needs an open archive. Cases that may have closed it check that first.
bool in_docs(const App& app) {
  const BrowserState& browser = app.archive->browser;
  return browser.tree().folder(browser.current_folder()).name == "docs";
}

BrowserChoice browser_choice(BrowserChoice::Action action) {
  BrowserChoice choice;
  choice.action = action;
  return choice;
}

// The entry is looked up when the choice is made, so the app must already have its listing.
RowMenuChoice menu_choice(RowMenuChoice::Item item, const App& app, std::string_view name) {
  RowMenuChoice choice;
  choice.item = item;
  choice.entry = row(app, name);
  return choice;
}

// A browser over a listing made here (an editable zip with encrypted items,
// "docs/" selected) and a compress form with one file.
class ViewChoices : public AppTest {
 protected:
  // Gives every case the same start, in an order that matters: the settings are written before the
  // app is made, and the listing is in place before a row is clicked. The starting values differ
  // from what the cases choose (dark theme, English, preset 1), so a choice that does nothing is
  // noticed.
  App& ready_app() {
    Settings stored;
    stored.dark = true;
    stored.lang = Lang::En;
    stored.preset = 1;
    write_settings(stored);
    App& app = make_app();
    fixture::write_file(dir_ / "in" / "notes.txt", "notes");
    app.add_inputs({dir_ / "in" / "notes.txt"});
    // The start case needs a destination, and this one stays inside the test's own folder.
    app.compress.edit_destination((dir_ / "out.7z").string());

    OpenArchive open;
    open.path = dir_ / "x.zip";
    open.editable = true;
    // The case for Test relies on this: it expects the password window, not a running job.
    open.any_encrypted = true;
    std::vector<ItemFields> items;
    for (const std::string path : {"docs/", "docs/a.txt", "b.txt"}) {
      ItemFields item;
      item.path = path;
      // The index is the position in the list: "docs/" is 0, "docs/a.txt" 1 and "b.txt" 2. The
      // extraction case compares against these numbers.
      item.index = static_cast<std::uint32_t>(items.size());
      item.is_dir = path.ends_with('/');
      items.push_back(item);
    }
    open.browser = BrowserState(std::move(items));
    app.archive = std::move(open);
    app.screen = Screen::Browser;
    // Clicked only now because row() reads app.archive. Several cases count from this one selected
    // row.
    app.archive->browser.click(row(app, "docs"), SelectHow::Plain);
    return app;
  }

  // The picker cases expect exactly one call, so the count has to begin again at zero with each
  // app that ready_app makes.
  std::size_t picker_calls() const { return pickers_->calls.size(); }
};

// One choice and the sign that it arrived. The sign must be false before the choice is reported,
// because the test of ignored choices takes a true one as proof that the choice got through.
struct ChoiceCase {
  std::string what;
  std::function<void(App&)> choose;
  std::function<bool(const App&)> reached;
};

// Both arguments are read only when a case is checked, long after the list is built, so what they
// refer to must live as long as the list.
std::vector<ChoiceCase> choice_cases(std::function<std::size_t()> picker_calls, const std::vector<std::string>* clipboard) {
  using Action = BrowserChoice::Action;
  using Item = RowMenuChoice::Item;
  // Turns a function that fills in one field into a case's action: a blank choice, that field set,
  // then act_on. The function is captured by copy because the action outlives this call.
  const auto header = [](auto set) {
    return [set](App& app) {
      HeaderChoice choice;
      set(choice);
      app.act_on(choice);
    };
  };
  const auto compress = [](auto set) {
    return [set](App& app) {
      CompressChoice choice;
      set(choice);
      app.act_on(choice);
    };
  };
  // Tells only that some picker was asked, once; which of them it was is not checked.
  const auto asked_a_picker = [picker_calls](const App&) { return picker_calls() == 1; };
  return {
      {"header: home", header([](HeaderChoice& c) { c.go_home = true; }),
       [](const App& app) { return app.screen == Screen::Home; }},
      {"header: language", header([](HeaderChoice& c) { c.language = Lang::Es; }),
       [](const App& app) { return app.settings.lang == Lang::Es; }},
      {"header: theme", header([](HeaderChoice& c) { c.switch_theme = true; }),
       [](const App& app) { return !app.settings.dark; }},
      {"header: settings", header([](HeaderChoice& c) { c.open_settings = true; }),
       [](const App& app) { return shows(app, "settings"); }},
      {"header: about", header([](HeaderChoice& c) { c.open_about = true; }),
       [](const App& app) { return shows(app, "about"); }},

      {"compress: add files", compress([](CompressChoice& c) { c.add_files = true; }), asked_a_picker},
      {"compress: add folder", compress([](CompressChoice& c) { c.add_folder = true; }), asked_a_picker},
      {"compress: browse", compress([](CompressChoice& c) { c.browse_destination = true; }), asked_a_picker},
      {"compress: remove", compress([](CompressChoice& c) { c.remove_input = 0; }),
       [](const App& app) { return app.compress.inputs().empty(); }},
      {"compress: preset", compress([](CompressChoice& c) { c.preset = 2; }),
       [](const App& app) { return app.compress.preset() == 2; }},
      {"compress: start", compress([](CompressChoice& c) { c.start = true; }),
       [](const App& app) { return app.running && std::holds_alternative<job_kind::Compress>(app.running->kind); }},

      {"browser: extract all", [](App& app) { app.act_on(browser_choice(Action::ExtractAll)); },
       [](const App& app) {
         const auto* window = app.modals.find<ExtractOptionsWindow>();
         // No selection in the form stands for the whole archive, even though "docs" is selected
         // in the list.
         return window && !window->form.selection;
       }},
      {"browser: extract selected", [](App& app) { app.act_on(browser_choice(Action::ExtractSelected)); },
       [](const App& app) {
         const auto* window = app.modals.find<ExtractOptionsWindow>();
         // Selecting the folder takes in its contents: its own item 0 and "docs/a.txt", item 1,
         // but not "b.txt".
         return window && window->form.selection == std::vector<std::uint32_t>{0, 1};
       }},
      {"browser: test", [](App& app) { app.act_on(browser_choice(Action::Test)); },
       [](const App& app) { return shows(app, "password"); }},
      {"browser: close", [](App& app) { app.act_on(browser_choice(Action::Close)); },
       [](const App& app) { return !app.archive && app.screen == Screen::Home; }},
      {"browser: add files", [](App& app) { app.act_on(browser_choice(Action::AddFiles)); }, asked_a_picker},
      {"browser: add folder", [](App& app) { app.act_on(browser_choice(Action::AddFolder)); }, asked_a_picker},
      {"browser: new folder", [](App& app) { app.act_on(browser_choice(Action::NewFolder)); },
       [](const App& app) { return shows(app, "name"); }},
      {"browser: path bar folder",
       [](App& app) {
         // Enters the folder directly and not through a choice. At the root the sign would be true
         // from the start, and when choices are ignored the app must be seen to stay in "docs".
         app.open_entry(row(app, "docs"));
         BrowserChoice choice;
         choice.path = BrowserChoice::PathClick{std::nullopt, FolderTree::kRoot, false};
         app.act_on(choice);
       },
       [](const App& app) { return app.archive && !in_docs(app); }},
      {"browser: path bar up",
       [](App& app) {
         app.open_entry(row(app, "docs"));
         BrowserChoice choice;
         // Differs from the case before only in the last value. "docs" lies directly under the
         // root, so going up ends in the same place.
         choice.path = BrowserChoice::PathClick{std::nullopt, FolderTree::kRoot, true};
         app.act_on(choice);
       },
       [](const App& app) { return app.archive && !in_docs(app); }},
      {"browser: sort", [](App& app) {
         BrowserChoice choice;
         choice.sort = SortColumn::Size;
         app.act_on(choice);
       },
       [](const App& app) { return app.archive->browser.sort_column() == SortColumn::Size; }},
      {"browser: click", [](App& app) {
         BrowserChoice choice;
         choice.clicked = row(app, "b.txt");
         // Toggle adds "b.txt" to the selected "docs", making 2. A plain click would leave 1.
         choice.click_how = SelectHow::Toggle;
         app.act_on(choice);
       },
       [](const App& app) { return app.archive->browser.selected_count() == 2; }},
      {"browser: double click", [](App& app) {
         BrowserChoice choice;
         choice.opened = row(app, "docs");
         app.act_on(choice);
       },
       in_docs},
      {"browser: right click outside the selection", [](App& app) {
         BrowserChoice choice;
         choice.menu = row(app, "b.txt");
         app.act_on(choice);
       },
       [](const App& app) {
         const BrowserState& browser = app.archive->browser;
         // The count is 1 before the click too, so it must also be "b.txt" that is selected: the
         // right click moves the selection instead of adding to it.
         return browser.selected_count() == 1 && browser.is_selected(row(app, "b.txt"));
       }},

      {"row menu: open", [](App& app) { app.act_on(menu_choice(Item::Open, app, "docs")); }, in_docs},
      {"row menu: extract", [](App& app) { app.act_on(menu_choice(Item::Extract, app, "docs")); },
       [](const App& app) { return shows(app, "extract"); }},
      {"row menu: copy paths", [](App& app) { app.act_on(menu_choice(Item::CopyPaths, app, "docs")); },
       [clipboard](const App&) { return clipboard->size() == 1; }},
      {"row menu: rename", [](App& app) { app.act_on(menu_choice(Item::Rename, app, "docs")); },
       [](const App& app) { return shows(app, "name"); }},
      {"row menu: delete", [](App& app) { app.act_on(menu_choice(Item::Delete, app, "docs")); },
       [](const App& app) { return shows(app, "delete"); }},
      {"row menu: properties", [](App& app) { app.act_on(menu_choice(Item::Properties, app, "docs")); },
       [](const App& app) { return shows(app, "properties"); }},
  };
}

TEST_F(ViewChoices, EachChoiceReachesItsPart) {
  for (const ChoiceCase& c : choice_cases([this] { return picker_calls(); }, &clipboard_)) {
    // The case that copies paths expects exactly one entry, so nothing may be left from an earlier
    // round.
    clipboard_.clear();
    // A new app for each case, since many of them close the archive, open a window or start a job,
    // which would spoil the next.
    App& app = ready_app();
    c.choose(app);
    EXPECT_TRUE(c.reached(app)) << c.what;
  }
}

// A window open, a job running: the screens' clicks are ignored. The size
// estimate in the background is neither.
TEST_F(ViewChoices, NoChoiceCountsWhileSomethingElseIsAsked) {
  struct Asking {
    std::string what;
    std::function<void(App&)> ask;
    bool ignored;
  };
  // None of these makes a case's sign true by itself: no case looks for the error window, and the
  // start case wants a job of the Compress kind, not just a running one.
  const std::vector<Asking> askings{
      {"a window", [](App& app) { app.show_error("x"); }, true},
      {"a job", [](App& app) { app.begin_job(job_kind::Test{}, Clock::now()); }, true},
      {"the size estimate", [](App& app) { app.begin_job(job_kind::Estimate{1}, Clock::now()); }, false},
  };
  for (const Asking& asking : askings) {
    for (const ChoiceCase& c : choice_cases([this] { return picker_calls(); }, &clipboard_)) {
      clipboard_.clear();
      App& app = ready_app();
      // Comes after the app is ready and before the choice, so the choice is the first thing to
      // meet the open window or the job.
      asking.ask(app);
      c.choose(app);
      // One comparison serves both ways: with a window or a job the sign must stay false, and with
      // the estimate it must turn true as if nothing were running.
      EXPECT_EQ(c.reached(app), !asking.ignored) << c.what << " with " << asking.what;
    }
  }
}

// Follows the three answers act_on gives about the row menu: opened by a right click, drawn when
// nothing new happened, and hidden when there is nothing it could act on.
TEST_F(ViewChoices, TheRowMenuOpensOnARightClickAndNotOverAnArchiveThatWentAway) {
  App& app = ready_app();
  EXPECT_EQ(app.act_on(BrowserChoice{}), App::RowMenuStep::Drawn) << "drawn, for a menu already open";
  BrowserChoice right_click;
  right_click.menu = row(app, "b.txt");
  EXPECT_EQ(app.act_on(right_click), App::RowMenuStep::Opened);
  app.show_error("x");
  EXPECT_EQ(app.act_on(BrowserChoice{}), App::RowMenuStep::Hidden) << "nothing to act on while a window is open";
  // The notice has to go first. Otherwise the last Hidden could come from the open window and
  // would say nothing about the closed archive.
  app.modals.close_all<ErrorNotice>();
  EXPECT_EQ(app.act_on(browser_choice(BrowserChoice::Action::Close)), App::RowMenuStep::Hidden);
}

}  // namespace
