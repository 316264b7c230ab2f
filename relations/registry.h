#pragma once
// The urgency boards of open items: the message board `registry` and the
// to-do board `wkregistry`, one board with each its own description, and
// their edit dialogs `newsvevent` and `newwkmsg`.
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"

class QPushButton;

namespace zq::fw {
class AnswerGrid;
class Combo;
class Getkey;
}

namespace zq::relations {

// The row colour of urgency `impmark` from the board's prgb0 … prgb9 texts
// ("R,G,B"): prgb1 … prgb9 for 1 to 9, prgb0 for every other value.
QColor urgencyColour(int impmark, const QStringList& prgb);
// The texts the boards start with.
QStringList defaultUrgencyColours();

// What a board's filters keep: the staff code equal to `staff` (blank: any),
// each text column containing its text (case-sensitive; blank: any), and
// the date exactly `days` before `today` (0: any age).
struct BoardFilter {
    QString staffColumn, staff;
    QList<QPair<QString, QString>> texts;  // column, text
    int days = 0;
    QDate today;
};
bool boardKeeps(const db::Cursor& row, const BoardFilter& filter);

struct BoardDesc {
    QString name = {}, caption = {};
    QString view = {};    // the open-items view in CR
    QString dialog = {};  // the edit dialog's window name
    QString staffCaption = {}, staffColumn = {};
    QList<QPair<QString, QString>> texts = {};  // caption and column of the two text filters
    QList<fw::GridColumn> columns = {};
    int pairColumn = 0, pairRow = 0;  // the rights pair of the record window
    bool dial = false;
};

class UrgencyBoard : public fw::StdForms {
    Q_OBJECT

public:
    UrgencyBoard(BoardDesc desc, const rt::WindowArgs& args);

    const BoardDesc& description() const { return m_desc; }
    fw::AnswerGrid* grid() const { return m_grid; }
    db::Cursor& rows();
    // Reads the view again and drops the rows the filters do not keep.
    void query();
    // Opens the edit dialog on the current row (the closed mark's click).
    void openDialog();
    // The colour of the row at `row` (0-based as shown).
    QColor rowColour(int row) const;

private:
    BoardFilter filter() const;
    void adjust();

    BoardDesc m_desc;
    fw::Combo* m_staff = nullptr;
    QList<fw::Getkey*> m_texts;
    fw::Getkey* m_days = nullptr;
    fw::AnswerGrid* m_grid = nullptr;
};

// An edit dialog of a board: its fields bound to the board's current row;
// 存檔 writes them to the stored item by its number in one statement and
// closes, or shows the failure and stays open when no stored item changed.
struct DialogField {
    QString column = {}, caption = {};
    enum Kind { Input, Staff, Customer, Memo, Check, Spin } kind = Input;
    bool locked = false;
    bool calendar = false;
};
struct DialogDesc {
    QString name = {}, caption = {};
    QString table = {};        // CR table written
    QString checkColumn = {};  // the closed mark
    QString closeDate = {};    // the date ticking it fills when empty
    QList<DialogField> fields = {};
    QStringList written = {};  // the columns 存檔 writes
    bool history = false;      // 留言記錄: the messages of the customer name
};

class EditDialog : public fw::StdForms {
    Q_OBJECT

public:
    EditDialog(DialogDesc desc, const rt::WindowArgs& args);
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    // 存檔: true when the stored item was written.
    bool save();

private:
    db::Cursor* row();
    void customerLeft();
    void queryCustomer();
    void history();
    void showNames();
    void calendar(const QString& column);

    DialogDesc m_desc;
    QString m_alias;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

QWidget* makeRegistry(const rt::WindowArgs& args);
QWidget* makeWkregistry(const rt::WindowArgs& args);
QWidget* makeNewsvevent(const rt::WindowArgs& args);
QWidget* makeNewwkmsg(const rt::WindowArgs& args);

}  // namespace zq::relations
