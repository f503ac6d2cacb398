// Each launcher widget on a virtual X display, pressed and clicked through
// xdotool as a player would; what it draws is read back from the cells, and
// the signals it sends are recorded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/textui/label.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"
#include "support/run_program.h"
#include "support/xvfb.h"
#include "xdo_screen.h"

using fixture::XdoScreen;

namespace {

std::vector<std::string> signals_seen;

void Record(TxtWidget *, void *name)
{
    signals_seen.push_back(static_cast<const char *>(name));
}

// A window at the top left of the desktop, without actions, so that its
// widgets sit at known cells: the first widget at (2, 3) (frame at row 1,
// title row 2, the table's first rows at 3 and the widgets from row 4).
TxtWindow *PlainWindow()
{
    TxtWindow *win = TXT_NewWindow("Test");
    TXT_SetWindowPosition(win, TXT_HORIZ_LEFT, TXT_VERT_TOP, 0, 1);
    return win;
}

}  // namespace

TEST(NetgameWidgetsDisplay, ButtonPressedByEnterAndClick)
{
    MERID_RUN_TEST_UNDER_XVFB();
    XdoScreen screen;
    screen.Open();
    signals_seen.clear();
    TxtWindow *win = PlainWindow();
    TxtButton *first = TXT_NewButton("Connect");
    TxtButton *second = TXT_NewButton("Search");
    TXT_ConnectSignal(&first->widget, "pressed", Record, const_cast<char *>("first pressed"));
    TXT_ConnectSignal(&second->widget, "pressed", Record, const_cast<char *>("second pressed"));
    TXT_AddWidget(win, &TXT_NewHorizBox({&first->widget, &TXT_NewLabel(" ")->widget, &second->widget})->widget);
    XdoScreen::Settle();
    const int x = first->widget.x, y = first->widget.y, x2 = second->widget.x;
    EXPECT_EQ(XdoScreen::Row(y, x, x + 14), "Connect Search");
    EXPECT_EQ(XdoScreen::Attr(x, y), 0x7f) << "selected: grey";
    EXPECT_EQ(XdoScreen::Attr(x2, y), 0x1f) << "the window's blue";

    screen.Key("Return");
    EXPECT_EQ(signals_seen, std::vector<std::string>{"first pressed"});

    screen.Hover(x2 + 1, y);
    EXPECT_EQ(XdoScreen::Attr(x2, y), 0x3f) << "hovered: cyan";
    screen.Click(x2 + 1, y);
    EXPECT_EQ(signals_seen, (std::vector<std::string>{"first pressed", "second pressed"}));
    EXPECT_EQ(XdoScreen::Attr(x2, y), 0x7f) << "a click selects it";
    EXPECT_EQ(XdoScreen::Attr(x, y), 0x1f);
    screen.Key("space");
    EXPECT_EQ(signals_seen.size(), 2u) << "only Enter presses a button";
    screen.Close();
}

TEST(NetgameWidgetsDisplay, CheckBoxesToggleByKeysAndClicks)
{
    MERID_RUN_TEST_UNDER_XVFB();
    XdoScreen screen;
    screen.Open();
    signals_seen.clear();
    int32_t plain = 0, inverted = 0;
    TxtWindow *win = PlainWindow();
    TxtCheckBox *box = TXT_NewCheckBox("Deathmatch", &plain);
    TxtCheckBox *inv = TXT_NewInvertedCheckBox("Monsters", &inverted);
    TXT_ConnectSignal(&box->widget, "changed", Record, const_cast<char *>("plain changed"));
    TXT_ConnectSignal(&inv->widget, "changed", Record, const_cast<char *>("inverted changed"));
    TXT_AddWidgets(&win->table, {&box->widget, &inv->widget});
    XdoScreen::Settle();
    const int x = box->widget.x, y = box->widget.y;
    EXPECT_EQ(XdoScreen::Row(y, x, x + 15), "( ) Deathmatch ");
    EXPECT_EQ(XdoScreen::Row(y + 1, x, x + 13), "(\x07) Monsters ");
    EXPECT_EQ(XdoScreen::Attr(x, y), 0x1b) << "bright cyan bracket";
    EXPECT_EQ(XdoScreen::Attr(x + 1, y), 0x1f) << "white mark on the window's blue";
    EXPECT_EQ(XdoScreen::Attr(x + 4, y), 0x7f) << "selected label: grey";

    screen.Key("space");
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(XdoScreen::Char(x + 1, y), 0x07);
    screen.Key("Return");
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(XdoScreen::Char(x + 1, y), ' ');
    screen.Click(x + 6, y + 1);
    EXPECT_EQ(inverted, 1);
    EXPECT_EQ(XdoScreen::Char(x + 1, y + 1), ' ') << "an inverted box shows its mark while 0";
    screen.Click(x + 6, y + 1);
    EXPECT_EQ(inverted, 0);
    EXPECT_EQ(signals_seen, (std::vector<std::string>{"plain changed", "plain changed", "inverted changed",
                                                      "inverted changed"}));
    screen.Close();
}

TEST(NetgameWidgetsDisplay, TextBoxTakesWhatIsTypedAndHandsOnWhatItShows)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // A keyboard layout with é on a key of its own (and € with AltGr):
    // xdotool's typing of a character the layout lacks borrows a key for a
    // moment, which a client can read after it was given back.
    ASSERT_EQ(fixture::RunCommand({"setxkbmap", "fr"}), 0);
    XdoScreen screen;
    screen.Open();
    signals_seen.clear();
    char *name = strdup("Player");
    TxtWindow *win = PlainWindow();
    TxtInputBox *box = TXT_NewInputBox(&name, 10);
    TXT_ConnectSignal(&box->widget, "changed", Record, const_cast<char *>("changed"));
    TXT_AddWidget(win, &TXT_NewHorizBox({&box->widget, &TXT_NewLabel("|")->widget})->widget);
    XdoScreen::Settle();
    const int x = box->widget.x, y = box->widget.y;
    EXPECT_EQ(XdoScreen::Row(y, x, x + 12), "Player     |");
    EXPECT_EQ(XdoScreen::Attr(x, y), 0x7f);

    // Enter starts editing on the value; a text longer than the box is
    // typed in one go, with a two-byte character and one the code page
    // lacks among it.
    screen.Key("Return");
    EXPECT_EQ(box->editing, 1);
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "Player_");
    EXPECT_NE(XdoScreen::Attr(x + 6, y) & 0x80, 0) << "the cursor blinks";
    screen.Key("ctrl+a");
    screen.Type("\xc3\xa9\xe2\x82\xac" "abcdefghijkl");
    EXPECT_STREQ(box->buffer, "Player\xc3\xa9" "abc");
    // Ten characters fill the box; the cursor takes the last cell.
    EXPECT_EQ(XdoScreen::Row(y, x, x + 11), "Player\x82" "abc_");
    screen.Key("BackSpace");
    EXPECT_STREQ(box->buffer, "Player\xc3\xa9" "ab");
    EXPECT_EQ(XdoScreen::Row(y, x, x + 11), "Player\x82" "ab_ ");
    EXPECT_TRUE(signals_seen.empty());
    screen.Key("Return");
    EXPECT_STREQ(name, "Player\xc3\xa9" "ab");
    EXPECT_EQ(signals_seen, std::vector<std::string>{"changed"});
    EXPECT_EQ(txt_screen.input_mode, TXT_INPUT_NORMAL);

    // Escape leaves the value as it was.
    screen.Click(x + 2, y);
    EXPECT_EQ(box->editing, 1);
    screen.Type("zz");
    screen.Key("Escape");
    EXPECT_STREQ(name, "Player\xc3\xa9" "ab");
    EXPECT_EQ(XdoScreen::Row(y, x, x + 11), "Player\x82" "ab  ");
    EXPECT_EQ(signals_seen.size(), 1u);
    screen.Close();
    free(name);
}

TEST(NetgameWidgetsDisplay, IntegerBoxStartsEmpty)
{
    MERID_RUN_TEST_UNDER_XVFB();
    XdoScreen screen;
    screen.Open();
    signals_seen.clear();
    int32_t port = 2342;
    TxtWindow *win = PlainWindow();
    TxtInputBox *box = TXT_NewIntInputBox(&port, 5);
    TXT_ConnectSignal(&box->widget, "changed", Record, const_cast<char *>("changed"));
    TXT_AddWidget(win, &TXT_NewHorizBox({&box->widget, &TXT_NewLabel("|")->widget})->widget);
    XdoScreen::Settle();
    const int x = box->widget.x, y = box->widget.y;
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "2342  |");
    screen.Key("Return");
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "_     |");
    screen.Type("25");
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "25_   |");
    screen.Key("Return");
    EXPECT_EQ(port, 25);
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "25    |");
    screen.Key("Return");
    screen.Type("7");
    screen.Key("Escape");
    EXPECT_EQ(port, 25);
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "25    |");
    EXPECT_EQ(signals_seen, std::vector<std::string>{"changed"});
    screen.Close();
}

TEST(NetgameWidgetsDisplay, DropdownListChoosesThroughItsPopup)
{
    MERID_RUN_TEST_UNDER_XVFB();
    XdoScreen screen;
    screen.Open();
    signals_seen.clear();
    static const char *skills[] = {"Easy", "Medium", "Hard"};
    int32_t skill = 1;
    TxtWindow *win = PlainWindow();
    TXT_SetWindowPosition(win, TXT_HORIZ_LEFT, TXT_VERT_TOP, 10, 6);
    TxtDropdownList *list = TXT_NewDropdownList(&skill, skills, 3);
    TXT_ConnectSignal(&list->widget, "changed", Record, const_cast<char *>("changed"));
    TXT_AddWidget(win, &TXT_NewHorizBox({&list->widget, &TXT_NewLabel("|")->widget})->widget);
    XdoScreen::Settle();
    const int x = list->widget.x, y = list->widget.y;
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "Medium|");

    // Enter opens the pop-up with the chosen entry on the list's own row.
    screen.Key("Return");
    ASSERT_EQ(TXT_WindowCount(), 2);
    EXPECT_EQ(TXT_TopWindow()->window_x, x - 2);
    EXPECT_EQ(XdoScreen::Row(y - 1, x, x + 6), "Easy  ");
    EXPECT_EQ(XdoScreen::Row(y, x, x + 6), "Medium");
    EXPECT_EQ(XdoScreen::Row(y + 1, x, x + 6), "Hard  ");
    EXPECT_EQ(XdoScreen::Attr(x, y), 0x7f);
    screen.Key("Down");
    screen.Key("Return");
    EXPECT_EQ(skill, 2);
    EXPECT_EQ(TXT_WindowCount(), 1);
    EXPECT_EQ(XdoScreen::Row(y, x, x + 7), "Hard  |");

    // A click opens it too; a click on an entry chooses it.
    screen.Click(x, y);
    ASSERT_EQ(TXT_WindowCount(), 2);
    EXPECT_EQ(XdoScreen::Row(y - 2, x, x + 4), "Easy");
    screen.Click(x + 1, y - 2);
    EXPECT_EQ(skill, 0);
    EXPECT_EQ(TXT_WindowCount(), 1);

    // Escape and a click outside close it without a choice.
    screen.Key("Return");
    screen.Key("Escape");
    EXPECT_EQ(TXT_WindowCount(), 1);
    screen.Key("Return");
    screen.Click(70, 20);
    EXPECT_EQ(TXT_WindowCount(), 1);
    EXPECT_EQ(skill, 0);
    EXPECT_EQ(signals_seen, (std::vector<std::string>{"changed", "changed"}));
    screen.Close();
}

TEST(NetgameWidgetsDisplay, FileSelectorBrowsesAndPicks)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir dir;
    mkdir(dir.File("maps").c_str(), 0755);
    fixture::WriteTextFile(dir.File("maps/c.wad"), "PWAD");
    fixture::WriteTextFile(dir.File("a.wad"), "PWAD");
    fixture::WriteTextFile(dir.File("b.txt"), "text");
    ASSERT_EQ(mkfifo(dir.File("pipe.wad").c_str(), 0644), 0);

    XdoScreen screen;
    screen.Open();
    signals_seen.clear();
    static const char *extensions[] = {"wad", nullptr};
    char *path = strdup((dir.path() + "/a.wad").c_str());
    TxtWindow *win = PlainWindow();
    TxtFileSelector *selector = TXT_NewFileSelector(&path, 30, "Choose a data file", extensions);
    TXT_ConnectSignal(&selector->widget, "changed", Record, const_cast<char *>("changed"));
    TXT_AddWidget(win, &TXT_NewHorizBox({&selector->widget, &TXT_NewLabel("|")->widget})->widget);
    XdoScreen::Settle();
    const int x = selector->widget.x, y = selector->widget.y;
    EXPECT_EQ(XdoScreen::Char(x, y), 0xf0);
    EXPECT_EQ(XdoScreen::Attr(x, y), 0x1f) << "the mark in the window's colours";
    EXPECT_EQ(XdoScreen::Attr(x + 2, y), 0x7f) << "the selected box";
    EXPECT_EQ(XdoScreen::Row(y, x + 30 - 6, x + 31), "a.wad |");

    // A click on the mark opens the browser on the value's folder.
    screen.Click(x, y);
    ASSERT_EQ(TXT_WindowCount(), 2);
    TxtWindow *browser = TXT_TopWindow();
    EXPECT_STREQ(browser->title, "Choose a data file");
    TxtScrollPane *pane = reinterpret_cast<TxtScrollPane *>(browser->table.widgets[4]);
    ASSERT_EQ(pane->widget.widget_class, &txt_scrollpane_class);
    const int lx = pane->widget.x, ly = pane->widget.y;
    EXPECT_EQ(XdoScreen::Row(ly, lx, lx + 3), "../");
    EXPECT_EQ(XdoScreen::Row(ly + 1, lx, lx + 5), "maps/");
    EXPECT_EQ(XdoScreen::Row(ly + 2, lx, lx + 5), "a.wad");
    EXPECT_EQ(XdoScreen::Row(ly + 3, lx, lx + 22), "pipe.wad  (not a file)");
    EXPECT_EQ(XdoScreen::Row(ly + 4, lx, lx + 5), "     ") << "b.txt is not listed";

    // The FIFO is never opened: a message box says why.
    screen.Click(lx + 1, ly + 3);
    ASSERT_EQ(TXT_WindowCount(), 3);
    screen.Key("Escape");
    ASSERT_EQ(TXT_WindowCount(), 2);
    EXPECT_TRUE(signals_seen.empty());

    // Into the folder and pick its file with the keys.
    screen.Click(lx + 1, ly + 1);
    EXPECT_EQ(XdoScreen::Row(ly, lx, lx + 3), "../");
    EXPECT_EQ(XdoScreen::Row(ly + 1, lx, lx + 5), "c.wad");
    screen.Key("Down");
    screen.Key("Return");
    EXPECT_EQ(TXT_WindowCount(), 1);
    EXPECT_EQ(std::string(path), dir.path() + "/maps/c.wad");
    EXPECT_EQ(signals_seen, std::vector<std::string>{"changed"});
    EXPECT_EQ(XdoScreen::Row(y, x + 30 - 6, x + 31), "c.wad |");

    // A path typed into the box is the value too.
    screen.Key("Return");
    screen.Key("ctrl+a");
    screen.Key("BackSpace");
    screen.Type("x.wad");
    screen.Key("Return");
    EXPECT_EQ(std::string(path), dir.path() + "/maps/c.wa" + "x.wad");
    EXPECT_EQ(signals_seen.size(), 2u);
    screen.Close();
    free(path);
}

TEST(NetgameWidgetsDisplay, ScrollPaneScrollsTwoHundredRows)
{
    MERID_RUN_TEST_UNDER_XVFB();
    XdoScreen screen;
    screen.Open();
    TxtWindow *win = PlainWindow();
    TxtTable *rows = TXT_NewTable(1);
    for (int i = 0; i < 200; ++i)
    {
        char text[16];
        snprintf(text, sizeof(text), "Row %03d", i);
        TXT_AddWidget(rows, &TXT_NewButton(text)->widget);
    }
    TxtScrollPane *pane = TXT_NewScrollPane(20, 10, &rows->widget);
    TXT_AddWidget(win, &pane->widget);
    XdoScreen::Settle();
    const int x = pane->widget.x, y = pane->widget.y, bar = x + 20;
    auto top_row = [&] { return XdoScreen::Row(y, x, x + 7); };
    EXPECT_EQ(top_row(), "Row 000");
    EXPECT_EQ(XdoScreen::Char(bar, y), 0x18);
    EXPECT_EQ(XdoScreen::Char(bar, y + 1), 0xdb);
    EXPECT_EQ(XdoScreen::Char(bar, y + 9), 0x19);

    // Keys: Down past the last visible row scrolls by one; Page Down moves
    // the selection nine rows and brings it into view.
    for (int i = 0; i < 10; ++i)
    {
        screen.Key("Down");
    }
    EXPECT_EQ(pane->y, 1);
    EXPECT_EQ(top_row(), "Row 001");
    EXPECT_EQ(XdoScreen::Attr(x, y + 9), 0x7f) << "Row 010 selected on the last row";
    screen.Key("Next");
    EXPECT_EQ(rows->selected_y, 20);
    EXPECT_EQ(pane->y, 10);
    EXPECT_EQ(XdoScreen::Row(y + 9, x, x + 7), "Row 019");

    // The wheel: three rows a notch.
    screen.Click(x + 2, y + 2, 5);
    EXPECT_EQ(pane->y, 13);
    EXPECT_EQ(top_row(), "Row 013");
    screen.Click(x + 2, y + 2, 4);
    screen.Click(x + 2, y + 2, 4);
    EXPECT_EQ(pane->y, 7);

    // The bar: the arrows step by one, the track jumps to
    // ((d - 1) x 190 + 6) / 7; the last track cell reaches the end.
    screen.Click(bar, y + 9);
    EXPECT_EQ(pane->y, 8);
    screen.Click(bar, y);
    EXPECT_EQ(pane->y, 7);
    screen.Click(bar, y + 4);
    EXPECT_EQ(pane->y, 82);
    EXPECT_EQ(top_row(), "Row 082");
    EXPECT_EQ(XdoScreen::Char(bar, y + 1 + 82 * 7 / 190), 0xdb);
    screen.Click(bar, y + 8);
    EXPECT_EQ(pane->y, 190);
    EXPECT_EQ(XdoScreen::Row(y + 9, x, x + 7), "Row 199");
    EXPECT_EQ(XdoScreen::Char(bar, y + 8), 0xdb);
    screen.Close();
}

namespace {

struct Watchdog
{
    int calls;
    bool fired;
};

// Ends a main loop that the expected key never reached (after about 20 s).
void WatchdogTick(void *user_data)
{
    auto *w = static_cast<Watchdog *>(user_data);
    if (++w->calls >= 400)
    {
        w->fired = true;
        TXT_SetPeriodicCallback(nullptr, nullptr, 0);
        while (TXT_TopWindow() != nullptr)
        {
            TXT_CloseWindow(TXT_TopWindow());
        }
    }
}

}  // namespace

TEST(NetgameWidgetsDisplay, MessageBoxClosesOnEscapeAndTheMainLoopEnds)
{
    MERID_RUN_TEST_UNDER_XVFB();
    XdoScreen screen;
    screen.Open();
    signals_seen.clear();
    TxtWindow *box = TXT_MessageBox("Launcher", "No server found on %s.", "the local network");
    TXT_ConnectSignal(&box->table.widget, "closed", Record, const_cast<char *>("closed"));
    XdoScreen::Settle();
    TxtWidget *label = box->table.widgets[3];
    EXPECT_EQ(XdoScreen::Row(label->y, label->x, label->x + 37), "No server found on the local network.");
    TxtWidget *close = &box->actions[1]->widget;
    EXPECT_EQ(XdoScreen::Row(close->y, close->x, close->x + 11), " ESC=Close ");

    Watchdog watchdog{0, false};
    TXT_SetPeriodicCallback(WatchdogTick, &watchdog, 50);
    // The key comes while the loop waits.
    pid_t xdo = fixture::Xdo({"sleep", "0.5", "key", "--clearmodifiers", "Escape"}, false);
    TXT_GUIMainLoop();
    fixture::WaitXdo(xdo);
    TXT_SetPeriodicCallback(nullptr, nullptr, 0);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_GT(watchdog.calls, 0) << "the periodic callback ran while the loop waited";
    EXPECT_EQ(TXT_WindowCount(), 0);
    EXPECT_EQ(signals_seen, std::vector<std::string>{"closed"});
    screen.Close();
}
