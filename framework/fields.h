#pragma once
// Input fields: the labelled field `getkey`, the memo field `textget` and the
// plain text box `stextbox`, with what every framework input control shares:
// the entry rule by the window's mode, binding to a cursor column of the
// window's data session, widths and number pictures from the column's type,
// and the double-click lookups of phrases, dates, pictures and spreadsheets.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QValidator>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/db/cursor.h"

class QAbstractButton;

namespace zq::fw {

class StdForms;
struct WindowAnswer;

// ---- Mode and texts ----

// The mode a control follows: the pcondflag of its window; outside any
// window the "pcondflag" property of its top-level widget, and 3 (input)
// when that has none.
int controlMode(const QWidget* control);
// Modes 1 (new) and 3 (edit) take input.
bool inputMode(int mode);
// Setting 0/97 "!": the framework's English texts.
bool englishTexts();
// The data session of a control's window, else the program's main session
// while the databases are open, else nullptr.
db::DataSession* sessionOf(const QWidget* control);

// ---- Binding ----

// A control that shows a column of a cursor of its window's session: the
// current row's value on refresh, its edits written back through
// Cursor::setValue.
class BoundControl {
public:
    BoundControl();
    virtual ~BoundControl();
    BoundControl(const BoundControl&) = delete;
    BoundControl& operator=(const BoundControl&) = delete;
    // Binds to `column` of the cursor `alias`; an empty alias unbinds.
    void bind(const QString& alias, const QString& column);
    const QString& boundAlias() const { return m_alias; }
    const QString& boundColumn() const { return m_column; }
    bool isBound() const { return !m_alias.isEmpty() && !m_column.isEmpty(); }
    // Shows the bound column of the cursor's current row again.
    virtual void refresh() = 0;

protected:
    virtual const QWidget* boundWidget() const = 0;
    // The bound cursor and its column's type, or nullptr when not reachable.
    db::Cursor* boundCursor() const;
    const db::FieldDef* boundField() const;
    // The current row's value; the field's empty value without a row.
    QVariant boundValue() const;
    // Writes the value into the current row; false without a row or when the
    // column cannot hold it.
    bool writeBack(const QVariant& value) const;
    virtual void bindingChanged() {}
    // Follows the window `self` stands on now: windowModeChanged runs at
    // each change of its mode.
    void followWindow(QWidget* self);
    virtual void windowModeChanged() {}

private:
    QString m_alias, m_column;
    QPointer<StdForms> m_window;
    QMetaObject::Connection m_modeLink;
};

// Shows again every bound control on `root` and below (after a move or a
// tool-bar action changed the cursors).
void refreshControls(QWidget* root);

// ---- Validators ----

// Text whose Big5 width stays within `bytes`.
class Big5WidthValidator : public QValidator {
public:
    explicit Big5WidthValidator(int bytes, QObject* parent = nullptr) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString& input, int& pos) const override;
    int bytes() const { return m_bytes; }

private:
    int m_bytes;
};

// A number picture of nines with an optional point ("9999999999.99"): as
// many digits before the point as nines before it (a leading minus takes one
// of them), as many after it as nines after it. Commas in the picture are
// left out. A picture ending in its point takes a typed point and no digit
// after it.
class PictureValidator : public QValidator {
public:
    explicit PictureValidator(const QString& picture, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    int integerPlaces() const { return m_int; }
    int decimalPlaces() const { return m_dec; }

private:
    int m_int = 0, m_dec = 0;
    bool m_point = false;
};

// ---- The text box all single-line fields are made of ----

class FieldEdit : public QLineEdit, public BoundControl {
    Q_OBJECT

public:
    explicit FieldEdit(QWidget* parent = nullptr);

    // The value: bound, in the column's type; unbound, the text read by the
    // type of setFieldDef (text by default; a date once given a date).
    QVariant value() const;
    // The value the text reads as; *ok false when it reads as none (a date
    // typed half way).
    QVariant value(bool* ok) const;
    // Shows the value and writes it back when bound.
    void setValue(const QVariant& value);
    // The type of an unbound field (its width limits typing); a bound field
    // takes its column's.
    void setFieldDef(const db::FieldDef& def);
    // A number picture for a number field; empty: the column's own.
    void setPicture(const QString& picture);
    const QString& picture() const { return m_picture; }
    // The type in force: the bound column's, else the one set.
    db::FieldDef fieldDef() const;

    // True while the window's mode lets the field be entered.
    bool canEnter() const;
    // The check of the value as the field is left (Valid): true lets the
    // focus go on; a refusal has shown its message. A date field refuses a
    // text that is neither blank nor a date.
    bool valid();
    void refresh() override;
    // As wide as its data: the column's width (at most 60 characters), a
    // date's ten, a number's picture.
    QSize sizeHint() const override;

    bool pimemode7 = false;  // Chinese input while it has the focus (setting 0/129 "!")

signals:
    // The value changed by the user: typed, picked or appended.
    void valueEdited();
    // The user left the field (Tab, Enter, a click elsewhere, a shortcut),
    // its check passed, in a mode it takes input in: the moment of the
    // field's leave rule. A focus the program moves leaves nothing.
    void left();

protected:
    // The entry rule; the record key field of a lookup narrows it.
    virtual bool entryAllowed(int mode) const;
    virtual void doubleClicked() {}
    virtual bool hasEditMenu() const { return true; }
    // Typed text after the field's own treatment (capitals), before write-back.
    virtual QString treatTyped(const QString& text) { return text; }
    // The field's own check behind valid(): shows its message and answers
    // false to refuse the value.
    virtual bool check();
    // Asked before Tab, Backtab or Enter moves the focus on; false keeps it.
    // The check runs here; leaving by a click runs it as the focus goes, and
    // a refusal brings the focus back.
    bool leaveAllowed();

    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;

    const QWidget* boundWidget() const override { return this; }
    void bindingChanged() override;
    void windowModeChanged() override;
    // Shows a value without writing it back.
    void display(const QVariant& value);
    // Writes the shown text back into the bound column.
    void commitText();
    // A date field takes the input mask of the date format in force.
    void followDateFormat();
    void applyMode();

private:
    void onTextEdited(const QString& text);
    void applyType();
    QString textOf(const QVariant& value) const;
    QVariant parseText(const QString& text, bool* ok) const;

    std::optional<db::FieldDef> m_unboundDef;
    QString m_picture;
    QString m_appliedType;  // the type, width and picture the checks were made for
    bool m_displaying = false;
    bool m_checked = false;   // the last Tab or Enter already ran the check
    bool m_checking = false;  // a check is running (its message takes the focus)
};

// Runs the check of the input field that has the focus, as leaving it
// would: false when it refuses (its message shown). Keys that act on the
// window without moving the focus (F3 save) call it first.
bool checkFocusedField();

// Runs the check of `field` for the button clicked: false when it refuses.
// A field the same click refused as it took the focus away is not checked
// again: its message was shown once, and the focus goes back to it.
bool checkClicked(FieldEdit* field);

// Marks a dialog's cancel or quit button: the click on it leaves without
// checking the field it takes the focus from.
void setLeavesUnchecked(QAbstractButton* button);

// ---- Double-click options shared by the input fields ----

struct InputOptions {
    bool penablephrase = false;    // double-click appends a phrase
    bool penablecalendar = false;  // double-click opens the calendar
    bool penablephoto = false;     // double-click opens the picture window (getkey)
    bool penableexcel = false;     // double-click opens a spreadsheet file (getkey)
    QString pshowform = QStringLiteral("seekphra");     // phrase pick window (setting 1/106 "0")
    QString plookform = QStringLiteral("lookphrase");   // phrase list window (other settings)
    QString pcalenform = QStringLiteral("zqcalendar");  // calendar window
    QString pphotoform = QStringLiteral("showphoto");   // picture window
    int pphotostype = 1;  // picture kind handed to the picture window
    int pshowrow = 5;     // top of the windows, in character rows
    int pshowcol = 20;    // left of the windows, in character columns
    bool psqlquery = false;  // phrases from the server table even when setting 1/106 is not "2"
    QString pphrasetable;    // the server's phrase table; empty: pub_phrase
};

// ---- stextbox: the plain text box ----

class Stextbox : public FieldEdit, public InputOptions {
    Q_OBJECT

public:
    explicit Stextbox(QWidget* parent = nullptr);

    QString pselectcap = QStringLiteral("共用片語");  // the box's phrase group
    // Start value of a range chooser: 0 none, 1 least, 2 greatest of
    // `pdispkey` in `pdispselect`; with 1 or 2 the window names both.
    int pdispvalue = 0;
    QString pdispkey;
    QString pdispselect;

protected:
    void doubleClicked() override;
};

// ---- getkey: the labelled input field ----

class Getkey;

// The text box `text1` of a getkey.
class GetkeyText : public FieldEdit {
    Q_OBJECT

public:
    explicit GetkeyText(Getkey* owner);

protected:
    void doubleClicked() override;

private:
    Getkey* m_owner;
};

// Lays out a labelled input: the label "欄位說明" (label1) before `input`,
// which takes the owner's focus. Returns the label.
QLabel* labelInput(QWidget* owner, QWidget* input);

class Getkey : public QWidget, public InputOptions {
    Q_OBJECT

public:
    explicit Getkey(QWidget* parent = nullptr);

    QLabel* label1() const { return m_label; }
    GetkeyText* text1() const { return m_text; }
    void setCaption(const QString& caption);
    QString caption() const;
    // The phrase group: the label's caption trimmed.
    QString phraseGroup() const;

    void bind(const QString& alias, const QString& column) { m_text->bind(alias, column); }
    QVariant value() const { return m_text->value(); }
    void setValue(const QVariant& v) { m_text->setValue(v); }

    // Narrows the server's phrases to one reference: "alias.column" of the
    // window's session, a quoted text, or a plain text; "NOT_USE" or empty:
    // no narrowing.
    QString prefdata = QStringLiteral("NOT_USE");
    // The reference prefdata yields now, trimmed (empty when none).
    QString referenceValue() const;

private:
    QLabel* m_label;
    GetkeyText* m_text;
};

// ---- textget: the memo field ----

class Textget : public QPlainTextEdit, public BoundControl {
    Q_OBJECT

public:
    explicit Textget(QWidget* parent = nullptr);

    QString value() const { return toPlainText(); }
    // Shows the text and writes it back when bound.
    void setValue(const QString& text);
    bool canEnter() const;
    void refresh() override;

    bool penablephrase = false;
    QString pshowform = QStringLiteral("seekphra");
    QString plookform = QStringLiteral("lookphrase");
    int pshowrow = 5;
    int pshowcol = 20;
    QString pphrasefilter = QStringLiteral("備註片語");  // the box's phrase group
    bool psqlquery = false;
    QString pphrasetable;
    bool pimemode7 = false;

signals:
    void valueEdited();

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void showEvent(QShowEvent* e) override;
    const QWidget* boundWidget() const override { return this; }
    void bindingChanged() override { refresh(); }
    void windowModeChanged() override;

private:
    void applyMode();
    void onChanged();

    bool m_displaying = false;
};

// ---- The phrase lookup ----

// Which field asks: the shared group and the failure text follow it.
enum class PhraseField { Getkey, Textget, Stextbox };

struct PhraseRequest {
    PhraseField field = PhraseField::Getkey;
    QString current;   // the field's value trimmed
    QString group;     // the field's own phrase group
    QString pshowform, plookform;
    int pshowrow = 5, pshowcol = 20;
    bool psqlquery = false;
    QString pphrasetable;
    QString reference;  // getkey: the reference of prefdata, empty for none
};

// Runs the phrase lookup for `field`: the pick window (setting 1/106 "0"),
// or the phrases of the server table (1/106 "2" or psqlquery) or of the
// phrase book in the list window, named in cTfile. The answer as the window gave it;
// NotOpened when the server request failed (its message is shown) or no
// window could be opened.
WindowAnswer phraseLookup(QWidget* field, const PhraseRequest& request);

// The shared phrase group of a field: "共用片語", or "Common" for textget and
// stextbox in English.
QString sharedPhraseGroup(PhraseField field);

// The edit menu (cut, copy, paste, select all) for `target` at the mouse.
void showEditMenu(QWidget* target, const QPoint& globalPos);

// After the focus arrived in a control (or a part of it) whose mode does not
// allow it: it moves on to the next control that takes the focus, or goes.
void refuseFocus(QWidget* control, std::function<bool()> allowed);

// Puts the focus back into a field after a modal window answered: its
// window becomes the active one again.
void returnFocus(QWidget* field);

// The SQL name of a registered table or of a work table of the connection.
QString sqlTableName(const db::Database& db, const db::TableDef& table);
// The equality of `key`'s column with a bound value, written so that the
// column's index serves it, and the values it binds for `bound`.
QString keyCondition(const db::Database& db, const db::FieldDef& key);
QVariantList keyValues(const db::FieldDef& key, const QVariant& bound);
// Inside the open transaction, before a row with a new key `value` of `key`
// is stored outside the tool bars: holds that key against other writers of
// it (as a tool bar's save holds its new keys) and answers whether a stored
// row of `table` already has it.
bool holdNewKey(db::Database& db, const db::TableDef& table, const db::FieldDef& key, const QVariant& value);

}  // namespace zq::fw
