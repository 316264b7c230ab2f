#pragma once
// The numbered record windows of customer relations: the message record
// window `svevent` and the to-do window `wkmsg`, one base with each its own
// description and rules.
#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "framework/recordwindow.h"
#include "runtime/docno.h"
#include "runtime/windows.h"

class QBoxLayout;
class QPushButton;
class QWidget;

namespace zq::fw {
class Chkbox;
class Fgetkey;
class Getkey;
}

namespace zq::relations {

// The next number of `kind` by its mode ("0" preview, "1" take), dated by
// `date`; a taken number already used as a `tradeno` of CR table `table` is
// passed over and the next one taken. Empty when nothing is drawn (mode
// "1", no date in a dated mode, or the book's warning, which is shown).
QString drawNumber(db::Database& db, rt::DocKind kind, const QString& type, const QDate& date, const QString& table);

// Whether mode "0", "2" or "3" draws the number of `kind`, and whether a
// date part is part of it.
bool drawnNumber(rt::DocKind kind);
bool datedNumber(rt::DocKind kind);

// True when the user may use flag `flag` (2 new, 4 edit, 7 adjust) of the
// pair (`column`, `row`): always with login off.
bool pairAllows(int column, int row, int flag);

// A customer's contact fields (ctmname, addressc, tel1, fax1, attention,
// email) by the message columns they go into; none when `code` is blank or
// not on file.
std::optional<QHash<QString, QString>> customerContact(db::DataSession& session, const QString& code);
// Those message columns: ctmname, address, tel, fax, attention, email.
const QStringList& contactColumns();

// The sales representative's name of `code`, empty when it is blank or not on file.
QString salesName(db::DataSession& session, const QString& code);

// What the two windows share: numbering in new rows (the key locked unless
// typed), the program date in an empty date field and the time in an empty
// time field on entering them, a calendar button per date field, the staff
// names beside their codes, and the number drawn at save.
// A labelled text field `name` of `type` and `width`, bound to nothing.
fw::Getkey* plainField(QWidget* parent, const QString& name, const QString& caption, db::FieldType type, int width);
// Makes `key` pick a sales representative's code from seeksales.
void pickSales(fw::Fgetkey* key);
// A sales representative's code field `salesno` (C(10), picked from seeksales).
fw::Fgetkey* salesField(QWidget* parent, const QString& caption);
// A button `name` showing `caption` that is never the default button, added to `row`.
QPushButton* rowButton(QWidget* parent, QBoxLayout* row, const char* name, const char* caption);

// Description helpers of the two numbered windows: an input field, and a
// staff code with the staff name beside it (unbound, shown by the window).
void addInput(fw::RecordDesc& d, const char* column, const char* caption, int col = 0);
void addStaff(fw::RecordDesc& d, const char* column, const char* caption, const char* name);

class NumberedWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    struct Rules {
        rt::DocKind kind;
        QString dateColumn;       // the date the number is dated by
        QString dateMissing;      // the question when it is empty
        QStringList dates;        // date fields that take the program date
        QStringList times;        // time fields that take the current time
        QStringList calendars;    // date fields with a calendar button (its name: the field + "btn")
        QList<QPair<QString, QString>> staff;  // code column, the control beside it showing the name
        bool timeOnNew = false;   // New puts the current time in the first time field
    };

    NumberedWindow(fw::RecordDesc desc, Rules rules);

    const Rules& rules() const { return m_rules; }
    // The window's own New.
    void newItem();

protected:
    bool saving() override;
    void saved(bool ok) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The check box bound to `column`, placed under the header's fields.
    fw::Chkbox* addCheck(const QString& column, const QString& caption);
    virtual void started() {}

private:
    // The description with the leave rules of the dated field and the staff codes.
    static fw::RecordDesc withLeaveRules(fw::RecordDesc d, const Rules& rules, NumberedWindow* w);
    void preview();
    void dateLeft();
    void showNames();
    void calendar(const QString& column);

    Rules m_rules;
};

// The message record window `svevent`.
class SveventWindow : public NumberedWindow {
    Q_OBJECT

public:
    explicit SveventWindow(const rt::WindowArgs& args);

    // The customer code left: the customer's contact fields.
    void customerLeft();

private:
    void queryCustomer();
    void closeTicked(bool on);
    void editing(int mode);
};

// The to-do window `wkmsg`.
class WkmsgWindow : public NumberedWindow {
    Q_OBJECT

public:
    explicit WkmsgWindow(const rt::WindowArgs& args);
};

QWidget* makeSvevent(const rt::WindowArgs& args);
QWidget* makeWkmsg(const rt::WindowArgs& args);

}  // namespace zq::relations
