#pragma once
// The settings strings on the database server (table sysinit, one row per
// program), the settings snapshot with its description of changes, and the
// one table of what the settings windows edit: each item's place in the
// settings, its control and what is stored.
#include <QString>
#include <QStringList>
#include <QVector>

namespace zq::rt {

// The settings columns of table sysinit: "sysmark" (set 1), "sysmark2" …
// "sysmark9", "sysmark0", "sysmarka" … "sysmarkj"; the set id of a column,
// or a null QChar for any other name ("sysmark1" is no settings column).
QChar settingsColumnSet(const QString& column);

// Stores the settings string of `column`, blank-filled or cut to 500
// characters, in the row of `program` on the connection _xconnectionid
// (creating the table when the server has none). 1 stored; -1 the row could
// not be read; -2 the update failed; -3 the insertion failed; -4 `column` is
// not a settings column (nothing is sent).
int savesqlmark(const QString& program, const QString& column);

// Loads the settings strings, as stored, from the row of `program`; a column
// that holds nothing (never stored) leaves its string as it is. 1 loaded; -1
// the row could not be read; -2 there is no row (nothing changes).
int getsqlmark(const QString& program);

// "INIT": copies settings strings 1 to 9 and 0 into the snapshot _ysysmark …
// _ysysmark0 and returns "INIT". "COMP": describes, position by position,
// what changed in those strings since the snapshot (sets a to j are not
// compared) and, when setting 1/107 is "!", shows the description ("參數無異動"
// when nothing changed) and returns that. Any other type does nothing and
// returns "INIT".
QString chksysMark(const QString& type);

// ---- The items of the settings windows ----

enum class SettingControl {
    Options,  // option n stored as the digit n - 1; a blank or other character shows option 1
    Spinner,  // one digit 0 to 4; a blank shows 0
    Text,     // stored trimmed and blank-filled to its width
    Letter,   // one character: the first of the trimmed text, a blank when empty
    Colour,   // a colour number, from the colour dialog
    Counter,  // the current number in a counter field, written to its table when the box is left
};

enum SettingRule : unsigned {
    NoRule = 0,
    AsTyped = 1,        // Text: stored as typed, not trimmed, blank-filled to its width
    EndsWithFolder = 2,  // Text: a folder separator is added when it has none at its end
    ZeroZeroIs20 = 4,   // Text: "00" is stored as "20"
    PictureFolder = 8,  // Text: shows "jpg\" when blank or all "0"
};

struct SettingItem {
    const char* window;        // the window that edits it: setmark, advmark, settitle
    int page;                  // its page (from 1); 0 for a window without pages
    const char16_t* caption;
    SettingControl control;
    QChar set;                 // the settings string; null for a runtime value or a counter
    int pos = 0, width = 1;    // positions in the settings string; a text's width
    const char* variable = nullptr;  // the runtime value (no settings string)
    const char16_t* options = nullptr;  // Options: captions separated by "|"
    unsigned rules = NoRule;
    const char16_t* hint = nullptr;  // text after the control
    bool beside = false;       // on the row of the item before (a numbering row)
    bool twin = false;         // a shared item's second place: shows and edits the first's setting
    const char* frame = nullptr;  // the frame it stands in: "pictures"
    const char* db = nullptr;  // Counter: database, table and field
    const char* table = nullptr;
    const char* field = nullptr;

    // The working column and control name: "s1_31", "s0_1", "xtemppath", "inseqno".
    QString name() const;
    QStringList optionCaptions() const;
};

// Every item, window by window, page by page, in the order shown.
const QVector<SettingItem>& settingItems();
// The items of one window.
QVector<SettingItem> settingItems(const QString& window);

// A new program folder's settings: each text and start letter that the
// settings windows edit in a settings string holds its default, a blank
// (where the loading rule put its zeros), and each named setting its
// starting text (runtime/settingnames.h): blank for every text.
void defaultNewSettings();

}  // namespace zq::rt
