#pragma once
// What the master record windows (suppliers, customers, goods) share: the
// code lookup that positions the row, the query and browse windows that
// answer a code in a public variable, the dated new row, the check of a
// picked code, and the phone status while the window is open.
#include <QString>
#include <QVector>

#include "framework/cmdmenu.h"
#include "framework/fields.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"

class QCloseEvent;
class QGridLayout;
class QVBoxLayout;

namespace zq::md {

class RecordWindow : public fw::StdForms {
    Q_OBJECT

public:
    // `alias`: the table (st.<alias>) and its cursor; `keyColumn`: its code
    // column, `keyWidth` wide; `answer`: the public variable the query and
    // browse windows answer a code in.
    RecordWindow(const QString& name, const QString& alias, const QString& keyColumn, int keyWidth, QString* answer);

protected:
    // The code as it is located: by default cut to the key's width and trimmed.
    virtual QString lookupKey(const QString& code) const;
    // Stands on the row of `code`; on the first row when it is blank or not on file. Then shows.
    void seekOrTop(const QString& code);
    // The query window `window` answers a code; the row is positioned on it.
    void queryRecord(const QString& window);
    // The rows `sql` selects (as stored: edits not yet saved are not seen) in
    // a work cursor named in cTfileBrs, over which the browse window `window`
    // runs; the work cursor is closed after it and its answer returned.
    QString browseStored(const QString& window, const QString& sql, const QVector<db::FieldDef>& fields);
    // The same over every column of the table in code order, then positioned on the answer.
    void browseRecords(const QString& window);
    // The tool bar's New, the new row dated with the program date.
    void newDatedRecord(fw::CmdMenu* cmd);
    // The tool bar's Save, a new row marked with this program as its source.
    void saveSourced(fw::CmdMenu* cmd);
    // A new code picked from `key`'s list is checked at once, as a typed one is on leaving.
    void checkPickedCodes(fw::Fgetkey* key);
    // The phone status is on while the window is open; closing ends it.
    void startTelStatus();
    static void endTelStatus();
    void closeEvent(QCloseEvent* e) override;

    const QString& recordAlias() const { return m_alias; }

private:
    QString m_alias, m_keyColumn;
    int m_keyWidth;
    QString* m_answer;
    bool m_telStatus = false;
};

// The key field of a record window: its caption and pick window, the table,
// tag and column its codes are sought in, and the row's table it shows.
struct RecordKey {
    QString caption, showform, showselect, showorder, alias, column;
    int showrow = 5, showcol = 20;
};

// The top of a record window: tool bar and navigator above a grid whose
// first cell is the record key "fgetkey1". The tool bar's save refuses a
// blank key ("S <caption>無法為空白,故不可存檔") and keeps the key unique.
struct RecordFrame {
    QVBoxLayout* outer;
    QGridLayout* grid;
    fw::CmdMenu* cmd;
    fw::FPointer* nav;
    fw::Fgetkey* key;
};
RecordFrame buildRecordFrame(QWidget* form, const RecordKey& key);

// Setting 5/51: the mail wizard; off, it says so and answers false.
bool mailWizardOn();
// The mail window's public variables: the kind of partner, its code, name and address.
void setMailVariables(const QString& type, const QString& no, const QString& name, const QString& email);
// An address window's answer appended to the field's trimmed text, the
// cursor after it.
void appendAddress(fw::FieldEdit* field, const QString& answer);

}  // namespace zq::md
