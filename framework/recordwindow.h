#pragma once
// A record window described as data: its table or header view, its key,
// its fields with their captions and controls, its buttons and line grids,
// and the windows it queries, browses and prints with. The framework builds
// the window from the description: the record tool bar, the navigator, the
// key field, every field bound to its column (widths, types and decimals
// come from the column), the line grids, rights and modes, and runs each
// field's leave rule. A window's own class adds only what is its own: its
// buttons' actions and its save prelude.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

#include "framework/cmdmenu.h"
#include "framework/fields.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "framework/stdforms.h"

class QCloseEvent;
class QLabel;
class QGridLayout;
class QHBoxLayout;
class QTabWidget;
class QVBoxLayout;

namespace zq::fw {

class Xbrowse;

// The control a field is shown in.
enum class Control {
    Input,    // getkey: caption and text box
    Box,      // stextbox, no caption of its own (beside a caption or another field)
    Memo,     // textget after its caption
    Options,  // opkey after its caption, one button per option
    Spin,     // spinner after its caption
    Combo,    // drop-down list after its caption, any text may be typed
    Lookup,   // fgetkey: a code checked against its table, its pick window on F2
    Picture,  // getimage: the picture path with its preview and picker
    Caption,  // a caption alone
};

// Where a lookup field seeks its codes.
struct LookupDesc {
    QString window = QString();  // the pick window
    QString table = QString();   // the table it lists
    QString tag = QString();
    QString column = QString();  // the code column there
};

struct FieldDesc {
    QString column = QString();  // the bound column; also the control's name unless `name` is given
    QString caption = QString();
    Control control = Control::Input;
    int page = 0;          // 0: the header above the pages; n: page n of `pages`
    int col = 0;           // the column of fields it stands in (each fills from the top)
    bool beside = false;   // in the next grid column of the field before, on its row
    bool phrase = false;   // double-click appends a phrase
    bool calendar = false; // double-click opens the calendar
    bool locked = false;   // shown, never entered
    QString picture = QString();  // number picture; empty: the column's own
    QString tip = QString();
    QString after = QString();    // a caption after the control ("CBM")
    QStringList options = {};     // Options: the captions
    double min = 0, max = -1;     // Spin: the range (max < min: the column's own)
    QString name = QString();     // the control's name when it is not the column
    LookupDesc lookup = {};       // Lookup
    // What the window does as the user leaves the field (Tab, Enter, a click
    // elsewhere, a shortcut), in the modes that take input: after the field's
    // own check (a lookup's code, a date), never after it refused. Input,
    // Box, Lookup and Combo fields (a list: as its typed text is finished).
    std::function<void()> left = nullptr;
    QString items = QString();    // Combo: "table.column" whose values fill the list ("table.column,name": with names beside)
    bool unbound = false;         // shown bound to nothing (left to the screen script)
    QString type = QString();     // unbound: the type and width of what it shows ("C(50)")
    bool hidden = false;
};

// A button of the window's own, in the button row under the header or a
// page, or beside a field.
struct ButtonDesc {
    QString name = QString();
    QString caption = QString();
    QString tip = QString();
    QString picture = QString();  // the system's picture name (zqcala.bmp …)
    QChar accessKey = QChar();
    int page = 0;  // 0: the row under the header; n: the row under page n
    QString beside = QString();  // the field (its control's name) it stands beside
    bool enabled = true;
};

// A line grid: the line view and its columns, on a page of the window (one
// line view may show on several pages with other columns). Without pages,
// several grids are pages of their own, captioned as given.
struct LinesDesc {
    QString view = QString();
    QString caption = QString();
    int page = 0;
    QList<GridColumn> columns = {};
};

struct RecordDesc {
    QString name = QString();  // the window's system name
    QString title = QString();
    QString db = QStringLiteral("st");
    QString table = QString();  // the table (cursor alias = table name) …
    QString view = QString();  // … or the header view (with line views)
    QString tag = QString();   // the table's order
    QString key = QString();   // the key column
    QString keyCaption = QString();
    QString keyPick = QString();     // the key's pick window (F2)
    QString keyPickTable = QString();  // the table the pick window lists; empty: `table`
    QString keyPickTag = QString();    // its order; empty: `tag`
    int keyPickRow = 5, keyPickCol = 20;
    QString queryWindow = QString();   // Query: answers a code
    QString browseWindow = QString();  // the navigator's browse over the stored rows (of `table`, else `keyPickTable`)
    bool browseCustomerName = false;   // its rows carry the customer's `ectmname` (by `ctmno`)
    QString printWindow = QString();
    bool dated = false;       // a new row takes the program date in `datadate`
    bool sourced = false;     // a new row is saved with this program as its source in `dts`
    bool linesInPlace = false;  // the save writes header and lines checked, each line over its stored row
    bool phoneStatus = false; // the phone status is on while the window is open
    bool helpBar = false;
    QString helpTopic = QString();
    int pxytype = 0;
    QStringList pages = {};  // the captions of the page frame under the header (page1, page2 …)
    QVector<FieldDesc> fields = {};
    QVector<ButtonDesc> buttons = {};
    QVector<LinesDesc> lines = {};

    // The field whose control is `name` (its column unless named); a logic
    // error when no field or more than one has it.
    FieldDesc& field(QStringView name);
};

// The column of a line grid's list whose cursor column is `field`; a logic
// error when no column or more than one has it.
GridColumn& columnOf(QList<GridColumn>& columns, QStringView field);

class RecordWindow : public StdForms {
    Q_OBJECT

public:
    // Builds the window from `desc`; the window's own constructor adds its
    // rules and ends with finish(args).
    RecordWindow(RecordDesc desc, bool privateSession = true);

    const RecordDesc& description() const { return m_desc; }
    db::Cursor& table();  // the header cursor
    CmdMenu* cmd() const { return m_cmd; }
    FPointer* nav() const { return m_nav; }
    Fgetkey* key() const { return m_key; }
    // The control of a field by its name (its column unless named), nullptr when none.
    QWidget* control(const QString& name) const;
    template <class T>
    T* control(const QString& name) const { return qobject_cast<T*>(control(name)); }
    Getkey* field(const QString& column) const { return control<Getkey>(column); }
    // The text box of a field: a getkey's text1, a stextbox, or the key's.
    FieldEdit* edit(const QString& column) const;
    QPushButton* button(const QString& name) const;
    // The page frame, nullptr without pages.
    QTabWidget* pageFrame() const { return m_pages; }
    Xbrowse* lineGrid(int index = 0) const { return index < m_grids.size() ? m_grids.at(index) : nullptr; }

    // The key's width from the table's definition.
    int keyWidth() const { return m_keyWidth; }
    // The code as it is located: cut to the key's width and trimmed.
    virtual QString lookupKey(const QString& code) const;
    // Stands on the row of `code`; on the first row when it is blank or not on file. Then its line views follow it and it shows.
    void seekOrTop(const QString& code);
    // Save: a blank key is refused ("S <key caption>無法為空白,故不可存檔"),
    // then saving(), then writeRecord(): what the tool bar's save came to,
    // nothing when the window refused before it. A window whose prelude
    // hands values on to its writes saves with its own. The save button
    // runs it, then, when it stored, the tool bar's afterSave(), then saved().
    virtual std::optional<SaveOutcome> save();

protected:
    // The first step of save(): a new record of a sourced window stamped, and
    // the key checked; false refuses the save.
    bool keyReady();
    // The last step of construction: the window's creation steps with its
    // opening arguments, then the row of a code handed over in them.
    void finish(const rt::WindowArgs& args);

    // What the window does before the tool bar writes; false stops the save.
    virtual bool saving() { return true; }
    // The tool bar's save, which keeps the key unique among the stored rows,
    // with `own` as the save's own writes (none: the tool bar's ptxwrite).
    SaveOutcome writeRecord(const OwnWrites& own = {});
    // What the window does after the tool bar's save and what follows it
    // (`ok`: it wrote).
    virtual void saved(bool ok) { (void)ok; }
    // A new code picked from the key's list and found good.
    virtual void keyPicked() {}
    // The query window answers a code; the row is positioned on it (on the
    // first row after a cancel).
    void queryRecord();
    // The rows `sql` selects (as stored: edits not yet saved are not seen) in
    // a work cursor named in the BrowseRequest, over which the browse window runs;
    // the work cursor is closed after it and its answer returned (empty
    // after a cancel).
    QString browseStored(const QString& window, const QString& sql, const QVector<db::FieldDef>& fields);
    // The browse window over every column of the table in key order, then positioned on the answer.
    void browseRecords();
    // The calendar over date `column` of the row in New or Edit; the pick is
    // written into the row and the window refreshed.
    void calendarFor(const QString& column);
    // The same browse; its answer (empty after a cancel), the row left as it was.
    QString browseAll();
    // The tool bar's New, the new row dated with the program date.
    void newRecord();
    static void endPhoneStatus();
    void closeEvent(QCloseEvent* e) override;

    QVBoxLayout* outerLayout() const { return m_areas.first().box; }
    // The grid of a column of fields of the header (page 0) or of page n.
    QGridLayout* fieldGrid(int page = 0, int col = 0) const { return m_areas.value(page).grids.value(col); }

private:
    // The header or a page: its columns of fields side by side (each a grid
    // of its own, so its rows keep their own heights), line grids and button row.
    struct Area {
        QVBoxLayout* box = nullptr;
        QHBoxLayout* columns = nullptr;
        QVector<QGridLayout*> grids;
        QHBoxLayout* buttons = nullptr;
        QVector<int> rows;  // the next row of each column of fields
        int lastRow = 0, lastColumn = 0;
        QWidget* last = nullptr;  // the field placed last, which a field beside it joins
        QVector<QList<QLabel*>> labels;  // the captions of each column of fields
        QGridLayout* grid(int col);
    };
    // The header view and the line views, each once.
    QStringList views() const;
    void openData();
    void buildPages();
    void buildKey();
    QWidget* buildField(const FieldDesc& f);
    // Runs the field's leave rule as its text box is left.
    void leaveRule(QWidget* control, const FieldDesc& f);
    void buildButton(const ButtonDesc& b);
    void buildLines();
    void wireToolBar();
    Area& area(int page);
    void place(QWidget* w, int page, int col, bool beside, QLabel* caption = nullptr);
    // The captions of each column of fields take one width, so their fields line up.
    void alignCaptions();

    RecordDesc m_desc;
    QString m_alias;
    int m_keyWidth = 0;
    QVector<Area> m_areas;
    QTabWidget* m_pages = nullptr;
    CmdMenu* m_cmd = nullptr;
    FPointer* m_nav = nullptr;
    Fgetkey* m_key = nullptr;
    QList<Xbrowse*> m_grids;
    bool m_private;
    bool m_phone = false;
    // The controls found by name, each looked for once while it lives.
    mutable QHash<QString, QPointer<QWidget>> m_controls;
};

}  // namespace zq::fw
