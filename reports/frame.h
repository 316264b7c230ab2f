#pragma once
// The report window frame: a print window whose choosers (code ranges, date
// ranges, a single party, month codes, option groups) come from its
// description. Its run selects the rows into a work table with one bound
// query, sets the report values and prints the table through the print
// entry; the work table is erased on every path.
#include <QDate>
#include <QHash>
#include <QVariantMap>

#include <functional>

#include "framework/querywindow.h"
#include "masterdata/ctmprint.h"
#include "platform/db/schema.h"

namespace zq::fw {
class Getkey;
class Fgetkey;
class Opkey;
class PchoiceW;
class PchoiceX;
}  // namespace zq::fw

namespace zq::reports {

class ReportWindow;

// One chooser of a report window.
struct Chooser {
    enum Kind {
        Codes,    // a code range over a master table, smallest and largest code at start
        Dates,    // a date range
        Party,    // one code with its name shown beside it
        Month,    // an account-month code, the program date's at start
        Options,  // an option group
    };
    Kind kind = Codes;
    QString name = {};     // the control's objectName, by which the run reads it
    QString caption = {};  // "貨品代號 從", "查詢日期 從", "資料型態" …
    // Codes and Party: the lookup window and the master table whose codes count.
    QString pick = {}, table = {}, tag = {}, key = {};
    // Dates: the start values, the earliest and latest `dateField` of the ST
    // table `dateTable`; without a table, the program date in both.
    QString dateTable = {}, dateField = QStringLiteral("datadate");
    // Options: the captions, and the option chosen at start.
    QStringList options = {};
    int start = 1;
    // Party: the field of `table` shown read-only beside the code, and its caption.
    QString nameField = {}, nameCaption = {};
};

// How a run was asked for: the print panel's arguments.
struct Run {
    int kind = 0;
    int first = 0, last = 0;
    QString exportScript;
};

struct ReportDesc {
    QString name = {};  // the window's system name; its layout is "r" + name unless the run names another
    QString title = {};
    bool modal = true;
    // ST tables opened with the window in the order of a tag ("goods goodn"):
    // the sources of the layouts' relations.
    QStringList opens = {};
    QVector<Chooser> choosers = {};
    std::function<void(ReportWindow&, const Run&)> run = {};
    // The window's own first steps, after the choosers are made.
    std::function<void(ReportWindow&)> setup = {};
};

// A selection into a work table: the query and the types of its columns.
struct Selection {
    QString sql;
    QVariantList values;
    QVector<db::FieldDef> fields;
};

class ReportWindow : public md::PrintWindow {
    Q_OBJECT

public:
    ReportWindow(ReportDesc desc, const rt::WindowArgs& args);

    const ReportDesc& desc() const { return m_desc; }
    fw::PchoiceW* codes(const QString& name) const;
    fw::PchoiceX* dates(const QString& name) const;
    fw::Fgetkey* party(const QString& name) const;
    fw::Getkey* month(const QString& name) const;
    fw::Opkey* options(const QString& name) const;

    // What the choosers hold, as the run reads them: codes cut to their
    // key's width without trailing blanks, the party code padded to it.
    QString codeFrom(const QString& name) const;
    QString codeTo(const QString& name) const;
    QDate dateFrom(const QString& name) const;
    QDate dateTo(const QString& name) const;
    QString partyCode(const QString& name) const;
    QString monthCode(const QString& name) const;
    int option(const QString& name) const;

    // `column` within the code range `name` (Big5 order, both ends
    // included), or within the date range `name`.
    fw::Condition codesWithin(const QString& name, const QString& column);
    fw::Condition datesWithin(const QString& name, const QString& column) const;

    // Selects into a work table and prints it on `layout`. With an
    // `emptyMessage`, an empty selection shows it and prints nothing.
    void printSelection(const Selection& selection, const Run& run, const QString& layout,
                        const QVariantMap& values, const QString& emptyMessage = {});

    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    QWidget* control(const QString& name) const;
    const Chooser& chooser(const QString& name) const;
    void showPartyName(const Chooser& c);

    ReportDesc m_desc;
    QHash<QString, QWidget*> m_controls;
};

// The creator of a report window for the window factory.
rt::WindowCreator reportCreator(std::function<ReportDesc()> desc);

// The decimals of settings 1/241 to 1/244 under the names most layouts
// read: cQtydec, cPridec, cOtotdec, cItotdec, cAmodec.
QVariantMap decimalValues();

// All fields of the ST table `table`, then `more` ("salesno C(10)").
QVector<db::FieldDef> fieldsOf(const QString& table, const QStringList& more = {});
// "a.f1, a.f2, …" for the fields of `table` in their order.
QString columnsOf(const QString& table, const QString& alias);

}  // namespace zq::reports
