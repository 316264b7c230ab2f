// Every shipped layout against the prints that print on it: each name a
// layout's code reads is a field of the print's rows, a report variable the
// print or every run sets; each source its relations read is one the print
// hands over, and each field read through a relation is one that source
// holds. A shipped layout no print prints on, and a declared layout that is
// not shipped, are faults too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "app/windowset.h"
#include "platform/report/layout.h"
#include "platform/report/names.h"
#include "printing/install.h"
#include "printing/printentry.h"
#include "schema/schema.h"
#include "pdftext.h"

namespace zq::test {
namespace {

QString shippedFolder() { return testDirOf(__FILE__) + "/../../resources/rpt"; }

// The fields of an ST table ("ctm"), a table of another database
// ("tr.iitem") or the columns of a view ("opitem_v").
QStringList tableFields(const QString& table) {
    const db::Registry& r = schema::registry();
    QStringList out;
    if (const db::ViewDef* v = r.findView(table)) {
        for (const db::ViewColumn& c : v->columns) out << c.name;
        return out;
    }
    const qsizetype dot = table.indexOf(u'.');
    const db::TableDef* t = r.findTable(dot < 0 ? QStringLiteral("st") : table.left(dot), table.mid(dot + 1));
    if (t)
        for (const db::FieldDef& f : t->fields) out << f.name;
    return out;
}

TEST(PrintInputs, EveryShippedLayoutReadsOnlyWhatItsPrintsProvide) {
    printing::install();
    registerProgramWindows();
    const QVector<printing::PrintInputs> prints = printing::declaredPrints();
    ASSERT_FALSE(prints.isEmpty());
    const QStringList everyRun = printing::reportOptions({}).variables.keys();

    QStringList faults;
    QSet<QString> printed;
    for (const printing::PrintInputs& p : prints) {
        QSet<QString> provided(everyRun.begin(), everyRun.end());
        for (const QString& table : p.rows) {
            const QStringList fields = tableFields(table);
            if (fields.isEmpty()) faults << p.print + ": rows of unknown table " + table;
            for (const QString& f : fields) provided.insert(f);
        }
        for (const QString& n : p.fields + p.variables) provided.insert(n);
        for (const QString& name : p.layouts) {
            printed.insert(name.toLower());
            const QString path = QDir(shippedFolder()).filePath(name + ".json");
            if (!QFileInfo::exists(path)) {
                faults << p.print + ": " + name + " is not shipped";
                continue;
            }
            const report::LayoutReads reads = report::layoutReads(report::Layout::load(path));
            QStringList missing;
            for (const QString& n : reads.names)
                if (!provided.contains(n)) missing << n;
            if (!missing.isEmpty()) faults << p.print + "/" + name + " reads " + missing.join(", ");
            for (const QString& source : reads.sources) {
                if (!p.sources.contains(source, Qt::CaseInsensitive)) {
                    faults << p.print + "/" + name + " relates to " + source + ", not handed over";
                    continue;
                }
                const QStringList held = tableFields(source);
                QStringList absent;
                for (const QString& f : reads.members.value(source))
                    if (!held.contains(f, Qt::CaseInsensitive)) absent << f;
                if (!absent.isEmpty()) faults << p.print + "/" + name + " reads " + source + "." + absent.join(", " + source + ".");
            }
        }
    }
    for (const QFileInfo& f : QDir(shippedFolder()).entryInfoList({"*.json"}, QDir::Files, QDir::Name))
        if (!printed.contains(f.completeBaseName().toLower())) faults << f.completeBaseName() + " is printed by no print";
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

}  // namespace
}  // namespace zq::test
