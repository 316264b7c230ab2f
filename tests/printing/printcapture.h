#pragma once
// Print windows' tests: the shipped layouts installed in the program folder,
// and every print to the printer caught with the rows of the report cursor
// it printed; the print services are given back afterwards.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QStringList>

#include <functional>
#include <vector>

#include "framework/prtseter.h"
#include "pdftext.h"
#include "platform/db/decimal.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"
#include "runtime/msgbox.h"

namespace zq::test {

// A value as the tests compare it: decimals without trailing zeros, dates ISO.
inline QString textOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

class PrintCapture {
public:
    // What one print handed to the printer: the pages and the report rows.
    struct Printed {
        report::Document doc;
        QStringList rows;  // the chosen columns of each row, "|" between them
    };

    // `session` gives the print window's open tables at the time of a print.
    PrintCapture(const QDir& programFolder, std::function<db::DataSession*()> session)
        : m_folder(programFolder), m_session(std::move(session)) {
        printing::installDefaultLayouts(m_folder.filePath("rpt"));
        m_services = fw::printServices();
        printing::install();
        m_outputs = printing::outputs();
        printing::outputs().printer = [this](const report::Document& d, report::PageRange, QWidget*) {
            Printed p;
            p.doc = d;
            if (db::DataSession* s = m_session()) {
                db::Cursor& t = s->at(s->selected());
                for (int i = 0; i < t.rowsInOrder(); ++i) {
                    t.gotoRow(i);
                    QStringList parts;
                    for (const QString& c : columns) parts << textOf(t.value(c)).trimmed();
                    p.rows << parts.join(u'|');
                }
            }
            printed.push_back(p);
        };
    }
    ~PrintCapture() {
        printing::outputs() = m_outputs;
        fw::printServices() = m_services;
        printing::setPreviewerHook({});
    }
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    // The last print's text, compared with <expectedDir>/<name>.txt.
    void expectPrinted(const QString& expectedDir, const QString& name) const {
        ASSERT_FALSE(printed.empty());
        const QString pdf = m_folder.filePath(name + ".pdf");
        report::writePdf(printed.back().doc, pdf);
        expectGolden(expectedDir, name, pdfText(pdf));
    }
    QString variable(const char* name) const { return textOf(printed.back().doc.variables.value(name)); }
    // The messages shown, kind first, without the print entry's wait message.
    static QStringList shown(const MsgboxAnswerer& a) {
        QStringList out;
        for (const MsgboxRecord& r : a.messages())
            if (r.kind != u'C') out << QString(r.kind) + r.text;
        return out;
    }

    QStringList columns;
    std::vector<Printed> printed;

private:
    QDir m_folder;
    std::function<db::DataSession*()> m_session;
    printing::Outputs m_outputs;
    fw::PrintServices m_services;
};

}  // namespace zq::test
