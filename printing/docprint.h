#pragma once
// The frame of the document prints (quotation, customer order, shipping
// invoice, packing list, the four stock documents): option groups and the
// own-layout box above the print panel, and the run that turns the
// document window's current header row and its lines into a temporary table
// of print rows and the named values the layouts read. The print works in
// the document window's set of open tables and writes nothing to the
// databases.
#include <QVariantMap>
#include <QVector>

#include <initializer_list>
#include <utility>

#include "printing/printentry.h"
#include "printing/printwindow.h"

namespace zq::fw {
class Chkbox;
class Getkey;
class Opkey;
}  // namespace zq::fw

namespace zq::printing {

// One print row: values by field name; fields left out are empty.
using PrintRow = QVariantMap;

// What a document print is: its system name and caption, the document
// window it prints from (the window it is called from, else the open window
// of that name), that window's header and line views, its own layout's
// default name with the box's caption (no box without a name), and the
// tables its run looks codes up in (record()).
struct DocPrintDesc {
    QString name;
    QString caption;
    QString document;
    QString header;
    QString lines;
    QString udf;
    QString udfCaption;
    QStringList tables = {QStringLiteral("ctm"), QStringLiteral("goods"), QStringLiteral("cgitem")};
};

class DocPrint : public PrintWindow {
    Q_OBJECT

public:
    // The own-layout box and its "檔名" field, shown while the box is ticked;
    // null in a print without an own layout.
    fw::Chkbox* ownLayout() const { return m_own; }
    fw::Getkey* layoutName() const { return m_file; }
    // The own layout's default name.
    const QString pudfrpt;

    // Builds the print rows and named values and prints them on the chosen
    // layout; every temporary table of the run is gone afterwards.
    void run(int kind, int first, int last, const QString& exportScript) override;

    // The colour line text of one group: the customer item number trimmed and
    // filled or cut to `width`, two blanks and `rest`; empty when the item
    // number is blank.
    static QString colourText(const QString& itemNo, int width, const QString& rest);
    // The blank rows an "Install user" text asks for: the number the two
    // characters after a leading "#" begin with (0 when they hold none).
    static int blankRows(const QString& installer);
    // A number as a right-aligned text of `width` with `decimals` decimals.
    static QString numberText(const QVariant& number, int width, int decimals);
    // The fields of `clauses` ("name C(20)" …) in their order.
    static QVector<db::FieldDef> fields(std::initializer_list<const char*> clauses);
    // The fields every print row with colour lines ends with: ctmdesc1 to
    // ctmdesc15, colors, ctmdesc1A.
    static QVector<db::FieldDef> colourFields();
    // Settings 1/241 … as read (cQtydec, cPridec, cOtotdec, cItotdec), the
    // first `count` of them.
    static void decimalValues(QVariantMap& values, int count);
    // The charge texts (trimmed) and amounts: lcAitem1 … lcPitem3, lAmt1 … lPamt3.
    static void chargeValues(const db::Cursor& header, QVariantMap& values);
    struct Charge {
        QString text;
        QVariant amount;
    };
    // The charges whose trimmed text is not empty, aitem1 … aitem3 then pitem1 … pitem3.
    static QVector<Charge> charges(const db::Cursor& header);

    // The options of the item-number kind: 公司貨號, 原廠貨號, 客戶貨號.
    static QStringList numberKinds();
    // Named values taken as they stand in the header row: {value, field}.
    using HeaderValues = std::initializer_list<std::pair<const char*, const char*>>;
    static void headerValues(const db::Cursor& header, QVariantMap& values, HeaderValues names);
    static QStringList headerNames(HeaderValues names);
    // The names of the values above: the first `count` decimals, the
    // charges, and the customer values of `fields`.
    static QStringList decimalNames(int count);
    static QStringList chargeNames();
    static QStringList customerNames(const QStringList& fields);
    // A document print's declaration: its rows' fields, what every run
    // sets (the company lines in English, lcPtype) and `variables`; the
    // tables its run looks codes up in are its sources.
    static PrintInputs inputs(const QString& print, const QStringList& layouts, const QVector<db::FieldDef>& rows,
                              const QStringList& variables, const QStringList& tables = DocPrintDesc{}.tables);
    // A line's row of kind 1 (`no`): its goods, description, packing,
    // quantity, price and their product to four decimals, colors 1.
    static PrintRow lineRow(const db::Cursor& line);
    // A charge's row of kind 2: its text as goods, second number and
    // description, its amount, colors 1.
    static PrintRow chargeRow(const Charge& charge);
    // The colour quantity of a colour line text: above 0, the quantity with
    // `decimals` decimals, trimmed, followed by `unit`; else empty.
    static QString colourQuantity(const Decimal& qty, int decimals, const QString& unit);
    // The quantities totalled per unit, in the order of the unit texts: for
    // each unit its total right-aligned in 14 with `decimals` decimals, the
    // unit filled to 4 and "/ ".
    static QString unitTotals(const QVector<std::pair<QString, Decimal>>& quantities, int decimals);

protected:
    explicit DocPrint(const DocPrintDesc& desc);
    // An option group on its own row, starting on its first option.
    fw::Opkey* addOptions(const QString& name, const QString& caption, const QStringList& options);
    // A row of the window's own inputs, above the own-layout box.
    void addRow(QLayout* row);
    void finish(const rt::WindowArgs& args);

    // The print's own part.
    virtual QString standardLayout() const = 0;
    virtual QVector<db::FieldDef> rowFields() const = 0;
    // The named values and the rows in their print order, from the header
    // row and the lines (from their first row; their position is given back).
    virtual QVector<PrintRow> build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) = 0;

    // The customer values "c" + field (cEctmname, cAddr1 …) of `fields`;
    // empty when the customer is not on file, the English name one blank.
    void customerValues(QVariantMap& values, const QStringList& fields);

    // The record of a code in one of the run's tables (by its code tag),
    // current there; nullptr when the code is blank or not on file.
    const db::Cursor* record(const QString& table, const QString& code);
    // The goods record of a code, current in the goods table; nullptr when
    // it is not on file.
    const db::Cursor* goods(const QString& code);
    // The second item number of a line's goods by item-number kind: 1 none,
    // 2 the maker's number sgoodno, 3 the customer's number ctmgno of the
    // document's customer.
    QString secondNumber(int kind, const QString& code);

private:
    QString m_header, m_lines;
    QStringList m_tables;
    QVBoxLayout* m_body;
    fw::Chkbox* m_own = nullptr;
    fw::Getkey* m_file = nullptr;
    QString m_ctmno;          // the document's customer, for the run
    bool m_customer = false;  // on file
};

}  // namespace zq::printing
