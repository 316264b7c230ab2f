#pragma once
// Lookup fields: the labelled lookup field `fgetkey` and the grid lookup
// field `bgetkey`. Each ties a typed code to a row of a table: it checks the
// code when it is left, opens its pick window on F2 or a double-click, and
// turns typed letters into capitals when setting 1/80 is "1".
#include <QLabel>
#include <QString>
#include <QWidget>

#include "framework/fields.h"

namespace zq::fw {

// The window's pshowmark: true when the last lookup of one of its fields
// brought back a value.
bool pshowmark(const QWidget* window);
void setPshowmark(QWidget* window, bool on);

// The refusal of a new record key that another record already holds.
void refuseKeyOnFile();
// The refusal of a code that is not on file.
void refuseNotOnFile();

// The lookup properties of the two lookup fields (fgetkey, bgetkey); their
// options start with them. The window names the pick window, table, tag and
// key of each field.
struct LookupSource {
    QString pshowform;    // pick window
    QString pshowselect;  // table that holds the codes
    QString pshoworder;   // its index tag over the key (the seek)
    QString pshowkey;     // its key field
    QString pexitcond = QStringLiteral(".f.");      // ".t." lets a code that is not on file pass
    int pshowrow = 5, pshowcol = 20;
    bool pmainkey = false;  // the record key of the window's main table
    bool psqlview = false;  // the server query
};

// What the lookup of a field works with.
struct LookupOptions : LookupSource {
    QString psqlwhere;      // server query: condition after the key condition
    enum Way { Query, Seek } way = Query;
    bool cutToKey = true;  // the query compares the value cut to the key's width
    bool grid = false;     // bgetkey: back to the remembered row after a lookup
    bool keepCase = false; // letters stay as typed whatever setting 1/80 says
    bool reportOnly = false;  // a code not on file is reported, and the focus goes on
};

// The outcome of looking a code up.
enum class LookupResult { Found, NotFound, Failed };

// The text box of the lookup fields.
class LookupEdit : public FieldEdit {
    Q_OBJECT

public:
    explicit LookupEdit(QWidget* parent = nullptr);

    // Opens the pick window with the current value (F2 or a double-click).
    void lookup();
    // Looks the value up by the field's way, without any message.
    LookupResult look(const QString& value);

    virtual LookupOptions options() const = 0;

signals:
    // A lookup answered a value and the field took it.
    void picked(const QString& value);

protected:
    bool entryAllowed(int mode) const override;
    void doubleClicked() override { lookup(); }
    QString treatTyped(const QString& text) override;
    // The code on file (or, for a new record key, not on file). A refusal
    // shows its message and, in touch mode, empties the field.
    bool check() override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    LookupResult query(const LookupOptions& s, const QString& value);
    LookupResult seek(const LookupOptions& s, const QString& value);
    LookupResult serverQuery(const LookupOptions& s, const QString& value);
};

// ---- fgetkey ----

class Fgetkey;

// The text box `text1` of an fgetkey; the lookup properties are its owner's.
class FgetkeyText : public LookupEdit {
    Q_OBJECT

public:
    explicit FgetkeyText(Fgetkey* owner);
    LookupOptions options() const override;

private:
    Fgetkey* m_owner;
};

class Fgetkey : public QWidget, public LookupSource {
    Q_OBJECT

public:
    explicit Fgetkey(QWidget* parent = nullptr);

    QLabel* label1() const { return m_label; }
    FgetkeyText* text1() const { return m_text; }
    void setCaption(const QString& caption) { m_label->setText(caption); }
    QString caption() const { return m_label->text(); }
    void bind(const QString& alias, const QString& column) { m_text->bind(alias, column); }
    QVariant value() const { return m_text->value(); }
    void setValue(const QVariant& v) { m_text->setValue(v); }

    QString psqlwhere;
    bool pquickseek = false;
    bool pkeepcase = false;  // letters stay as typed (no upper-casing under setting 1/80)
    bool preportonly = false;  // a code not on file is reported, not refused

private:
    QLabel* m_label;
    FgetkeyText* m_text;
};

// ---- bgetkey ----

// The grid lookup field: a bare text box with the lookup properties. Its
// way of checking follows setting 1/61: "1" a query on the whole value,
// otherwise a seek on the tag. It has no edit menu.
class Bgetkey : public LookupEdit, public LookupSource {
    Q_OBJECT

public:
    explicit Bgetkey(QWidget* parent = nullptr);
    LookupOptions options() const override;

    // Start value in a range chooser: 0 none, 1 the smallest key, 2 the largest.
    int pdispvalue = 0;

protected:
    bool hasEditMenu() const override { return false; }
};

// True when the text of a pexitcond holds: ".t.", "t", "true", ".y." (any
// case); anything else, ".f." included, never holds.
bool exitConditionHolds(const QString& condition);

}  // namespace zq::fw
