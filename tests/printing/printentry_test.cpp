// The print entry over a real work table and a layout in a program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/database.h"
#include "platform/report/functions.h"
#include "framework/prtseter.h"
#include "printing/install.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace {

using namespace zq;
using printing::ReportInput;

// 20 mm rows on A4 with 12 mm margins: 12 rows a page, 30 rows fill 3 pages.
const char* kLayout = R"({
  "format": 1,
  "page": {"paper": "A4", "orientation": "portrait", "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}},
  "font": {"name": "新細明體", "size": 10},
  "bands": {
    "detail": {"height": 20, "items": [{"type": "field", "x": 0, "y": 0, "width": 60, "height": 6, "expr": "ctmno"}]},
    "pageFooter": {"height": 8, "items": [{"type": "field", "x": 0, "y": 1, "width": 180, "height": 6,
                   "expr": "'第 ' + _pageno + ' 頁 / 共 ' + nTotpage + ' 頁'"}]}
  }
})";

class PrintEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir root(dir.path());
        for (const char* f : {"rpt", "prg", "tmp", "data"}) root.mkpath(QString::fromLatin1(f));
        rt::setProgramFolder(dir.path());
        rt::state()._xtemppath = root.filePath(QStringLiteral("tmp")) + u'/';
        rt::settings().setText(u'1', QString(500, u' '));
        QFile f(root.filePath(QStringLiteral("rpt/RpTest.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLayout);
        f.close();

        db::OpenOptions opts;
        opts.dataFolder = root.filePath(QStringLiteral("data"));
        opts.tempFolder = dir.path();
        database = db::Database::open(opts);
        database->setRegistry(&schema::registry());
        session = std::make_unique<db::DataSession>(*database, schema::registry());
        cursor = &rt::createdbf(*session, rt::tempfile(QStringLiteral("F")),
                                {QStringLiteral("ctmno C(10)"), QStringLiteral("ctmname C(40)")});
        for (int i = 1; i <= 30; ++i) {
            cursor->append();
            cursor->setValue(QStringLiteral("ctmno"), QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')));
            cursor->setValue(QStringLiteral("ctmname"), QStringLiteral("客戶%1").arg(i));
        }
        ASSERT_TRUE(cursor->tableupdate());
        session->select(cursor->alias());

        printing::setPreviewerHook({});
        saved = printing::outputs();
        printing::outputs().printer = [this](const report::Document& d, report::PageRange r, QWidget*) {
            ++printed;
            range = r;
            pages = d.pageCount();
            footer = d.pageText(0).join(u'\n');
            positionAtOutput = cursor->position();
        };
        printing::outputs().preview = [this](const report::Document& d, QWidget*) {
            ++previewed;
            pages = d.pageCount();
        };
    }
    void TearDown() override {
        printing::outputs() = saved;
        printing::setPreviewerHook({});
        rt::settings().setText(u'1', QString());
    }
    void setSetting112(const QString& v) {
        QString s = QString(500, u' ');
        s.replace(111, 1, v.isEmpty() ? QStringLiteral(" ") : v);
        rt::settings().setText(u'1', s);
    }
    ReportInput input(const QVariant& totpage = double(-1)) {
        ReportInput in;
        in.session = session.get();
        if (totpage.isValid()) in.variables[QStringLiteral("nTotpage")] = totpage;
        return in;
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::DataSession> session;
    db::Cursor* cursor = nullptr;
    printing::Outputs saved;
    int printed = 0, previewed = 0, pages = 0, positionAtOutput = -2;
    report::PageRange range{-1, -1};
    QString footer;
};

TEST_F(PrintEntryTest, CountingModesDecideWhatTheLayoutSees) {
    struct Case {
        const char* setting;
        QVariant totpage;  // invalid: not set by the caller
        double after;
    };
    const Case cases[] = {
        {"", -1.0, 3},     {"", 0.0, 3},       {"", -2.0, 3}, {"", QVariant(), 3},
        {"", QStringLiteral("x"), 3},          {"", -3.0, -3}, {"", 7.0, 7},
        {"1", 7.0, 3},     {"2", -3.0, 3},     {"1", -1.0, 3},
    };
    for (const Case& c : cases) {
        MsgboxAnswerer answers;
        setSetting112(QString::fromLatin1(c.setting));
        ReportInput in = input(c.totpage);
        printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), 0, 0, {}, in);
        const QString label = QStringLiteral("1/112 '%1' nTotpage %2").arg(c.setting, c.totpage.toString());
        EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), c.after) << qPrintable(label);
        EXPECT_TRUE(footer.contains(QStringLiteral("第 1 頁 / 共 %1 頁").arg(c.after)))
            << qPrintable(label) << qPrintable(footer);
        EXPECT_EQ(pages, 3);
        ASSERT_EQ(answers.count(), 1) << qPrintable(answers.last().text);
    }
    // No counting file is left behind in the temporary folder.
    EXPECT_TRUE(QDir(rt::state()._xtemppath).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintEntryTest, PrinterPageRanges) {
    struct Case {
        int first, last, wantFirst, wantLast;
    };
    const Case cases[] = {{0, 0, 0, 0}, {0, 5, 0, 0}, {5, 0, 0, 0}, {2, 3, 2, 3}, {9, 5, 5, 9}, {2, 2, 2, 2}};
    for (const Case& c : cases) {
        MsgboxAnswerer answers;
        cursor->gotoRow(10);
        ReportInput in = input();
        printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), c.first, c.last, {}, in);
        EXPECT_EQ(range.first, c.wantFirst) << c.first << "-" << c.last;
        EXPECT_EQ(range.last, c.wantLast) << c.first << "-" << c.last;
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'C');
        EXPECT_EQ(answers.last().text, QStringLiteral("報表資料整理中,請稍後!...."));
        EXPECT_EQ(positionAtOutput, 0);
        EXPECT_EQ(cursor->position(), 0);  // left at its first record
    }
    EXPECT_EQ(printed, 6);
}

TEST_F(PrintEntryTest, PreviewAndPreviewer) {
    ReportInput in = input();
    printing::xReport2(printing::KindPreview, QStringLiteral("rptest"), 0, 0, {}, in);
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(pages, 3);

    // Without a previewer the plain preview stands in.
    printing::xReport2(printing::KindPreviewer, QStringLiteral("rptest"), 0, 0, {}, in);
    EXPECT_EQ(previewed, 2);

    int shown = 0, rerun = 0;
    QString name;
    printing::setPreviewerHook([&](const printing::ReportJob& job, const report::Document& doc) {
        ++shown;
        name = job.layoutName;
        EXPECT_EQ(doc.pageCount(), 3);
        EXPECT_EQ(doc.variables.value(QStringLiteral("nTotpage")).toDouble(), 3);
        // The job runs again, as the previewer's prints and conversions do.
        rerun = report::paginate(job.layout, job.data, job.options).pageCount();
    });
    in = input();
    printing::xReport2(printing::KindPreviewer, QStringLiteral("RPTEST"), 0, 0, {}, in);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rerun, 3);
    EXPECT_EQ(name, QStringLiteral("RPTEST"));
    EXPECT_EQ(previewed, 2);
    EXPECT_EQ(printed, 0);
}

TEST_F(PrintEntryTest, OtherKindsDoNothing) {
    MsgboxAnswerer answers;
    for (int kind : {0, 4, 5, 7, -1}) {
        ReportInput in = input(-1.0);
        printing::xReport2(kind, QStringLiteral("rptest"), 0, 0, QStringLiteral("ex_ptest"), in);
        EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), -1) << kind;
    }
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(printed + previewed, 0);
}

TEST_F(PrintEntryTest, ExportShowsNoWaitMessageAndKeepsTheCount) {
    MsgboxAnswerer answers{IdNo, IdNo};
    ReportInput in = input(-1.0);
    printing::xReport2(printing::KindExport, QStringLiteral("rptest"), 0, 0, QStringLiteral("ex_ptest"), in);
    EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), -1);
    ASSERT_EQ(answers.count(), 2);  // the export path's two questions, no wait message
    EXPECT_EQ(answers.messages().at(0).kind, u'Y');
    EXPECT_EQ(printed + previewed, 0);
}

TEST_F(PrintEntryTest, LayoutsAreBareNamesInsideRpt) {
    QFile outside(QDir(dir.path()).filePath(QStringLiteral("evil.json")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(kLayout);
    outside.close();
    for (const char* name : {"../evil", "rpt/rptest", "/etc/passwd", "rpmissing", ""}) {
        MsgboxAnswerer answers;
        ReportInput in = input();
        printing::xReport2(printing::KindPrinter, QString::fromUtf8(name), 0, 0, {}, in);
        EXPECT_EQ(printed, 0) << name;
        ASSERT_EQ(answers.count(), 2) << name;  // the wait message, then the reason
        EXPECT_EQ(answers.last().kind, u'W') << name;
    }
    QString error;
    EXPECT_TRUE(printing::layoutPath(QStringLiteral("rptest.lbx"), &error).endsWith(QStringLiteral("RpTest.json")));
    EXPECT_TRUE(printing::layoutPath(QStringLiteral("rpmissing"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("rpmissing.json")));
}

TEST_F(PrintEntryTest, AnEmptyCursorPrintsAnEmptyReport) {
    db::Cursor& empty = rt::createdbf(*session, rt::tempfile(QStringLiteral("F")), {QStringLiteral("ctmno C(10)")});
    MsgboxAnswerer answers;
    ReportInput in = input();
    in.cursor = &empty;
    printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), 0, 0, {}, in);
    EXPECT_EQ(printed, 1);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), pages);
    EXPECT_EQ(answers.count(), 1);
}

TEST_F(PrintEntryTest, PagenoSwapsAReversedRange) {
    MsgboxAnswerer answers;
    int first = 9, last = 4;
    printing::getpageno(first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 9);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_EQ(answers.last().text, QStringLiteral("頁數起迄輸入錯誤,電腦自動調整為從    4 至     9"));
    first = 2;
    last = 5;
    printing::getpageno(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(answers.count(), 1);
}

TEST(PrintEntryRules, CountsPages) {
    struct Case {
        const char* setting;
        double totpage;
        bool counts;
    };
    const Case cases[] = {{"", 0, true},   {"", -1, true}, {"", -2, true}, {"", -3, false}, {"", 5, false},
                          {"0", -1, true}, {"1", 5, true}, {"2", -3, true}, {"3", -3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(printing::countsPages(QString::fromLatin1(c.setting), c.totpage), c.counts)
            << c.setting << " " << c.totpage;
}

}  // namespace

namespace {

// What install() gives the layouts: amounts in words and number pictures as
// expression functions, and charts drawn from their descriptions.
TEST(PrintingInstall, LayoutFunctionsAndCharts) {
    const zq::fw::PrintServices services = zq::fw::printServices();
    zq::printing::install();
    zq::fw::printServices() = services;
    zq::printing::setPreviewerHook({});
    const auto all = zq::report::ReportFunctions::all();
    struct Case {
        const char* name;
        QVariantList args;
        QString expected;
    };
    const Case cases[] = {
        {"cap", {QStringLiteral("       3856.47")},
         QStringLiteral("  THREE THOUSAND EIGHT HUNDRED FIFTY SIX AND  CENTS  FORTY SEVEN  ONLY.")},
        {"cap", {12.5}, QStringLiteral("  TWELVE AND  CENTS  FIFTY   ONLY.")},
        {"capctn", {QStringLiteral("5")}, QStringLiteral("  FIVE  CTNS ONLY.")},
        {"getimk", {14.0, QStringLiteral("2")}, QStringLiteral("99999999999.99")},
    };
    struct NoContext : zq::report::ReportContext {
        QVariant variable(const QString&) const override { return {}; }
        void setVariable(const QString&, const QVariant&) override {}
        QChar dateForm() const override { return u'2'; }
        QString layoutName() const override { return {}; }
    } context;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(all.contains(name)) << c.name;
        EXPECT_EQ(all.value(name)(c.args, context).toString(), c.expected) << c.name;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("capprice")));
    EXPECT_TRUE(all.contains(QStringLiteral("getcomma")));

    QVariantMap bars{{QStringLiteral("type"), 3},
                     {QStringLiteral("caption"), QStringLiteral("銷售")},
                     {QStringLiteral("categories"), QStringList{QStringLiteral("一月"), QStringLiteral("二月")}},
                     {QStringLiteral("series"), QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("A")},
                                                                          {QStringLiteral("values"), QVariantList{10, 20}}}}}};
    const zq::rt::ChartDescription chart = zq::printing::chartFromDescription(bars);
    EXPECT_EQ(chart.type, 3);
    EXPECT_EQ(chart.categories, (QStringList{QStringLiteral("一月"), QStringLiteral("二月")}));
    ASSERT_EQ(chart.series.size(), 1);
    EXPECT_EQ(chart.series[0].values.size(), 2);
    const zq::rt::ChartDescription fromText = zq::printing::chartFromDescription(
        QVariantMap{{QStringLiteral("type"), 1}, {QStringLiteral("data"), chart.dataText()}});
    EXPECT_EQ(fromText.categories, chart.categories);
    EXPECT_EQ(zq::printing::chartFromDescription(QString::fromUtf8(R"({"type": 5, "categories": ["x"]})")).type, 5);
}

}  // namespace
