// Every shipped layout over rows at their fields' full widths: every text
// field filled to its stored width (Chinese, then English), every number at
// the largest value its field holds, enough rows for two pages. No number,
// amount in words, code or document number may be cut.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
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

// The largest value of a number field: N(14,4) holds 999,999,999.9999.
double largest(const db::FieldDef& f) {
    const int whole = f.width - f.decimals - (f.decimals > 0 ? 1 : 0);
    return std::pow(10.0, whole) - std::pow(10.0, -f.decimals);
}

QVariant fullValue(const db::FieldDef& f, bool chinese) {
    switch (f.type) {
    case db::FieldType::C: return fullText(f.width, chinese);
    case db::FieldType::N: return largest(f);
    case db::FieldType::D: return QDate(2026, 12, 28);
    case db::FieldType::L: return true;
    case db::FieldType::M: return fullText(120, chinese);
    default: return 999999;
    }
}

// A name the layout uses that no table stores is a print window's variable:
// cX a text (the stored field X's, when there is one), nX a number, dX a date.
QVariant variableValue(const QHash<QString, db::FieldDef>& fields, const QString& name, bool chinese) {
    // The total in words of the largest total a document's amount holds.
    if (name == QLatin1String("cCapprice")) return rt::capprice(Decimal(999999999));
    for (const char* words : {"cTotamo", "cTotamoo", "cOtotamo"})
        if (name == QLatin1String(words)) return cap(QStringLiteral("999999999.99"));
    auto it = fields.constFind(name.toLower());
    if (it != fields.constEnd()) return fullValue(*it, chinese);
    const QString rest = name.size() > 1 ? name.mid(1).toLower() : QString();
    const bool marked = name.size() > 1 && (name[1].isUpper() || name[1].isDigit());
    if (name.startsWith(u'n') && marked) return 999999999.99;
    if (name.startsWith(u'd') && marked) return QDate(2026, 12, 28);
    if (name.startsWith(u'c') && marked) {
        auto f = fields.constFind(rest);
        if (f != fields.constEnd() && f->type == db::FieldType::C) return fullValue(*f, chinese);
    }
    return fullText(20, chinese);
}

struct FullRun {
    report::Document doc;
    QString failure;
};

FullRun runFull(const report::Layout& layout, bool chinese) {
    FullRun out;
    try {
        const QHash<QString, db::FieldDef> fields = storedFields(tablesOf(layout.name), databaseOf(layout.name));
        // The related rows hold every stored field at full width; a key
        // matches the row's when both are the same stored field.
        QStringList cols;
        QVariantList values;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            cols << it.key();
            values << fullValue(*it, chinese);
        }
        report::TableRows related(cols, QVector<QVariantList>{values});
        report::TableRows none({}, {QVariantList{}});  // one row, so the detail's names are asked for too
        report::ReportData probe{&none, {}};
        for (const report::Relation& rel : layout.relations) probe.addSource(rel.source, &related);
        // First the names nothing defines, then rows holding each at full width.
        report::RunOptions options = reportOptions({});
        options.blankUnknownNames = true;
        const QStringList names = report::paginate(layout, probe, options).blankNames;
        QStringList columns;
        QVariantList row;
        for (const QString& n : names) {
            columns << n;
            row << variableValue(fields, n, chinese);
        }
        // A line's number and the first print of a line are what every
        // line shows; the goods numbers print as both kinds.
        QVector<QVariantList> rows(45, row);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < columns.size(); ++c) {
                if (columns[c] == QLatin1String("line_no")) rows[r][c] = r + 1;
                if (columns[c] == QLatin1String("no")) rows[r][c] = 1;
                if (columns[c] == QLatin1String("lcGtype")) rows[r][c] = 2;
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

TEST(FullWidthLayouts, NoShippedLayoutCutsANumberOrCode) {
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
            for (const report::CutText& c : run.doc.cuts)
                ADD_FAILURE() << (chinese ? "Chinese: " : "English: ") << c.band.toStdString() << " "
                              << c.item.toStdString() << ": \"" << c.text.toStdString() << "\" printed as \""
                              << c.shown.toStdString() << "\"";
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
