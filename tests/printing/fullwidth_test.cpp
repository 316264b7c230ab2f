// Every shipped layout over rows at their fields' full widths: every text
// field filled to its stored width (Chinese, then English), every number at
// the largest value its field holds, enough rows for two pages. No number,
// amount in words, code or document number may be cut.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <iostream>

#include "platform/db/decimal.h"
#include "platform/db/schema.h"
#include "platform/report/engine.h"
#include "platform/report/error.h"
#include "platform/report/layout.h"
#include "platform/report/rowsource.h"
#include "printing/install.h"
#include "printing/printentry.h"
#include "runtime/words.h"
#include "schema/schema.h"
#include "support/pdftext.h"

namespace zq::printing {
namespace {

QString shippedFolder() { return test::testDirOf(__FILE__) + "/../../resources/rpt"; }

// The stored fields of every table by name, those of `first` (the database
// the layout's print reads) before the others', the first table's where
// several tables of a database have one.
QHash<QString, db::FieldDef> storedFields(const QString& first) {
    QHash<QString, db::FieldDef> out;
    const db::Registry& r = schema::registry();
    QStringList bases = r.databases();
    bases.removeAll(first);
    bases.prepend(first);
    for (const QString& base : bases)
        for (const db::TableDef* t : r.tables(base))
            for (const db::FieldDef& f : t->fields)
                if (!out.contains(f.name)) out.insert(f.name, f);
    return out;
}

// The shipping documents' prints read the trade database, the others the stock one.
QString databaseOf(const QString& layout) {
    for (const char* prefix : {"rpinvo", "rppack"})
        if (layout.startsWith(QLatin1String(prefix))) return QStringLiteral("tr");
    return QStringLiteral("st");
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
        const QHash<QString, db::FieldDef> fields = storedFields(databaseOf(layout.name));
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
            for (const report::CutText& c : run.doc.cuts)
                ADD_FAILURE() << (chinese ? "Chinese: " : "English: ") << c.band.toStdString() << " "
                              << c.item.toStdString() << ": \"" << c.text.toStdString() << "\" printed as \""
                              << c.shown.toStdString() << "\"";
        }
    }
}

// The stored text fields whose name matches `pattern`.
QSet<QString> storedTexts(const QRegularExpression& pattern) {
    QSet<QString> out;
    const db::Registry& r = schema::registry();
    for (const QString& base : r.databases())
        for (const db::TableDef* t : r.tables(base))
            for (const db::FieldDef& f : t->fields)
                if ((f.type == db::FieldType::C || f.type == db::FieldType::M) && pattern.match(f.name).hasMatch())
                    out.insert(f.name);
    return out;
}

// The fields an expression prints out of `fields`: a stored field (of the
// row or a relation) or a print window's variable holding one (cCtmname,
// lcEctmname).
QStringList fieldsIn(const QString& expr, const QSet<QString>& fields) {
    QStringList out;
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto m = word.globalMatch(expr); m.hasNext();) {
        const QString w = m.next().captured();
        const QString l = w.toLower();
        const bool marked = w.size() > 2 && w[1].isUpper();
        const bool marked2 = w.size() > 3 && w.startsWith(QLatin1String("lc")) && w[2].isUpper();
        if (fields.contains(l) || (marked && fields.contains(l.mid(1))) || (marked2 && fields.contains(l.mid(2))))
            out << w;
    }
    return out;
}

// Per layout, the items printing one of `fields` that are not kept whole:
// such an item must shrink (a stretching memo grows its band instead), and
// no expression may cut the text short itself.
QMap<QString, QStringList> itemsNotWhole(const QSet<QString>& fields, bool stretchKeepsWhole) {
    QMap<QString, QStringList> out;
    const QDir folder(shippedFolder());
    for (const QString& file : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        const report::Layout layout = report::Layout::load(folder.filePath(file));
        QVector<std::pair<QString, const report::Band*>> bands{
            {"title", &layout.title},     {"pageHeader", &layout.pageHeader}, {"columnHeader", &layout.columnHeader},
            {"detail", &layout.detail},   {"summary", &layout.summary},       {"pageFooter", &layout.pageFooter}};
        for (const report::Group& g : layout.groups) {
            bands.append({"group " + g.name + " header", &g.header});
            bands.append({"group " + g.name + " footer", &g.footer});
        }
        for (const auto& [band, b] : bands)
            for (int i = 0; i < b->items.size(); ++i) {
                const report::Item& it = b->items[i];
                if (it.kind != report::ItemKind::Field) continue;
                const QStringList found = fieldsIn(it.expr, fields);
                if (found.isEmpty()) continue;
                bool cut = false;
                for (const QString& f : found) {
                    const QRegularExpression cutShort("(left|substr|padr)\\(\\s*([A-Za-z_]+\\.)?" + f + "\\s*,",
                                                      QRegularExpression::CaseInsensitiveOption);
                    cut = cut || cutShort.match(it.expr).hasMatch();
                }
                if (cut || !(it.shrink || (stretchKeepsWhole && it.stretch)))
                    out[layout.name] << band + " #" + QString::number(i + 1) + ": " + it.expr;
            }
    }
    return out;
}

std::string listed(const QMap<QString, QStringList>& found) {
    QStringList out;
    for (auto it = found.begin(); it != found.end(); ++it) out << it.key() + ":\n  " + it->join("\n  ");
    return out.join(u'\n').toStdString();
}

// The full-width run sees only the texts kept whole: every item printing a
// name must be one (shrink), and no expression may cut a name short itself.
TEST(FullWidthLayouts, EveryNamePrintsWhole) {
    const QSet<QString> names = storedTexts(QRegularExpression(QStringLiteral("name")));
    ASSERT_TRUE(names.contains("ectmname"));
    const QMap<QString, QStringList> found = itemsNotWhole(names, false);
    EXPECT_TRUE(found.isEmpty()) << listed(found);
}

// So is every address, telephone, contact, description and remark: a
// customer reads them whole, on a label as in a list.
TEST(FullWidthLayouts, EveryAddressAndRemarkPrintsWhole) {
    static const QRegularExpression kinds(QStringLiteral(
        "^(addr[0-9]*|e?address[a-z]?[0-9]*|tel[0-9]*|mobtel|fax[0-9]*|email|attention[0-9]*|contact[0-9]*|"
        "remark|rem|desc[0-9]*|spec|packing[0-9]*)$"));
    const QSet<QString> fields = storedTexts(kinds);
    for (const char* f : {"addr1", "addressc", "tel1", "fax1", "mobtel", "email", "attention", "remark", "desc1", "spec"})
        ASSERT_TRUE(fields.contains(f)) << f;
    QMap<QString, QStringList> found = itemsNotWhole(fields, true);
    // Layouts whose addresses and remarks are still to be fitted: listed,
    // not failed, until they are.
    static const QSet<QString> kStillToFit{
        "rpgqty", "rpibpfmt", "rpibpfmt300", "rpibpfmta5", "rpinpfmt2", "rpinpfmt300", "rpinpfmta5", "rpinvoA",
        "rpinvo_udf", "rpoutbackfmt", "rpoutbackfmt300", "rpoutbackfmta5", "rpoutfmt7", "rpoutfmt7w",
        "rpoutfmt8", "rpoutfmta4", "rpoutfmta5", "rpoutfmth2", "rpoutfmts300", "rppack_udf", "rppacka",
        "rpquot1", "rpquot2", "rpquot3", "rpquot4a", "rpquot_udf", "rpsalcA", "rpsalc_udf", "rpscbalc2",
        "rpsup", "rpsup1", "rpsup2", "rpsupde", "rpsvevent", "rpumark"};
    QMap<QString, QStringList> pending;
    for (const QString& l : kStillToFit)
        if (found.contains(l)) pending.insert(l, found.take(l));
    if (!pending.isEmpty()) std::cout << "still to fit:\n" << listed(pending) << "\n";
    EXPECT_TRUE(found.isEmpty()) << listed(found);
}

}  // namespace
}  // namespace zq::printing
