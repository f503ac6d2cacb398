// The file selector's browser, drawn on the text screen in place of the
// system's open-file dialog: the entries of one folder to walk through and
// pick from, and a box to type a path. Only folders are ever opened (to list
// them); entries are classified with stat, so a FIFO or a device is shown
// but never opened.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/textui/label.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"
#include "core/string_helpers.h"

namespace {

// The kind decides an entry's place in the list, its label, whether the extension filter applies
// to it, and what Open does with it.
enum EntryKind
{
    ENTRY_FOLDER,
    // A folder that lacks read or search permission for this process; it is listed with a note
    // instead of being hidden.
    ENTRY_UNREADABLE_FOLDER,
    ENTRY_FILE,
    ENTRY_OTHER,  // FIFO, device, socket, broken link
};

struct BrowserEntry
{
    std::string name;
    EntryKind kind;
};

struct FileBrowser;

// The user data of one entry button: the button gets a pointer to this record, and the record
// leads back to the browser and to the entry by its position.
struct EntryChoice
{
    FileBrowser *browser;
    size_t index;
};

// The state of one open browser window. TXT_OpenFileBrowser allocates it, and FreeBrowser deletes
// it when the window's "closed" signal comes.
struct FileBrowser
{
    TxtFileSelector *selector;
    TxtWindow *window;
    std::string folder;  // absolute, without a trailing "/" except for the root
    // Owned heap string. The input box works on it through the address of this field, so the
    // record must stay in place while the window is open.
    char *typed;         // the path box's text
    TxtLabel *folder_label;
    TxtScrollPane *pane;
    std::vector<BrowserEntry> entries;
    // Runs parallel to entries. Buttons hold pointers to these elements, so the vector may not
    // grow while those buttons can still be pressed.
    std::vector<EntryChoice> choices;
};

}  // namespace

// An absolute name wins over the folder. The root is treated apart to avoid a double slash: "/"
// and "games" give "/games", while "/home" and "games" give "/home/games".
static std::string JoinPath(const std::string &folder, const std::string &name)
{
    if (!name.empty() && name[0] == '/')
    {
        return name;
    }
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Resolves "..", "." and symbolic links, so that going up from "/home/games" shows "/home" and not
// "/home/games/..". A path that cannot be resolved comes back unchanged.
static std::string CanonicalFolder(const std::string &path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr)
    {
        return resolved;
    }
    return path;
}

// A null or empty extension list accepts every name. Otherwise the part after the last dot is
// compared without regard to case, so "MAP.WAD" matches both "wad" and ".wad"; a name with no dot
// is refused.
static bool HasWantedExtension(const FileBrowser *browser, const std::string &name)
{
    const char **extensions = browser->selector->extensions;
    if (extensions == nullptr || extensions[0] == nullptr)
    {
        return true;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
    {
        return false;
    }
    for (const char **e = extensions; *e != nullptr; ++e)
    {
        const char *ext = (*e)[0] == '.' ? *e + 1 : *e;
        if (strcasecmp(name.c_str() + dot + 1, ext) == 0)
        {
            return true;
        }
    }
    return false;
}

// Since stat follows symbolic links, a link to a folder counts as a folder, and a link to nothing
// fails and falls under ENTRY_OTHER, as does a path that does not exist.
static EntryKind ClassifyPath(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        return ENTRY_OTHER;
    }
    if (S_ISDIR(st.st_mode))
    {
        // Both rights are needed: reading lists the names, and searching lets stat reach the
        // entries inside.
        return access(path.c_str(), R_OK | X_OK) == 0 ? ENTRY_FOLDER : ENTRY_UNREADABLE_FOLDER;
    }
    return S_ISREG(st.st_mode) ? ENTRY_FILE : ENTRY_OTHER;
}

// False when the folder cannot be listed; the entries are then unchanged.
static bool ReadFolder(FileBrowser *browser, const std::string &folder)
{
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
    {
        return false;
    }
    // Collected apart from browser->entries, which is replaced only at the end, once the list is
    // complete and sorted.
    std::vector<BrowserEntry> entries;
    if (folder != "/")
    {
        // The root has no parent to walk to, so it alone goes without this entry.
        entries.push_back({"..", ENTRY_FOLDER});
    }
    while (dirent *d = readdir(dir))
    {
        if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0)
        {
            continue;
        }
        EntryKind kind = ClassifyPath(JoinPath(folder, d->d_name));
        // Folders pass whatever their name, or there would be no way to walk through them to the
        // wanted files.
        if ((kind == ENTRY_FILE || kind == ENTRY_OTHER) && !HasWantedExtension(browser, d->d_name))
        {
            continue;
        }
        entries.push_back({d->d_name, kind});
    }
    closedir(dir);
    auto folder_first = [](const BrowserEntry &e) {
        return e.kind == ENTRY_FOLDER || e.kind == ENTRY_UNREADABLE_FOLDER ? 0 : 1;
    };
    // The sort starts after ".." so that it stays on top. Folders come before the rest, and names
    // compare byte by byte, which puts "Zoo" before "abc".
    std::sort(entries.begin() + (folder != "/" ? 1 : 0), entries.end(),
              [&](const BrowserEntry &a, const BrowserEntry &b) {
                  if (folder_first(a) != folder_first(b))
                  {
                      return folder_first(a) < folder_first(b);
                  }
                  return a.name < b.name;
              });
    browser->entries = std::move(entries);
    browser->folder = folder;
    return true;
}

// The label is for display only; paths are built from the entry's bare name, so the added marks
// never reach the file system.
static std::string EntryLabel(const BrowserEntry &entry)
{
    switch (entry.kind)
    {
    case ENTRY_FOLDER:
        return entry.name + "/";
    case ENTRY_UNREADABLE_FOLDER:
        return entry.name + "/  (cannot be read)";
    case ENTRY_FILE:
        return entry.name;
    case ENTRY_OTHER:
        break;
    }
    return entry.name + "  (not a file)";
}

static void EntryPressed(TxtWidget *widget, void *user_data);

// Builds a button for each entry and puts the new table in the pane in place of the old one. When
// an entry's button led here, that button is destroyed along the way.
static void FillList(FileBrowser *browser)
{
    TxtTable *list = TXT_NewTable(1);
    // Given its full size before any address is taken; growing it inside the loop could move the
    // elements and leave earlier buttons with dangling pointers.
    browser->choices.assign(browser->entries.size(), EntryChoice{browser, 0});
    for (size_t i = 0; i < browser->entries.size(); ++i)
    {
        browser->choices[i].index = i;
        TxtButton *button = TXT_NewButton(EntryLabel(browser->entries[i]).c_str());
        TXT_ConnectSignal(&button->widget, "pressed", EntryPressed, &browser->choices[i]);
        TXT_AddWidget(list, &button->widget);
    }
    TXT_DestroyWidget(browser->pane->child);
    browser->pane->child = &list->widget;
    // The child is swapped directly, not through TXT_NewScrollPane, so the parent link has to be
    // set here.
    list->widget.parent = &browser->pane->widget;
    list->widget.focused = 0;
    // The pane hands its focus on to its child only when its own focus changes, so a table put
    // into a focused pane must be told.
    if (browser->pane->widget.focused)
    {
        TXT_SetWidgetFocus(&list->widget, 1);
    }
    // The offsets belonged to the previous folder's list; the new one is shown from its top left
    // corner.
    browser->pane->x = browser->pane->y = 0;
    TXT_SetLabel(browser->folder_label, ("Folder: " + browser->folder).c_str());
}

// Stores the path as the selector's new value, which the input box's variable owns, and ends the
// browsing.
static void Pick(FileBrowser *browser, const std::string &path)
{
    TxtFileSelector *selector = browser->selector;
    char **value = static_cast<char **>(selector->inputbox->value);
    free(*value);
    *value = M_StringDuplicate(path.c_str());
    TxtWindow *window = browser->window;
    // Closing the window is what triggers FreeBrowser, so the browser must not be touched from
    // here on. That is why the selector was copied to a local before.
    TXT_CloseWindow(window);
    // Raised after the value is stored, so that handlers of the signal read the new path.
    TXT_RaiseSignal(&selector->widget, "changed");
}

// Walks into a folder, picks a file, or says why neither can be done.
static void Open(FileBrowser *browser, const std::string &path)
{
    // Classified anew, since the path may have been typed, or changed on disk since the folder was
    // listed.
    switch (ClassifyPath(path))
    {
    case ENTRY_FOLDER:
    {
        std::string folder = CanonicalFolder(path);
        // The folder may still fail to open after the permission check; the list shown before then
        // stays as it was.
        if (ReadFolder(browser, folder))
        {
            FillList(browser);
        }
        else
        {
            TXT_MessageBox("Open folder", "The folder %s cannot be read.", folder.c_str());
        }
        break;
    }
    case ENTRY_UNREADABLE_FOLDER:
        TXT_MessageBox("Open folder", "The folder %s cannot be read.", path.c_str());
        break;
    case ENTRY_FILE:
        Pick(browser, path);
        break;
    case ENTRY_OTHER:
    {
        struct stat st;
        // ENTRY_OTHER covers both a failed stat and a path that is no regular file, so stat is
        // asked again to choose the message.
        if (stat(path.c_str(), &st) != 0)
        {
            TXT_MessageBox("Open file", "%s does not exist.", path.c_str());
        }
        else
        {
            TXT_MessageBox("Open file", "%s is not a file.", path.c_str());
        }
        break;
    }
    }
}

static void EntryPressed(TxtWidget *, void *user_data)
{
    const EntryChoice choice = *static_cast<EntryChoice *>(user_data);
    FileBrowser *browser = choice.browser;
    // The list (and this button) may be rebuilt: copy what is needed first.
    const std::string path = JoinPath(browser->folder, browser->entries[choice.index].name);
    Open(browser, path);
}

// A relative path counts from the folder shown, not from the working directory: with "/games"
// open, "wads" leads to "/games/wads". An empty box does nothing.
static void PathTyped(TxtWidget *, void *user_data)
{
    auto *browser = static_cast<FileBrowser *>(user_data);
    // A copy, because picking a file closes the window and FreeBrowser then frees the typed text.
    const std::string typed = browser->typed != nullptr ? browser->typed : "";
    if (!typed.empty())
    {
        Open(browser, JoinPath(browser->folder, typed));
    }
}

static void FreeBrowser(TxtWidget *, void *user_data)
{
    auto *browser = static_cast<FileBrowser *>(user_data);
    free(browser->typed);
    delete browser;
}

// Begins where the current value lies if that folder can be listed, and otherwise in the working
// directory, which is turned into an absolute path.
static std::string StartFolder(const TxtFileSelector *selector)
{
    const char *value = *static_cast<char **>(selector->inputbox->value);
    if (value != nullptr && value[0] != '\0')
    {
        char *part = M_FolderPart(value);
        std::string folder = part;
        free(part);
        if (ClassifyPath(folder) == ENTRY_FOLDER)
        {
            return CanonicalFolder(folder);
        }
    }
    return CanonicalFolder(".");
}

TxtWindow *TXT_OpenFileBrowser(TxtFileSelector *selector)
{
    const char *title = selector->prompt != nullptr && selector->prompt[0] != '\0' ? selector->prompt : "Select a file";
    TxtWindow *window = TXT_NewWindow(title);
    if (window == nullptr)
    {
        return nullptr;
    }
    auto *browser = new FileBrowser{};
    browser->selector = selector;
    browser->window = window;
    browser->typed = M_StringDuplicate("");
    browser->folder_label = TXT_NewLabel("");
    // The empty table is a placeholder: FillList destroys the pane's current child before it sets
    // the new one.
    browser->pane = TXT_NewScrollPane(60, 12, &TXT_NewTable(1)->widget);
    TXT_AddWidget(window, &browser->folder_label->widget);
    TXT_AddWidget(window, &browser->pane->widget);
    TxtInputBox *path_box = TXT_NewInputBox(&browser->typed, 52);
    TXT_ConnectSignal(&path_box->widget, "changed", PathTyped, browser);
    TXT_AddWidget(window, &TXT_NewHorizBox({&TXT_NewLabel("Path: ")->widget, &path_box->widget})->widget);
    // From here the window's closing frees the browser, so the caller has nothing to release.
    TXT_ConnectSignal(&window->table.widget, "closed", FreeBrowser, browser);

    std::string folder = StartFolder(selector);
    if (!ReadFolder(browser, folder))
    {
        // The window opens even if the folder cannot be listed: its name is shown over an empty
        // list, and a path can still be typed.
        browser->folder = folder;
        browser->entries.clear();
    }
    FillList(browser);
    return window;
}
