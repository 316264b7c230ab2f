#pragma once
// Print windows' tests: the shipped layouts installed in the program folder,
// and every print to the printer caught with the rows of the report cursor
// it printed; the print services are given back afterwards. A stand-in
// document window for the document prints, and its Print button driven.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QStringList>

#include <functional>
#include <vector>

#include "framework/cmdmenu.h"
#include "framework/prtseter.h"
#include "framework/recordwindow.h"
#include "pdftext.h"
#include "platform/db/decimal.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"
#include "printing/printwindow.h"
#include "runtime/msgbox.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq::test {

// A value as the tests compare it: decimals without trailing zeros, dates ISO.
inline QString textOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// The rows a print's job printed, each its fields' values by name.
inline QVector<QVariantMap> printedRows(const printing::ReportJob& job) {
    QVector<QVariantMap> out;
    const report::RowSource* rows = job.data.rows;
    if (!rows) return out;
    const QStringList names = rows->fieldNames();
    for (int r = 0; r < rows->rowCount(); ++r) {
        QVariantMap row;
        for (int f = 0; f < names.size(); ++f) row[names[f]] = rows->value(r, f);
        out << row;
    }
    return out;
}

// Copies the shipped layouts missing from `rptFolder` there; how many.
inline int copyShippedLayouts(const QString& rptFolder) {
    return printing::copyMissingLayouts(testDirOf(__FILE__) + "/../../resources/rpt", rptFolder);
}

// Installs the print services and hands every print to the printer (kind
// 1) or the plain preview (kind 2) to `caught` with its job and the print
// window; the outputs as they were are answered, for the bed to give back.
using Caught = std::function<void(int kind, const printing::ReportJob&, const report::Document&, QWidget* parent)>;
inline printing::Outputs catchPrints(Caught caught) {
    printing::install();
    const printing::Outputs saved = printing::outputs();
    printing::outputs().printer = [caught](const printing::ReportJob& j, const report::Document& d, report::PageRange,
                                           QWidget* p) { caught(1, j, d, p); };
    printing::outputs().preview = [caught](const printing::ReportJob& j, const report::Document& d, QWidget* p) {
        caught(2, j, d, p);
    };
    return saved;
}

class PrintCapture {
public:
    // What one print handed to the printer: the pages and the report rows.
    struct Printed {
        report::Document doc;
        QStringList rows;  // the chosen columns of each row, "|" between them
    };

    explicit PrintCapture(const QDir& programFolder) : m_folder(programFolder) {
        printing::installDefaultLayouts(m_folder.filePath("rpt"));
        m_services = fw::printServices();
        printing::install();
        m_outputs = printing::outputs();
        printing::outputs().printer = [this](const printing::ReportJob& job, const report::Document& d,
                                             report::PageRange, QWidget*) {
            Printed p;
            p.doc = d;
            if (const report::RowSource* rows = job.data.rows)
                for (int r = 0; r < rows->rowCount(); ++r) {
                    QStringList parts;
                    for (const QString& c : columns) parts << textOf(rows->value(r, rows->fieldIndex(c))).trimmed();
                    p.rows << parts.join(u'|');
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
    // Presses the printer button of `p`; the print caught, or nothing.
    const Printed* printOut(printing::PrintWindow* p) {
        const size_t before = printed.size();
        MsgboxAnswerer answers;
        test::clickButton(p->panel()->button("prtbtn"));
        if (printed.size() > before) return &printed.back();
        ADD_FAILURE() << "nothing printed: " << shown(answers).join(u'\n').toStdString();
        return nullptr;
    }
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
    printing::Outputs m_outputs;
    fw::PrintServices m_services;
};

// A document window as its print sees it: the header view `header` of
// table `table` keyed by `key`, on the number it is opened with; one page
// ITEM with the line view `lines`, the goods code under `goodsCaption`; the
// Print button opening `print`.
class PrintedDocument : public fw::RecordWindow {
public:
    PrintedDocument(const rt::WindowArgs& args, const QString& name, const QString& title, const QString& header,
                    const QString& table, const QString& key, const QString& lines, const QString& print,
                    const QString& goodsCaption)
        : RecordWindow({.name = name,
                        .title = title,
                        .view = header,
                        .key = key,
                        .keyPickTable = table,
                        .printWindow = print,
                        .pages = {QStringLiteral("ITEM")},
                        .lines = {{.view = lines, .page = 1, .columns = {{QStringLiteral("goodno"), goodsCaption}}}}}) {
        finish(args);
    }
};

// Presses the Print button of document window `w` and runs `act` on the
// print window named `print` as it shows (in its modal frame or a window of
// its own), which is closed by its exit button afterwards; then closes `w`.
template <class P>
void printFrom(fw::RecordWindow* w, const QString& print, const std::function<void(P*)>& act) {
    bool ran = false;
    whenShown(print, [&](QWidget* shown) {
        auto* p = qobject_cast<P*>(shown);
        if (!p) p = shown->findChild<P*>();
        ASSERT_TRUE(p);
        act(p);
        ran = true;
        test::clickButton(p->panel()->button("exitbtn"));
    });
    QAbstractButton* prn = w->cmd()->button("prnbtn");
    ASSERT_TRUE(prn && prn->isEnabled());
    test::clickButton(prn);
    EXPECT_TRUE(ran);
    test::clickButton(w->cmd()->button("closebtn"));
}

}  // namespace zq::test
