// Every shipped layout over rows at their fields' full widths: every text
// field filled to its stored width (Chinese, then English), every number at
// the largest value its field holds, enough rows for two pages. No text may
// be cut by its item, and no number printed as stars.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/db/decimal.h"
#include "platform/db/schema.h"
#include "platform/report/engine.h"
#include "platform/report/error.h"
#include "platform/report/layout.h"
#include "platform/report/rowsource.h"
#include "printing/install.h"
#include "printing/printentry.h"
#include "printing/words_en.h"
#include "runtime/words.h"
#include "schema/schema.h"
#include "support/pdftext.h"

namespace zq::printing {
namespace {

QString shippedFolder() { return test::testDirOf(__FILE__) + "/../../resources/rpt"; }

// The stored fields of every table by name, those of the tables the
// layout's print reads first (its line table, then its database), the first
// table's where several tables of a database have one.
QHash<QString, db::FieldDef> storedFields(const QStringList& first, const QString& base) {
    QHash<QString, db::FieldDef> out;
    const db::Registry& r = schema::registry();
    QVector<const db::TableDef*> tables;
    for (const QString& b : r.databases())
        for (const db::TableDef* t : r.tables(b))
            if (first.contains(t->name)) tables << t;
    QStringList bases = r.databases();
    bases.removeAll(base);
    bases.prepend(base);
    for (const QString& b : bases) tables << r.tables(b);
    for (const db::TableDef* t : tables)
        for (const db::FieldDef& f : t->fields)
            if (!out.contains(f.name)) out.insert(f.name, f);
    return out;
}

// The shipping documents' prints read the trade database, the others the stock one.
QString databaseOf(const QString& layout) {
    for (const char* prefix : {"rpinvo", "rppack", "rpumark"})
        if (layout.startsWith(QLatin1String(prefix))) return QStringLiteral("tr");
    return QStringLiteral("st");
}

// The tables whose rows a layout prints, by the start of its name: a
// document form's lines, the user list's rights.
QStringList tablesOf(const QString& layout) {
    static const QVector<std::pair<const char*, QStringList>> kTables{{"rpibpfmt", {"ibitem"}},
                                                                      {"rpinpfmt", {"ipitem"}},
                                                                      {"rpoutbackfmt", {"obitem"}},
                                                                      {"rpoutfmt", {"opitem"}},
                                                                      {"rpdayi", {"inp", "ipitem"}},
                                                                      {"rpdayo", {"outp", "opitem"}},
                                                                      {"rpsupde", {"inp"}},
                                                                      {"rptctmde2", {"outp"}},
                                                                      {"rptctmde3", {"outp"}},
                                                                      {"rpumark", {"useritem", "usermark"}}};
    for (const auto& [prefix, tables] : kTables)
        if (layout.startsWith(QLatin1String(prefix))) return tables;
    return {};
}

// A text of `bytes` Big5 bytes: Chinese characters, or capitals and blanks.
QString fullText(int bytes, bool chinese) {
    if (chinese) return QString(bytes / 2, QChar(0x570B)) + (bytes % 2 ? QStringLiteral("W") : QString());
    const QString words = QStringLiteral("WORLDWIDE HOME WARE DISTRIBUTORS MAXIMUM ");
    QString out;
    while (out.size() < bytes) out += words;
    out = out.left(bytes);
    if (out.endsWith(u' ')) out[out.size() - 1] = u'W';
    return out;
}

// The largest value of a number field: N(14,4) holds 999,999,999.9999;
// `whole`: the largest without decimals, 999,999,999, which no picture of
// fewer decimals rounds up to a digit more.
double largest(const db::FieldDef& f, bool whole = false) {
    const int digits = f.width - f.decimals - (f.decimals > 0 ? 1 : 0);
    return std::pow(10.0, digits) - (whole ? 1 : std::pow(10.0, -f.decimals));
}

QVariant fullValue(const db::FieldDef& f, bool chinese, bool whole = false) {
    switch (f.type) {
    case db::FieldType::C: return fullText(f.width, chinese);
    case db::FieldType::N: return largest(f, whole);
    case db::FieldType::D: return QDate(2026, 12, 28);
    case db::FieldType::L: return true;
    case db::FieldType::M: return fullText(120, chinese);
    default: return 999999;
    }
}

// The company's title, address, telephone and mail as the title window
// edits them, in Big5 bytes, under the names the prints hand them over by.
int companyWidth(const QString& name) {
    static const QHash<QString, int> widths{
        {"_xtitle", 60},      {"_xaddress", 70},    {"_xtel", 30},        {"_xfax", 30},       {"_xMail", 70},
        {"_xEtitle", 70},     {"_xEaddress1", 70},  {"_xEaddress2", 70},  {"lcEtitle", 70},    {"lcEaddress1", 70},
        {"lcEaddress2", 70},  {"lcEaddress3", 70},  {"xEtitle", 70},      {"xEaddress1", 70},  {"xEaddress2", 70},
        {"xMail", 70},        {"xTel", 30},         {"xFax", 30}};
    return widths.value(name);
}

// A name the layout uses that no table stores is a print window's variable:
// cX a text (the stored field X's, when there is one), nX a number, dX a
// date; X2 a second copy of the stored text field X.
QVariant variableValue(const QHash<QString, db::FieldDef>& fields, const QString& name, bool chinese, bool whole) {
    // The total in words of the largest total a document's amount holds.
    if (name == QLatin1String("cCapprice")) return rt::capprice(Decimal(999999999));
    if (const int width = companyWidth(name)) return fullText(width, chinese);
    for (const char* words : {"cTotamo", "cTotamoo", "cOtotamo"})
        if (name == QLatin1String(words)) return cap(QStringLiteral("999999999.99"));
    auto it = fields.constFind(name.toLower());
    if (it != fields.constEnd()) return fullValue(*it, chinese, whole);
    const QString rest = name.size() > 1 ? name.mid(1).toLower() : QString();
    const bool marked = name.size() > 1 && (name[1].isUpper() || name[1].isDigit());
    if (name.startsWith(u'n') && marked) return whole ? 999999999 : 999999999.99;
    if (name.startsWith(u'd') && marked) return QDate(2026, 12, 28);
    if (name.startsWith(u'c') && marked) {
        auto f = fields.constFind(rest);
        if (f != fields.constEnd() && f->type == db::FieldType::C) return fullValue(*f, chinese);
    }
    // A print's second copy of a stored field (curtype2: the header's curtype).
    QString stem = name.toLower();
    while (!stem.isEmpty() && stem.back().isDigit()) stem.chop(1);
    if (stem != name.toLower())
        if (auto f = fields.constFind(stem); f != fields.constEnd() && f->type == db::FieldType::C)
            return fullValue(*f, chinese);
    return fullText(20, chinese);
}

struct FullRun {
    report::Document doc;
    QString failure;
};

// What a row (-1: the run's own variables) holds in `column` instead of the
// full-width value: a value, or an invalid one to keep it.
using Vary = std::function<QVariant(int row, const QString& column)>;

FullRun runFull(const report::Layout& layout, bool chinese, int rowCount = 45, const Vary& vary = {},
                bool whole = false) {
    FullRun out;
    try {
        const QHash<QString, db::FieldDef> fields = storedFields(tablesOf(layout.name), databaseOf(layout.name));
        // The related rows hold every stored field at full width; a key
        // matches the row's when both are the same stored field.
        QStringList cols;
        QVariantList values;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            cols << it.key();
            values << fullValue(*it, chinese, whole);
        }
        report::TableRows related(cols, QVector<QVariantList>{values});
        report::TableRows none({}, {QVariantList{}});  // one row, so the detail's names are asked for too
        report::ReportData probe{&none, {}};
        for (const report::Relation& rel : layout.relations) probe.addSource(rel.source, &related);
        // First the names nothing defines, then rows holding each at full width.
        report::RunOptions options = reportOptions({});
        options.blankUnknownNames = true;
        for (auto it = options.variables.begin(); it != options.variables.end(); ++it) {
            if (const int width = companyWidth(it.key())) it.value() = fullText(width, chinese);
            if (vary)
                if (const QVariant v = vary(-1, it.key()); v.isValid()) it.value() = v;
        }
        const QStringList names = report::paginate(layout, probe, options).blankNames;
        QStringList columns;
        QVariantList row;
        for (const QString& n : names) {
            columns << n;
            row << variableValue(fields, n, chinese, whole);
        }
        // A line's number and the first print of a line are what every
        // line shows; the goods numbers print as both kinds.
        QVector<QVariantList> rows(rowCount, row);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < columns.size(); ++c) {
                if (columns[c] == QLatin1String("line_no")) rows[r][c] = r + 1;
                if (columns[c] == QLatin1String("no")) rows[r][c] = 1;
                if (columns[c] == QLatin1String("lcGtype")) rows[r][c] = 2;
                if (vary)
                    if (const QVariant v = vary(r, columns[c]); v.isValid()) rows[r][c] = v;
            }
        report::TableRows data(columns, rows);
        report::ReportData input = probe;
        input.rows = &data;
        out.doc = report::paginate(layout, input, options);
    } catch (const report::ReportError& e) {
        out.failure = e.text();
    }
    return out;
}

TEST(FullWidthLayouts, NoShippedLayoutCutsAText) {
    install();
    const QDir folder(shippedFolder());
    const QStringList files = folder.entryList({"*.json"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        report::Layout layout;
        try {
            layout = report::Layout::load(folder.filePath(file));
        } catch (const report::ReportError& e) {
            ADD_FAILURE() << e.text().toStdString();
            continue;
        }
        for (bool chinese : {true, false}) {
            const FullRun run = runFull(layout, chinese);
            EXPECT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
            // Every total in words is spelled out, however large the total.
            for (int p = 0; p < run.doc.pageCount(); ++p) {
                const QString text = run.doc.pageText(p).join(u' ');
                EXPECT_LE(text.count(QLatin1String("SAY TOTAL")), text.count(QLatin1String("ONLY.")))
                    << (chinese ? "Chinese" : "English") << " page " << p + 1 << ": " << text.toStdString();
            }
            for (const report::CutText& c : run.doc.clipped)
                ADD_FAILURE() << (chinese ? "Chinese: " : "English: ") << c.band.toStdString() << " "
                              << c.item.toStdString() << ": \"" << c.text.toStdString() << "\" printed as \""
                              << c.shown.toStdString() << "\"";
        }
    }
}

// One row at full width, every number the largest its field holds without
// decimals: each total is then the row's own value, so a picture printing
// stars anywhere is narrower than the field it prints.
TEST(FullWidthLayouts, NoShippedLayoutStarsAValueItsFieldHolds) {
    install();
    static const QRegularExpression stars(QStringLiteral("\\*[0-9*,.]*\\*"));
    const QDir folder(shippedFolder());
    for (const QString& file : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        const report::Layout layout = report::Layout::load(folder.filePath(file));
        SCOPED_TRACE(layout.name.toStdString());
        // With no decimals and with two, as the decimals settings offer them.
        static const QRegularExpression decimalsName(QStringLiteral("^c[A-Z][a-z]*dec$"));
        for (const char* decimals : {"0", "2"}) {
            // A quantity of one: an amount of quantity times price is then a price the field holds.
            const FullRun run = runFull(layout, false, 1, [decimals](int, const QString& column) {
                if (decimalsName.match(column).hasMatch()) return QVariant(QString::fromLatin1(decimals));
                for (const char* qty : {"tradeqty", "quantity", "nQty"})
                    if (column == QLatin1String(qty)) return QVariant(1);
                return QVariant();
            }, true);
            EXPECT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
            for (int p = 0; p < run.doc.pageCount(); ++p)
                for (const report::DrawOp& op : run.doc.pages[p].ops)
                    if (op.kind == report::DrawOp::Text && stars.match(op.text).hasMatch())
                        ADD_FAILURE() << decimals << " decimals, page " << p + 1 << " at " << op.rect.x() << ","
                                      << op.rect.y() << " mm: \"" << op.text.toStdString() << "\"";
        }
    }
}

// The lines of page `p` under its page and column headers, above its footer.
QStringList bodyLines(const report::Document& doc, const report::Layout& layout, int p) {
    const double top = layout.page.top + (layout.pageHeader.present ? layout.pageHeader.height : 0) +
                       (layout.columnHeader.present ? layout.columnHeader.height : 0);
    const double bottom = layout.page.pageSize().height() - layout.page.bottom -
                          (layout.pageFooter.present ? layout.pageFooter.height : 0);
    report::Document body;
    body.pages.append(report::Page());
    for (const report::DrawOp& op : doc.pages[p].ops)
        if (op.kind == report::DrawOp::Text && op.rect.top() >= top - 0.01 && op.rect.bottom() <= bottom + 0.01)
            body.pages[0].ops.append(op);
    return body.pageText(0);
}

// Page breaks over groups of every size from one row to more than a page:
// each page after the first names the goods it continues or starts in its
// first line, with a row of that goods under it, never a subtotal alone.
TEST(PageBreaks, AGroupFooterGoesWithItsLastRow) {
    const struct {
        const char* layout;
        const char* footer;
    } cases[] = {{"rpdayig", "小計"}, {"rpdgqty", "小計"}, {"rpdgqtyw", "小計"}};
    install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const report::Layout layout = report::Layout::load(QDir(shippedFolder()).filePath(c.layout + QStringLiteral(".json")));
        for (int size = 1; size <= 40; ++size) {
            SCOPED_TRACE(size);
            const FullRun run = runFull(layout, false, 50, [size](int row, const QString& column) {
                return column == QLatin1String("goodno") ? QVariant(QStringLiteral("G%1").arg(row / size, 3, 10, QChar(u'0')))
                                                         : QVariant();
            });
            ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
            ASSERT_GT(run.doc.pageCount(), 1);
            for (int p = 1; p < run.doc.pageCount(); ++p) {
                const QStringList lines = bodyLines(run.doc, layout, p);
                ASSERT_GE(lines.size(), 1) << "page " << p + 1;
                // The summary may start a page of its own.
                if (lines.size() == 1 && p == run.doc.pageCount() - 1) continue;
                EXPECT_TRUE(lines[0].startsWith(u'G') || lines[0].contains(QLatin1String(" G"))) << "page " << p + 1 << ": " << lines[0].toStdString();
                EXPECT_FALSE(lines.value(1).contains(QString::fromUtf8(c.footer))) << "page " << p + 1 << ": " << lines.mid(0, 2).join(" / ").toStdString();
            }
        }
    }
}

// Documents whose items take one to six lines of description: no page
// starts with the rest of an item cut from its number, and the shipping
// marks and remarks print on one page, under their caption.
TEST(PageBreaks, AnItemsLinesAndTheMarksStayTogether) {
    const char* layouts[] = {"rpinvoA", "rpinvo_udf", "rppacka", "rppack_udf", "rpquot1",  "rpquot2",
                             "rpquot3", "rpquot4a",   "rpquot_udf", "rpsalcA", "rpsalc_udf"};
    install();
    auto lines = [](const QString& what, int n) {
        QStringList out;
        for (int k = 1; k <= n; ++k) out << what + QString::number(k);
        return out.join(u'\n');
    };
    for (const char* name : layouts) {
        SCOPED_TRACE(name);
        const report::Layout layout = report::Layout::load(QDir(shippedFolder()).filePath(name + QStringLiteral(".json")));
        // The quotations print their remarks, no shipping marks.
        bool marks = false;
        for (const report::Item& it : layout.summary.items) marks = marks || it.text.contains(QLatin1String("SHIPPING MARKS"));
        for (int n = 1; n <= 6; ++n)
            for (const int count : {20, 27, 33}) {
                SCOPED_TRACE(std::to_string(count) + " items of " + std::to_string(n) + " lines");
                const FullRun run = runFull(layout, false, count, [&](int row, const QString& column) -> QVariant {
                    if (column == QLatin1String("goodno")) return QStringLiteral("ITEM%1").arg(row + 1);
                    if (column == QLatin1String("desc2")) return lines(QStringLiteral("DESC LINE "), n);
                    if (column.startsWith(QLatin1String("ctmdesc"))) return QString();
                    if (column == QLatin1String("cShipmark")) return lines(QStringLiteral("MARK "), 8);
                    if (column == QLatin1String("cRemark")) return lines(QStringLiteral("NOTE "), 8);
                    return {};
                });
                ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
                for (int p = 1; p < run.doc.pageCount(); ++p) {
                    const QString first = bodyLines(run.doc, layout, p).value(0);
                    EXPECT_TRUE(first.contains(QLatin1String("ITEM")) || !first.contains(QLatin1String("DESC LINE")))
                        << "page " << p + 1 << " starts: " << first.toStdString();
                }
                for (int p = 0; p < run.doc.pageCount(); ++p) {
                    const QString text = run.doc.pageText(p).join(u'\n');
                    if (!text.contains(QLatin1String("MARK ")) && !text.contains(QLatin1String("NOTE "))) continue;
                    for (const char* part : {"SHIPPING MARKS", "MARK 1", "MARK 8", "NOTE 1", "NOTE 8"})
                        if (marks || !QByteArray(part).contains("MARK")) {
                            EXPECT_TRUE(text.contains(QLatin1String(part))) << "page " << p + 1 << " lacks " << part;
                        }
                }
            }
    }
}

// A kind of stored text that must print whole: what it is, the field names
// that say so, and whether a stretching item (a memo's) keeps it whole too.
struct WholeText {
    const char* what;
    QRegularExpression field;
    bool stretches;
};

const std::vector<WholeText>& wholeTexts() {
    static const std::vector<WholeText> kinds{
        // customer, supplier, goods, store, representative …
        {"name", QRegularExpression(QStringLiteral("name")), false},
        {"address", QRegularExpression(QStringLiteral("^e?addr")), true},
        {"telephone or fax", QRegularExpression(QStringLiteral("^(mob)?(tel|fax)[0-9]*$")), false},
        {"contact", QRegularExpression(QStringLiteral("^(attention|contact)")), false},
        {"e-mail address", QRegularExpression(QStringLiteral("^e?mail")), false},
        {"remark", QRegularExpression(QStringLiteral("^(rem|remark)[0-9]*$")), true},
        {"description, size or packing", QRegularExpression(QStringLiteral("^(desc[0-9]*|spec|packing[0-9]*)$")), true},
    };
    return kinds;
}

// The stored fields of a kind: its text fields, and its memos where a
// stretching item keeps it whole.
QSet<QString> storedFieldsOf(const WholeText& kind) {
    QSet<QString> out;
    const db::Registry& r = schema::registry();
    for (const QString& base : r.databases())
        for (const db::TableDef* t : r.tables(base))
            for (const db::FieldDef& f : t->fields) {
                const bool text = f.type == db::FieldType::C || (kind.stretches && f.type == db::FieldType::M);
                if (text && kind.field.match(f.name).hasMatch()) out.insert(f.name);
            }
    return out;
}

// The stored fields an expression prints: the field (of the row or a
// relation) or a print window's variable holding one (cCtmname, lcEctmname).
QStringList fieldsIn(const QString& expr, const QSet<QString>& fields) {
    QStringList out;
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    static const QRegularExpression literal(QStringLiteral("'[^']*'|\"[^\"]*\""));
    for (auto m = word.globalMatch(QString(expr).replace(literal, QStringLiteral("''"))); m.hasNext();) {
        const QString w = m.next().captured();
        const QString l = w.toLower();
        const bool marked = w.size() > 2 && w[1].isUpper();
        const bool marked2 = w.size() > 3 && w.startsWith(QLatin1String("lc")) && w[2].isUpper();
        if (fields.contains(l) || (marked && fields.contains(l.mid(1))) || (marked2 && fields.contains(l.mid(2))))
            out << w;
    }
    return out;
}

// The items of a layout printing a stored text of `kind` that are not kept
// whole (shrink, or stretch where the kind allows it) or whose expression
// cuts the text short itself.
QStringList notWhole(const report::Layout& layout, const WholeText& kind, const QSet<QString>& fields) {
    static const QRegularExpression cutShort(QStringLiteral("(left|substr|padr)\\(\\s*([A-Za-z_.]+)\\s*,"));
    QVector<std::pair<QString, const report::Band*>> bands{
        {"title", &layout.title},     {"pageHeader", &layout.pageHeader}, {"columnHeader", &layout.columnHeader},
        {"detail", &layout.detail},   {"summary", &layout.summary},       {"pageFooter", &layout.pageFooter}};
    for (const report::Group& g : layout.groups) {
        bands.append({"group " + g.name + " header", &g.header});
        bands.append({"group " + g.name + " footer", &g.footer});
    }
    QStringList out;
    for (const auto& [band, b] : bands)
        for (int i = 0; i < b->items.size(); ++i) {
            const report::Item& it = b->items[i];
            if (it.kind != report::ItemKind::Field || fieldsIn(it.expr, fields).isEmpty()) continue;
            bool cut = false;
            for (auto m = cutShort.globalMatch(it.expr); m.hasNext();)
                cut = cut || !fieldsIn(m.next().captured(2).section(u'.', -1), fields).isEmpty();
            if (cut || !(it.shrink || (kind.stretches && it.stretch)))
                out << band + " #" + QString::number(i + 1) + (cut ? " cuts it short: " : " not kept whole: ") + it.expr;
        }
    return out;
}

// The full-width run sees only the texts kept whole: every item printing a
// name must be one (shrink), and no expression may cut a name short itself.
TEST(FullWidthLayouts, EveryNamePrintsWhole) {
    const WholeText& names = wholeTexts().front();
    const QSet<QString> fields = storedFieldsOf(names);
    ASSERT_TRUE(fields.contains("ectmname"));
    const QDir folder(shippedFolder());
    for (const QString& file : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        const report::Layout layout = report::Layout::load(folder.filePath(file));
        const QStringList faults = notWhole(layout, names, fields);
        EXPECT_TRUE(faults.isEmpty()) << layout.name.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
    }
}

// So do addresses, telephones, contacts, e-mail addresses, remarks and
// descriptions: one message per layout, naming its items.
TEST(FullWidthLayouts, EveryAddressContactAndRemarkPrintsWhole) {
    const QDir folder(shippedFolder());
    const QStringList files = folder.entryList({"*.json"}, QDir::Files, QDir::Name);
    for (size_t k = 1; k < wholeTexts().size(); ++k) {
        const WholeText& kind = wholeTexts()[k];
        SCOPED_TRACE(kind.what);
        const QSet<QString> fields = storedFieldsOf(kind);
        ASSERT_FALSE(fields.isEmpty());
        for (const QString& file : files) {
            const report::Layout layout = report::Layout::load(folder.filePath(file));
            const QStringList faults = notWhole(layout, kind, fields);
            EXPECT_TRUE(faults.isEmpty()) << layout.name.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
        }
    }
}

}  // namespace
}  // namespace zq::printing
