// The launcher's own text-screen widgets: buttons, check boxes, text and
// integer input boxes, drop-down lists with their pop-up, and file
// selectors with a folder browser of their own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/textui/widgets.h"
#include "display/textui/windows.h"

struct TxtButton
{
    TxtWidget widget;
    char *label;  // owned
};

struct TxtCheckBox
{
    TxtWidget widget;
    char *label;  // owned; where the button keeps its label
    int32_t *variable;
    int32_t inverted;
};

struct TxtInputBox
{
    TxtWidget widget;
    char *buffer;        // owned
    size_t buffer_size;  // 4 x size + 1 bytes: size characters of UTF-8 and the terminator
    int32_t size;        // the most characters that can be typed
    int32_t editing;
    void *value;  // char ** (text class) or int32_t * (integer class)
    // Integer class: the values a commit takes; anything else typed (a
    // value outside, a text that is no whole number) is refused with a
    // message box that shows the range, and the bound value stays.
    int32_t min_value, max_value;
};

struct TxtDropdownList
{
    TxtWidget widget;
    int32_t *variable;
    const char **values;  // not owned
    int32_t num_values;
};

struct TxtFileSelector
{
    TxtWidget widget;
    TxtInputBox *inputbox;  // owned
    int32_t size;
    const char *prompt;
    const char **extensions;  // null-terminated, or null for any file
};

extern const TxtWidgetClass txt_button_class;
extern const TxtWidgetClass txt_checkbox_class;
extern const TxtWidgetClass txt_inputbox_class;
extern const TxtWidgetClass txt_int_inputbox_class;
extern const TxtWidgetClass txt_dropdown_list_class;
extern const TxtWidgetClass txt_fileselect_class;

TxtButton *TXT_NewButton(const char *label);
void TXT_SetButtonLabel(TxtButton *button, const char *label);
TxtCheckBox *TXT_NewCheckBox(const char *label, int32_t *variable);
TxtCheckBox *TXT_NewInvertedCheckBox(const char *label, int32_t *variable);
TxtInputBox *TXT_NewInputBox(char **variable, int size);
TxtInputBox *TXT_NewIntInputBox(int32_t *variable, int size);  // any 32-bit value
TxtInputBox *TXT_NewIntInputBoxRange(int32_t *variable, int size, int32_t min_value, int32_t max_value);
TxtDropdownList *TXT_NewDropdownList(int32_t *variable, const char **values, int num_values);
TxtFileSelector *TXT_NewFileSelector(char **variable, int size, const char *prompt, const char **extensions);

void TXT_InputBoxFromValue(TxtInputBox *box);
void TXT_FinishEditing(TxtInputBox *box);
TxtWindow *TXT_OpenDropdownPopup(TxtDropdownList *list);
void TXT_RelayChanged(TxtWidget *widget, void *user_data);

// The file selector's browser: a window listing the folder's entries, to
// walk into folders and pick a file, with a box to type a path. Folders
// that cannot be read, FIFOs and devices are listed but never opened.
TxtWindow *TXT_OpenFileBrowser(TxtFileSelector *selector);
