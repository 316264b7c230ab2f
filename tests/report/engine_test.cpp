// Running layouts: errors in expressions, print conditions, variables and
// their resets, page totals, relations, empty reports, cancelling, page
// ranges, split bands, and the data cursor as a row source.
#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/db/cursor.h"
#include "platform/db/decimal.h"
#include "platform/report/cursorsource.h"
#include "platform/report/engine.h"
#include "platform/report/functions.h"
#include "platform/report/renderer.h"
#include "reportfixture.h"

namespace zq::test {
namespace {

using report::Document;
using report::ReportData;
using report::ReportError;
using report::RunOptions;
using report::TableRows;

// Four rows shared by many tests. The quantities add up to 262, B and D reach 100, and C alone is
// hidden; the expected totals and flags below are worked out from these values, so a change here
// moves them.
TableRows qtyRows() {
    return TableRows({"ctm", "name", "qty", "hide"}, {{"C1", "A", 5, false},
                                                       {"C1", "B", 150, false},
                                                       {"C2", "C", 7, true},
                                                       {"C2", "D", 100, false}});
}

// Each layout holds one faulty script in a different place, and the error must say where it was.
// An item without a name is given by its position, as "#1"; a band script has an empty item;
// variables and group expressions use "variables" and "group g" in place of a band.
TEST(ReportEngine, ScriptErrorsNameBandAndItem) {
    struct Case {
        const char* what;
        const char* json;
        const char* band;
        const char* item;
        const char* message;
    };
    // The group script shows that the fault may come late: the header of C1 runs with qty 5 and
    // passes, and the header of C2 runs with qty 7, which is over 6, and throws. In the last case
    // the JSON \n becomes a line break in the script, so the bad access to a.c.d is on the
    // script's second line.
    const Case cases[] = {
        {"unknown name in a field",
         R"J({"bands": {"detail": {"height": 6, "items": [
             {"type": "field", "name": "amt", "width": 20, "height": 6, "expr": "qtyy + 1"}]}}})J",
         "detail", "amt", "qtyy is not defined"},
        {"syntax error in a print condition",
         R"J({"bands": {"pageHeader": {"height": 6, "items": [
             {"type": "text", "width": 20, "height": 6, "text": "x", "printWhen": "qty >"}]}}})J",
         "pageHeader", "#1", "SyntaxError"},
        {"a band script throws",
         R"J({"groups": [{"name": "g", "expr": "ctm", "header": {"height": 6,
             "script": "if (qty > 6) throw '數量超過上限';"}}],
             "bands": {"detail": {"height": 6}}})J",
         "group g header", "", "數量超過上限"},
        {"a variable's sum",
         R"J({"variables": [{"name": "nSum", "calc": "sum", "expr": "noSuch(qty)"}],
             "bands": {"detail": {"height": 6}}})J",
         "variables", "nSum", "noSuch"},
        {"a group expression",
         R"J({"groups": [{"name": "g", "expr": "ctm.no.x"}], "bands": {"detail": {"height": 6}}})J",
         "group g", "expr", "TypeError"},
        {"a line of a longer script",
         R"J({"bands": {"summary": {"height": 6, "script": "var a = 1;\nvar b = a.c.d;"}}})J",
         "summary", "", "第 2 行"},
    };
    // All the failing runs share one row source, so a run has to start again from the first row
    // even when the run before it ended in an exception.
    TableRows rows = qtyRows();
    for (const Case& c : cases) {
        try {
            report::paginate(layoutFromJson(c.json, "rpbad"), ReportData{&rows, {}});
            // This is a non-fatal failure, so a layout that raises no error is reported with its
            // description and the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.kind(), ReportError::Script) << c.what;
            EXPECT_EQ(e.layout(), "rpbad") << c.what;
            EXPECT_EQ(e.band(), QString::fromUtf8(c.band)) << c.what;
            EXPECT_EQ(e.item(), QString::fromUtf8(c.item)) << c.what;
            // The wording around the name comes partly from the script engine, so a fragment is
            // looked for instead of the whole message. On a mismatch the full text is printed.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().startsWith("報表格式 rpbad")) << e.text().toStdString();
        }
    }
}

// A preview outside a print: names nothing defines read as blanks and are
// named; fields, variables, helpers and the language's own names still work.
TEST(ReportEngine, PreviewsReadUnknownNamesAsBlank) {
    TableRows rows = qtyRows();
    // Two undefined names are used in different ways: cMissing is read for every row, while cFlag
    // is assigned, and only for B, whose 150 is over 100; D with exactly 100 does not get there.
    // The other parts of the expression cover a field, a helper, the language's Math and a
    // variable.
    const char* json = R"J({"variables": [{"name": "nCount", "calc": "count"}],
        "bands": {"detail": {"height": 6, "script": "if (qty > 100) { cFlag = '*'; }", "items": [
          {"type": "field", "width": 90, "height": 6,
           "expr": "'[' + cMissing + '] ' + left(name, 1) + ' ' + Math.max(qty, 1) + ' ' + nCount"}]}}})J";
    const report::Layout layout = layoutFromJson(json);
    // The same layout without the option has to fail, which shows that blankUnknownNames makes the
    // difference and that ordinary runs stay strict.
    EXPECT_THROW(report::paginate(layout, ReportData{&rows, {}}), ReportError);
    RunOptions opt;
    opt.blankUnknownNames = true;
    const Document doc = report::paginate(layout, ReportData{&rows, {}}, opt);
    EXPECT_EQ(doc.pageText(0), (QStringList{"[] A 5 1", "[] B 150 2", "[] C 7 3", "[] D 100 4"}));
    // Each name is listed once although cMissing is read in four rows. cFlag is expected first
    // even though its assignment is first carried out for the second row, so the list does not
    // simply follow the order of execution.
    EXPECT_EQ(doc.blankNames, (QStringList{"cFlag", "cMissing"}));
}

// The field's expression loops without calling anything, so the time limit has to interrupt the
// script from outside. Without a limit this test would hang instead of failing.
TEST(ReportEngine, EndlessExpressionIsStopped) {
    TableRows rows = qtyRows();
    RunOptions opt;
    // A limit of 200 ms keeps the test short. The same options are used again for the good layout
    // below, which therefore has to finish its scripts within the same limit.
    opt.scriptTimeoutMs = 200;
    const char* json = R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "name": "spin", "width": 20, "height": 6, "expr": "(function(){ while (true) {} })()"}]}}})J";
    try {
        report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.item(), "spin");
        EXPECT_TRUE(e.message().contains("已中止")) << e.text().toStdString();
    }
    // The next run works as ever.
    const char* fine = R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "width": 20, "height": 6, "expr": "name"}]}}})J";
    // One line for each of the four rows: the interruption of the earlier run must not carry over
    // into a new run with the same rows and options.
    EXPECT_EQ(report::paginate(layoutFromJson(fine), ReportData{&rows, {}}, opt).pageText(0).size(), 4);
}

// Expressions that grow without bound: stopped with their layout, band and
// item named, and the next run works as ever.
TEST(ReportEngine, ExpressionsThatGrowAreStoppedAndNamed) {
    struct Case {
        const char* what;
        const char* expr;
        const char* message;
    };
    // The first two cases ask for a huge size in one call and end in the script engine's own
    // RangeError. The third takes about a thousand characters at a time, so no single step is too
    // large and the memory bound has to catch the sum. The fourth fails inside a C++ helper, whose
    // bad_alloc must come out as a named report error.
    const Case cases[] = {
        {"an array filled at once", "new Array(1e9).fill(0).length", "RangeError"},
        {"a text repeated at once", "'x'.repeat(1e9).length", "RangeError"},
        {"growing step by step", "(function(){ var a = []; for (;;) a.push(new Array(1000).join('x') + a.length); })()",
         "運算式使用的記憶體超過 64 MB, 已中止"},
        {"a helper out of memory", "outofmemory()", "outofmemory: 記憶體不足, 已中止"},
    };
    // A helper whose allocation fails, as a large one would on a machine short of memory.
    report::ReportFunctions::add(QStringLiteral("outofmemory"), [](const QVariantList&) -> QVariant { throw std::bad_alloc(); });
    // Helpers are registered through static functions and outlive the run that uses them. The
    // guard takes this one out however the test is left, so later tests do not find it.
    const auto drop = qScopeGuard([] { report::ReportFunctions::remove(QStringLiteral("outofmemory")); });
    TableRows rows = qtyRows();
    RunOptions opt;
    // The time limit must leave enough room for the step-by-step case to reach the memory bound
    // first, since that case expects the message about memory and not the one about time.
    opt.scriptTimeoutMs = 3000;
    // 64LL << 20 is 67108864 bytes, the 64 MB that the expected message names. Changing the bound
    // means changing that text as well.
    opt.scriptMemoryBound = 64LL << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expression is put inside a JSON string, so double quotes in it have to be escaped.
        // The present cases use single quotes and pass unchanged; the replacement lets a new case
        // contain either kind.
        const QString json = QStringLiteral(R"J({"bands": {"detail": {"height": 6, "items": [
            {"type": "field", "name": "grow", "width": 20, "height": 6, "expr": "%1"}]}}})J")
                                 .arg(QString::fromUtf8(c.expr).replace(u'"', QStringLiteral("\\\"")));
        QElapsedTimer took;
        took.start();
        try {
            report::paginate(layoutFromJson(json.toUtf8().constData(), "rpgrow"), ReportData{&rows, {}}, opt);
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.kind(), ReportError::Script);
            EXPECT_EQ(e.layout(), "rpgrow");
            EXPECT_EQ(e.band(), "detail");
            EXPECT_EQ(e.item(), "grow");
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
        // The bound lies above the 3000 ms script limit and leaves two seconds for reading the
        // layout and unwinding, so a run that is not stopped shows up as a slow one.
        EXPECT_LT(took.elapsed(), 5000);
    }
    const char* fine = R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "width": 20, "height": 6, "expr": "name"}]}}})J";
    EXPECT_EQ(report::paginate(layoutFromJson(fine), ReportData{&rows, {}}, opt).pageText(0).size(), 4);
}

// A stretching text of many lines is laid out in time that grows with its
// lines, and the cancel stops it between its pages.
TEST(ReportEngine, AStretchingTextOfManyLinesIsLinearAndCanBeCancelled) {
    // The page is 100 mm high without margins or other bands, so one row's text alone fills the
    // pages and every break falls inside that row.
    const char* json = R"J({"page": {"paper": "custom", "width": 100, "height": 100, "margins": 0},
        "bands": {"detail": {"height": 6, "items": [
        {"type": "field", "width": 90, "height": 6, "expr": "memo", "stretch": true}]}}})J";
    // Builds a single row whose memo has the lines L0 to L(lines - 1). The numbers let the last
    // line be recognised, so a text cut short at the end is noticed.
    const auto rowsOf = [](int lines) {
        QStringList text;
        for (int i = 0; i < lines; ++i) text << QStringLiteral("L%1").arg(i);
        return TableRows({"memo"}, {{text.join(u'\n')}});
    };
    // Returns the nanoseconds for one whole run, including reading the layout and the check of the
    // last page. That check expects, for 5000 lines, L4999 at the end, so a fast run that dropped
    // lines does not pass.
    const auto timed = [&](int lines, int* pages) {
        TableRows rows = rowsOf(lines);
        QElapsedTimer t;
        t.start();
        const Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
        *pages = doc.pageCount();
        EXPECT_EQ(doc.pageText(doc.pageCount() - 1).last(), QStringLiteral("L%1").arg(lines - 1));
        return t.nsecsElapsed();
    };
    int small = 0, large = 0;
    timed(500, &small);  // fonts and caches warmed
    // The better of two runs each: the machine may be busy.
    const qint64 tSmall = std::min(timed(5000, &small), timed(5000, &small));
    const qint64 tLarge = std::min(timed(40000, &large), timed(40000, &large));
    // The last page may be partly filled, and multiplying by 8 multiplies that rounding too. With
    // 21 lines a page, 5000 lines take 239 pages and 40000 take 1905, while 239 * 8 is 1912: a
    // difference of 7, within the tolerance of 8.
    EXPECT_NEAR(large, small * 8, 8);
    // Eight times the lines: well under the 64 times a square would take.
    EXPECT_LT(tLarge, tSmall * 24) << tSmall / 1000000 << " ms, " << tLarge / 1000000 << " ms";

    TableRows rows = rowsOf(40000);
    RunOptions opt;
    int calls = 0;
    // The callback answers true for the first two calls and false for the third. As the source has
    // one row, a third call can come only if progress is reported while that row is being laid
    // out.
    opt.progress = [&](int, int) { return ++calls < 3; };
    try {
        report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
        ADD_FAILURE() << "not cancelled";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.kind(), ReportError::Cancelled);
    }
    // Exactly three calls also means that the callback is not asked again once it has answered
    // false.
    EXPECT_EQ(calls, 3) << "stopped inside the one row";
}

// Pictures and layouts that name a FIFO, a device or a folder are refused
// by name, at once.
TEST(ReportEngine, PicturesAndLayoutsThatAreNoPlainFilesAreRefused) {
    // Each of these paths would trouble a reader that simply opens it: a FIFO without a writer
    // blocks, /dev/zero has no end, and a folder has no content to read. The kind of file has to
    // be checked before reading.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.png");
    // Fatal on purpose: without the FIFO the first case would test a missing file, which is a
    // different error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TableRows rows = qtyRows();
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        // The path stands in single quotes within the expression, so the script yields it as a
        // text constant and the picture item takes it as a file name.
        const QString json = QStringLiteral(R"J({"bands": {"detail": {"height": 20, "items": [
            {"type": "picture", "name": "logo", "width": 20, "height": 20, "expr": "'%1'"}]}}})J").arg(path);
        QElapsedTimer took;
        took.start();
        try {
            report::paginate(layoutFromJson(json.toUtf8().constData(), "rppic"), ReportData{&rows, {}});
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.band(), "detail");
            EXPECT_EQ(e.item(), "logo");
            // The whole message is compared here, path included, so that the user can tell which
            // picture was refused.
            EXPECT_EQ(e.message(), path + " 不是一般檔案,不予讀取");
        }
        // A refusal reads nothing, so two seconds are ample. Note that a blocking open would not
        // fail here but keep the test from ending.
        EXPECT_LT(took.elapsed(), 2000);
    }
    // Loading a layout applies the same rule as pictures do, but reports it as kind Layout, since
    // no band or item is known yet.
    const QString layout = dir.filePath("rpfifo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(layout).constData(), 0600), 0);
    try {
        report::Layout::load(layout);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.kind(), ReportError::Layout);
        EXPECT_TRUE(e.message().contains(layout + " 不是一般檔案,不予讀取")) << e.text().toStdString();
    }
}

// Conditions are set at three levels: on the detail band, on one item and on the summary and page
// footer. The footer's constant false leaves it out entirely, while the summary's nAll > 0 is
// judged after all rows are counted.
TEST(ReportEngine, PrintConditions) {
    TableRows rows = qtyRows();
    const char* json = R"J({
        "variables": [{"name": "nAll", "calc": "count"}, {"name": "nQty", "calc": "sum", "expr": "qty"}],
        "bands": {
          "detail": {"height": 6, "printWhen": "!hide", "items": [
            {"type": "field", "x": 0, "width": 20, "height": 6, "expr": "name"},
            {"type": "field", "x": 20, "width": 20, "height": 6, "expr": "qty"},
            {"type": "text", "x": 40, "width": 20, "height": 6, "text": "大量", "printWhen": "qty >= 100"}]},
          "summary": {"height": 6, "printWhen": "nAll > 0", "items": [
            {"type": "field", "width": 60, "height": 6, "expr": "'共 ' + nAll + ' 筆, ' + nQty"}]},
          "pageFooter": {"height": 6, "printWhen": "false", "items": [
            {"type": "text", "width": 60, "height": 6, "text": "不印"}]}
        }})J";
    // Items at the same height are joined with a blank in pageText, so the fields at x 0, 20 and
    // 40 become one entry such as "B 150 大量". For A the third item is missing because 5 is under
    // 100; D's 100 just meets the condition.
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
    // A hidden row is still counted: conditions decide what prints, not what is summed.
    EXPECT_EQ(doc.pageText(0), QStringList({"A 5", "B 150 大量", "D 100 大量", "共 4 筆, 262"}));
}

TEST(ReportEngine, VariablesResetByGroupAndPage) {
    // The quantities of the groups add up to 3, 150 and 100, and to 253 in all. C2 has five rows
    // so that, with its header, it needs six bands and must run over a page that holds five.
    TableRows rows({"ctm", "name", "qty"}, {{"C1", "a", 1},
                                            {"C1", "b", 2},
                                            {"C2", "c", 10},
                                            {"C2", "d", 20},
                                            {"C2", "e", 30},
                                            {"C2", "f", 40},
                                            {"C2", "g", 50},
                                            {"C3", "h", 100}});
    // 40 mm of body per page: five bands of 8 mm.
    const char* json = R"J({
        "page": {"paper": "custom", "width": 100, "height": 60, "margins": 5},
        "variables": [
          {"name": "sub", "reset": "group", "group": "g", "calc": "sum", "expr": "qty"},
          {"name": "pg", "reset": "page", "calc": "sum", "expr": "qty"},
          {"name": "run", "calc": "sum", "expr": "qty"},
          {"name": "first", "init": "name", "reset": "group", "group": "g"}],
        "groups": [{"name": "g", "expr": "ctm",
          "header": {"height": 8, "items": [{"type": "field", "width": 90, "height": 8, "expr": "'客戶 ' + ctm"}]},
          "footer": {"height": 8, "items": [
            {"type": "field", "width": 90, "height": 8, "expr": "'小計 ' + sub + ' 累計 ' + run + ' 首筆 ' + first"}]}}],
        "bands": {
          "detail": {"height": 8, "items": [
            {"type": "field", "width": 90, "height": 8, "expr": "name + ' ' + qty + ' ' + run"}]},
          "pageFooter": {"height": 10, "items": [
            {"type": "field", "width": 90, "height": 8, "expr": "'第' + _pageno + '頁 本頁 ' + pg + ' 末筆 ' + name"}]}
        }})J";
    // Four variables see the same rows but start over at different points: sub at each group, pg
    // at each page, run not at all, and first takes its initial value from the row that opens the
    // group.
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
    ASSERT_EQ(doc.pageCount(), 3);
    // Header, two rows and footer take 32 of the 40 mm. The header of C2 would fit into the
    // remaining 8 mm, but none of its rows would follow, so it is expected on page 2 together with
    // its first row.
    EXPECT_EQ(doc.pageText(0), QStringList({"客戶 C1", "a 1 1", "b 2 3", "小計 3 累計 3 首筆 a", "第1頁 本頁 3 末筆 b"}));
    // Row g does not fit on page 2: it counts on page 3, and page 2's footer
    // speaks of row f, the last one it holds.
    EXPECT_EQ(doc.pageText(1),
              QStringList({"客戶 C2", "c 10 13", "d 20 33", "e 30 63", "f 40 103", "第2頁 本頁 100 末筆 f"}));
    // The two figures of 150 have different origins: the subtotal is 10 + 20 + 30 + 40 + 50 across
    // the page break, the page total is 50 from g and 100 from h. The first row of C2 is still c,
    // so a page break does not restart a group's variables.
    EXPECT_EQ(doc.pageText(2), QStringList({"g 50 153", "小計 150 累計 153 首筆 c", "客戶 C3", "h 100 253",
                                            "小計 100 累計 253 首筆 h", "第3頁 本頁 150 末筆 h"}));
}

TEST(ReportEngine, GroupOptions) {
    TableRows rows({"ctm", "name"}, {{"C1", "a"}, {"C1", "b"}, {"C1", "c"}, {"C1", "d"}, {"C1", "e"}, {"C2", "f"}});
    // Both group options are on: newPage puts C2 on a page of its own although page 2 has room
    // left, and repeatHeader prints the header again where C1 continues.
    const char* json = R"J({
        "page": {"paper": "custom", "width": 100, "height": 40, "margins": 5},
        "groups": [{"name": "g", "expr": "ctm", "newPage": true, "repeatHeader": true,
          "header": {"height": 6, "script": "nHeaders++", "items": [
            {"type": "field", "width": 90, "height": 6, "expr": "'客戶 ' + ctm + ' #' + nHeaders"}]}}],
        "bands": {"detail": {"height": 6, "items": [{"type": "field", "width": 90, "height": 6, "expr": "name"}]}}
        })J";
    RunOptions opt;
    // The layout increments nHeaders without declaring it, so the caller has to supply the
    // variable and its starting value; otherwise the script would meet an undefined name.
    opt.variables.insert("nHeaders", 0);
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
    // 30 mm of body: the header and five rows of C1 take two pages, the
    // header repeated (its script not run again); C2 starts a page of its own.
    ASSERT_EQ(doc.pageCount(), 3);
    // The header and four rows of 6 mm fill the 30 mm exactly, which leaves e for the next page.
    EXPECT_EQ(doc.pageText(0), QStringList({"客戶 C1 #1", "a", "b", "c", "d"}));
    EXPECT_EQ(doc.pageText(1), QStringList({"客戶 C1 #1", "e"}));
    EXPECT_EQ(doc.pageText(2), QStringList({"客戶 C2 #2", "f"}));
    // Three headers are printed but the script has run for two groups, so the value handed back is
    // 2.
    EXPECT_EQ(doc.variables.value("nHeaders").toInt(), 2);
}

// Five rows of 10 mm fill a page's body; a group footer of 10 mm that the
// page no longer holds takes the group's last row with it to the next
// page, with the header repeated above it.
TEST(ReportEngine, AGroupFooterGoesWithItsLastRow) {
    // The page header leaves 50 mm for the body. The %1 marks the place where the optional group
    // header is put in, so both layouts are otherwise the same.
    const char* json = R"J({
        "page": {"paper": "custom", "width": 100, "height": 60, "margins": 0},
        "bands": {"pageHeader": {"height": 10, "items": [{"type": "text", "width": 90, "height": 10, "text": "HEAD"}]},
          "detail": {"height": 10, "items": [{"type": "field", "width": 90, "height": 10, "expr": "n"}]}},
        "groups": [{"name": "g", "expr": "g", "repeatHeader": true, %1
          "footer": {"height": 10, "items": [{"type": "field", "width": 90, "height": 10, "expr": "'END ' + g"}]}}]})J";
    // This is a fragment and not a whole JSON value: its trailing comma joins it to the footer
    // entry that follows in the group.
    const char* header =
        R"J("header": {"height": 5, "items": [{"type": "field", "width": 90, "height": 5, "expr": "'GROUP ' + g"}]},)J";
    // In "AAAAAB" the five rows of A use up the body and END A has no room, so row 5 moves with
    // it. In "AAAAB" four rows and the footer make exactly 50 mm and nothing moves. With the 5 mm
    // header, the same rows reach 45 mm, the footer would end at 55, and row 4 goes over with it.
    const struct {
        const char* what;
        QString groups;  // one letter a row
        bool header;     // a header of 5 mm, repeated on the next page
        QStringList second;  // page 2
    } cases[] = {
        {"a group filling the page", "AAAAAB", false, {"HEAD", "5", "END A", "6", "END B"}},
        {"its footer fits under it", "AAAAB", false, {"HEAD", "5", "END B"}},
        {"one row more than a page", "AAAAAA", false, {"HEAD", "6", "END A"}},
        {"a single row's group", "AAAABC", false, {"HEAD", "5", "END B", "6", "END C"}},
        {"the header repeats above the last row", "AAAAB", true, {"HEAD", "GROUP A", "4", "END A", "GROUP B", "5", "END B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVector<QVariantList> values;
        // Rows are numbered from 1 in n, so the expected texts tell which row was moved and not
        // only how many.
        for (int r = 0; r < c.groups.size(); ++r) values.append({QString(c.groups[r]), QString::number(r + 1)});
        TableRows rows({"g", "n"}, values);
        const QString layout = QString::fromLatin1(json).arg(c.header ? header : "");
        const report::Layout l = layoutFromJson(layout.toUtf8().constData());
        const Document doc = report::paginate(l, ReportData{&rows, {}});
        // The comparison below reads the second page, so a document with a single page ends the
        // test here.
        ASSERT_GE(doc.pageCount(), 2);
        EXPECT_EQ(doc.pageText(1).join(" | ").toStdString(), c.second.join(" | ").toStdString());
    }
}

// An item of five description lines that the rest of the page does not
// hold, though it holds two of its lines, goes whole to the next page; one
// taller than a page is cut between its lines.
TEST(ReportEngine, AnItemsLinesStayTogether) {
    // The memo stretches beside a row number, and the page header leaves 50 mm for the body. The
    // number is printed next to the memo's first line, which makes the start of an item
    // recognisable in the page's text.
    const char* json = R"J({
        "page": {"paper": "custom", "width": 100, "height": 60, "margins": 0},
        "font": {"size": 10},
        "bands": {"pageHeader": {"height": 10, "items": [{"type": "text", "width": 90, "height": 10, "text": "HEAD"}]},
          "detail": {"height": 5, "items": [{"type": "field", "width": 15, "height": 5, "expr": "n"},
            {"type": "field", "x": 20, "width": 70, "height": 5, "expr": "memo", "stretch": true}]}}})J";
    // At roughly 4.6 mm a line, five lines take about 23 mm and fit on a page, while fourteen take
    // about 64 mm and cannot fit into 50. The first kind must move as a whole, the second has to
    // be cut.
    const struct {
        const char* what;
        int lines;   // of each item
        bool whole;  // the next page starts with an item's first line
    } cases[] = {
        {"an item moves whole", 5, true},
        {"an item taller than a page goes on at its next line", 14, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList memo;
        for (int k = 1; k <= c.lines; ++k) memo << QStringLiteral("M%1").arg(k);
        QVector<QVariantList> values;
        for (int r = 1; r <= 5; ++r) values.append({QString::number(r), memo.join(u'\n')});
        TableRows rows({"n", "memo"}, values);
        const Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
        ASSERT_GE(doc.pageCount(), 2);
        // Entry 0 of the page is HEAD, so entry 1 is the first line of the body.
        const QString first = doc.pageText(1).value(1);
        if (c.whole) {
            // One or two items of five lines fill a page, by the font's line height.
            static const QRegularExpression item(QStringLiteral("^[23] M1$"));
            EXPECT_TRUE(item.match(first).hasMatch()) << first.toStdString();
            // With HEAD at 0 and the memo from 1 on, entry 5 being M5 shows that all five lines of
            // the moved item arrived together.
            EXPECT_EQ(doc.pageText(1).value(5).toStdString(), "M5");
        } else {
            // Continued: a line of the first item's memo, no item number.
            EXPECT_TRUE(first.startsWith(u'M')) << first.toStdString();
            // An item that fits on no page starts where it stands: its first line is on page 1 and
            // is not pushed to a fresh page, which would leave page 1 empty.
            EXPECT_EQ(doc.pageText(0).value(1).toStdString(), "1 M1");
        }
    }
}

// Compares the two ways in which a fixed-height field can overflow: memo has twelve explicit
// lines, and words is one long text wrapped at 20 mm. Neither asks to stretch or to shrink.
TEST(ReportEngine, TextLinesStayInTheirItem) {
    QStringList memo;
    for (int k = 1; k <= 12; ++k) memo << QStringLiteral("第%1行").arg(k);
    // Four runs of ten equal characters, doubled below to 80, so that a piece skipped or swapped
    // between two wrapped lines breaks the comparison with the start of the text.
    const QString full = QString(10, QChar(0x7532)) + QString(10, QChar(0x4E59)) + QString(10, QChar(0x4E19)) +
                         QString(10, QChar(0x4E01));
    TableRows rows({"memo", "words"}, {{memo.join(u'\n'), full + full}});
    // 10 mm hold about five lines even at half of 10 points: the rest is not printed.
    const char* json = R"J({"bands": {"detail": {"height": 12, "items": [
        {"type": "field", "x": 0, "width": 60, "height": 10, "expr": "memo"},
        {"type": "field", "x": 80, "width": 20, "height": 10, "expr": "words", "wrap": true}]}}})J";
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
    QStringList left, right;
    // The fields stand at x 0 and x 80, so the middle value 50 tells their lines apart. The drawn
    // bottom is measured against the item's 10 mm and not the band's 12, because the item is what
    // limits the text.
    for (const report::DrawOp& op : doc.pages[0].ops) {
        (op.rect.x() < 50 ? left : right) << op.text;
        EXPECT_LE(op.rect.bottom(), 10 + 10 + 1e-6) << op.text.toStdString();  // top margin + item height
    }
    EXPECT_GE(left.size(), 2);
    EXPECT_LT(left.size(), memo.size());
    // The lines printed must be the first ones without a gap, so text is lost at the end and not
    // in the middle.
    EXPECT_EQ(left, memo.mid(0, left.size()));
    // Wrapped: the text runs on from line to line, and what does not fit is left out.
    ASSERT_GE(right.size(), 2);
    EXPECT_TRUE((full + full).startsWith(right.join(QString()))) << right.join(QString()).toStdString();
    EXPECT_LT(right.join(QString()).size(), full.size() * 2);
    // Both are among the clipped texts, neither among the cuts.
    ASSERT_EQ(doc.clipped.size(), 2);
    // A clipped entry keeps both sides: the full text and the part shown. Joining the printed
    // lines must give exactly the latter.
    EXPECT_EQ(doc.clipped[0].text, memo.join(u'\n'));
    EXPECT_EQ(doc.clipped[0].shown, left.join(u'\n'));
    // Cuts are kept for texts that must print whole. As neither item sets shrink, being clipped
    // does not make them cuts.
    EXPECT_TRUE(doc.cuts.isEmpty());
}

// Trailing blanks of a field (a company name kept at its width) print
// nothing and take no room: the text is centred, set at its size and
// printed whole as the same text without them.
TEST(ReportEngine, TrailingBlanksTakeNoRoom) {
    // Thirteen characters are followed by 60 blanks. If the blanks counted, the text would be 73
    // characters wide, centring would push the words to the left, and shrinking would pick a far
    // smaller font.
    TableRows rows({"title"}, {{QStringLiteral("ZQ Trading Co") + QString(60, u' ')}});
    // Lays out the single row with the given expression and returns its one drawn text. value(0)
    // gives an empty operation when nothing was drawn, so a failed count is reported without
    // reading past the end.
    const auto op = [&](const char* expr, const char* shrink) {
        const QString json = QStringLiteral(R"J({"bands": {"detail": {"height": 12, "items": [
            {"type": "field", "width": 60, "height": 8, "expr": "%1", "align": "center", "shrink": %2}]}}})J")
                                 .arg(expr, shrink);
        const Document doc = report::paginate(layoutFromJson(json.toUtf8().constData()), ReportData{&rows, {}});
        EXPECT_EQ(doc.pages[0].ops.size(), 1);
        return doc.pages[0].ops.value(0);
    };
    for (const char* shrink : {"false", "true"}) {
        SCOPED_TRACE(shrink);
        // The padded field and the same words as a constant go through identical layouts, so no
        // expected position or font size has to be written down and the test does not depend on
        // the installed fonts.
        const report::DrawOp padded = op("title", shrink), plain = op("'ZQ Trading Co'", shrink);
        EXPECT_EQ(padded.text, "ZQ Trading Co");
        EXPECT_EQ(padded.align, plain.align);
        EXPECT_EQ(padded.font, plain.font);
        EXPECT_EQ(padded.rect, plain.rect);
    }
}

// A wrapped text that has more lines than its item holds is set smaller
// until every line fits, down to half its size; what is still left out is
// in the document's clipped texts, and in its cuts when it must print whole.
TEST(ReportEngine, WrappedWholeTextsShrinkToTheirItem) {
    // Line breaking may drop the blank after the first word, so blanks are taken out on both sides
    // before the printed text is compared with this one.
    const QString words = QStringLiteral("新台幣 玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓整");
    struct Case {
        const char* what;
        bool shrink;
        double width, height;  // mm; 10 points take about 4.6 mm a line
        bool whole;
        bool noted;
    };
    // At full size two lines take about 9.2 mm, so three do not fit into 9.5 until the font gets
    // smaller. At half size a line takes about 2.3 mm and 2.5 mm hold just one; the 22 characters,
    // some 1.8 mm wide each, need about 39 mm, which is two lines of 20 mm.
    const Case cases[] = {
        {"a shrinking item fits three lines into two", true, 40, 9.5, true, false},
        {"a plain item shrinks too", false, 40, 9.5, true, false},
        {"too many lines even at half the size", true, 20, 2.5, false, true},
        {"a plain item too, but not among the cuts", false, 20, 2.5, false, false},
    };
    TableRows rows({"w"}, {{words}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each arg call fills the lowest marker still open, so the values go in as height, shrink
        // and width although width comes first in the text.
        const QString json =
            QStringLiteral(R"J({"bands": {"detail": {"height": 12, "items": [
            {"type": "field", "name": "words", "width": %3, "height": %1, "expr": "w", "wrap": true, "shrink": %2}]}}})J")
                .arg(c.height)
                .arg(c.shrink ? "true" : "false")
                .arg(c.width);
        const Document doc = report::paginate(layoutFromJson(json.toUtf8().constData()), ReportData{&rows, {}});
        QString printed;
        for (const report::DrawOp& op : doc.pages[0].ops) {
            printed += QString(op.text).remove(u' ');
            EXPECT_LE(op.rect.bottom(), 10 + c.height + 1e-6) << op.text.toStdString();
        }
        EXPECT_EQ(printed == QString(words).remove(u' '), c.whole) << printed.toStdString();
        // Holds for the complete and the shortened cases alike: whatever is left out is missing
        // from the end.
        EXPECT_TRUE(QString(words).remove(u' ').startsWith(printed)) << printed.toStdString();
        // Every text left incomplete is listed as clipped, whatever its settings, while the count
        // of cuts below also depends on shrink. The last two cases differ in just that.
        ASSERT_EQ(doc.clipped.size(), c.whole ? 0 : 1);
        ASSERT_EQ(doc.cuts.size(), c.noted ? 1 : 0);
        if (c.noted) {
            EXPECT_EQ(doc.cuts[0].item, "words");
            EXPECT_EQ(doc.cuts[0].text, words);
        }
    }
}

// A band split over pages is cut only between two lines of its stretching
// text: the rows under the text (a signature block) go on to the next page
// together, with the text's last line; a block that no page holds is cut
// where the page ends. The memo's 5 lines take 3.5 to 5.5 mm each, so the
// cases hold for any of the print fonts.
TEST(ReportEngine, SplitBandKeepsTheRowsUnderItsTextTogether) {
    // The memo's box is 5 mm high and its text needs 17.5 to 27.5 mm, so everything below it moves
    // down by 12.5 to 22.5 mm. The expected pages hold at both ends of that span.
    struct Case {
        const char* what;
        double signatureY;  // the signature line; its caption lies 1 mm under it
        QStringList pages;
    };
    // With the line at 35 the block runs from 11 to 41, which is 30 mm and fits on a page, so it
    // moves as one. With the line at 49 it runs from 11 to 55, and 44 mm fit on no page of 40, so
    // its first text stays on page 1.
    const Case cases[] = {
        {"the block follows the last memo line",
         35,
         {"MARKS: 1 2 3 4", "5 For and on behalf of AUTHORIZED SIGNATURE"}},
        {"a block taller than a page is cut where the page ends",
         49,
         {"MARKS: 1 2 3 4 5 For and on behalf of", "AUTHORIZED SIGNATURE"}},
    };
    TableRows rows({"memo"}, {{QStringLiteral("1\n2\n3\n4\n5")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The band is 7 mm higher than the signature's position: the caption starts 1 mm below the
        // line, is 5 mm high and leaves 1 mm under it. The markers are filled in the order of
        // their numbers and not of their place in the text.
        const QString json =
            QStringLiteral(R"J({"page": {"paper": "custom", "width": 100, "height": 40, "margins": 0},
            "font": {"size": 10},
            "bands": {"summary": {"height": %2, "items": [
            {"type": "text", "x": 0, "y": 0, "width": 40, "height": 5, "text": "MARKS:"},
            {"type": "field", "x": 0, "y": 5, "width": 40, "height": 5, "expr": "memo", "stretch": true},
            {"type": "text", "x": 50, "y": 11, "width": 50, "height": 5, "text": "For and on behalf of"},
            {"type": "line", "x": 50, "y": %1, "width": 50, "height": 0},
            {"type": "text", "x": 50, "y": %3, "width": 50, "height": 5, "text": "AUTHORIZED SIGNATURE"}]}}})J")
                .arg(c.signatureY)
                .arg(c.signatureY + 7)
                .arg(c.signatureY + 1);
        const Document doc = report::paginate(layoutFromJson(json.toUtf8().constData()), ReportData{&rows, {}});
        QStringList pages;
        for (const report::Page& page : doc.pages) {
            QStringList texts;
            bool line = false;
            // A drawn line carries no text, so it would go unnoticed in the joined texts; the flag
            // records on which page it was drawn.
            for (const report::DrawOp& op : page.ops) {
                if (!op.text.isEmpty()) texts << op.text;
                line = line || op.kind == report::DrawOp::Line;
            }
            pages << texts.join(u' ');
            // The signature line stays with its caption.
            EXPECT_EQ(line, pages.last().contains("AUTHORIZED")) << pages.last().toStdString();
        }
        EXPECT_EQ(pages.join(" | ").toStdString(), c.pages.join(" | ").toStdString());
    }
}

// With order "down" the second label is placed under the first and not beside it. Four labels fill
// the page, so the fifth opens a new one.
TEST(ReportEngine, LabelsFilledDownFirst) {
    TableRows rows({"n"}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    const char* json = R"J({"page": {"paper": "custom", "width": 100, "height": 50, "margins": 0},
        "labels": {"across": 2, "down": 2, "width": 40, "height": 20, "hgap": 10, "vgap": 5, "order": "down"},
        "bands": {"detail": {"height": 20, "items": [{"type": "field", "x": 1, "y": 2, "width": 30, "height": 6, "expr": "n"}]}}})J";
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
    ASSERT_EQ(doc.pageCount(), 2);
    QVector<QPointF> at;
    for (const report::DrawOp& op : doc.pages[0].ops) at << op.rect.topLeft();
    // A column is 40 + 10 = 50 mm from the next, a row 20 + 5 = 25 mm. The field's own offset of 1
    // and 2 is added to each label's corner, which gives x 1 and 51, y 2 and 27.
    EXPECT_EQ(at, QVector<QPointF>({{1, 2}, {1, 27}, {51, 2}, {51, 27}}));
    EXPECT_EQ(doc.pages[1].ops.value(0).text, "5");
}

// A label keeps its size: the lines of a stretching text beyond it are left
// out, and listed among the clipped texts.
TEST(ReportEngine, LabelLinesBeyondTheLabelAreClipped) {
    // Ten numbered lines at about 4.6 mm each need more than twice the 20 mm of the label, so some
    // must be left out for any usual font.
    TableRows rows({"memo"}, {{QStringLiteral("L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10")}});
    const char* json = R"J({"page": {"paper": "custom", "width": 100, "height": 50, "margins": 0},
        "font": {"size": 10},
        "labels": {"across": 1, "down": 1, "width": 60, "height": 20},
        "bands": {"detail": {"height": 20, "items": [
          {"type": "field", "name": "memo", "width": 50, "height": 5, "expr": "memo", "stretch": true}]}}})J";
    const Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
    QStringList printed;
    for (const report::DrawOp& op : doc.pages[0].ops) printed << op.text;
    ASSERT_GE(printed.size(), 3);
    EXPECT_LT(printed.size(), 10);
    // Here each line left out has an entry of its own. With four lines printed there are six
    // entries, and the first one is L5, the line right after the last one printed.
    ASSERT_EQ(doc.clipped.size(), 10 - printed.size());
    EXPECT_EQ(doc.clipped[0].item, "memo");
    EXPECT_EQ(doc.clipped[0].text, QStringLiteral("L%1").arg(printed.size() + 1));
    EXPECT_TRUE(doc.cuts.isEmpty());
}

// The script changes variables that the caller handed in, among them the elements of an array, and
// the document gives back their final values. A caller can carry totals from one report into the
// next this way.
TEST(ReportEngine, CallerVariablesComeBack) {
    TableRows rows = qtyRows();
    const char* json = R"J({"bands": {"detail": {"height": 6, "script": "nFuntot[0] += qty; nFuntot[1]++; cLast = name"}}})J";
    RunOptions opt;
    // The variables need a value of the right shape beforehand: the script adds to the elements 0
    // and 1 and does not create the array.
    opt.variables = {{"nFuntot", QVariantList{0, 0}}, {"cLast", ""}};
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
    const QVariantList tot = doc.variables.value("nFuntot").toList();
    ASSERT_EQ(tot.size(), 2);
    // The sum is 5 + 150 + 7 + 100 and the count is 4, so the script ran exactly once for each row
    // in the values that come back, and cLast holds the name of the last row.
    EXPECT_EQ(tot[0].toInt(), 262);
    EXPECT_EQ(tot[1].toInt(), 4);
    EXPECT_EQ(doc.variables.value("cLast").toString(), "D");
}

// Checks who decides the value of nTotpage: with countPages on, the counted pages replace whatever
// the caller passed; with it off, the caller's value is used.
TEST(ReportEngine, TotalPageCount) {
    // Margins take 10 of the 40 mm and the footer another 10. The remaining 20 mm hold one detail
    // of 15, so three rows make three pages.
    TableRows rows({"name"}, {{"a"}, {"b"}, {"c"}});
    // One row per page.
    const char* json = R"J({
        "page": {"paper": "custom", "width": 100, "height": 40, "margins": 5},
        "bands": {
          "detail": {"height": 15, "items": [{"type": "field", "width": 90, "height": 6, "expr": "name"}]},
          "pageFooter": {"height": 10, "items": [
            {"type": "field", "name": "pages", "width": 90, "height": 6, "expr": "_pageno + '/' + nTotpage"}]}}})J";
    struct Case {
        bool count;
        QVariant callerValue;
        const char* printed;  // on page 1
        QVariant after;
    };
    // Without counting, the value is taken as a whole number: -3 stays as it is, while a text that
    // is no number and a missing value both become 0. With counting, -1, nothing and 99 all end as
    // 3.
    const Case cases[] = {
        {true, -1, "1/3", 3}, {true, QVariant(), "1/3", 3}, {true, 99, "1/3", 3},
        {false, 7, "1/7", 7}, {false, -3, "1/-3", -3}, {false, QStringLiteral("abc"), "1/0", 0},
        {false, QVariant(), "1/0", 0},
    };
    for (const Case& c : cases) {
        RunOptions opt;
        opt.countPages = c.count;
        // An invalid QVariant stands for a caller that does not pass the variable at all, which is
        // a different case from passing 0.
        if (c.callerValue.isValid()) opt.variables.insert("nTotpage", c.callerValue);
        Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
        ASSERT_EQ(doc.pageCount(), 3);
        EXPECT_EQ(doc.pageText(0).value(1), QString::fromUtf8(c.printed)) << c.count << " " << c.callerValue.toString().toStdString();
        // The part before the slash is the page number, so the text expected on page 3 comes from
        // that of page 1: "1/7" becomes "3/7". The total must not change between pages.
        EXPECT_EQ(doc.pageText(2).value(1), QString::fromUtf8(c.printed).replace("1/", "3/"));
        EXPECT_EQ(doc.variables.value("nTotpage").toInt(), c.after.toInt());
    }
    // Without nTotpage in the layout the total is still counted.
    const char* plain = R"J({"page": {"paper": "custom", "width": 100, "height": 40, "margins": 5},
        "bands": {"detail": {"height": 25}}})J";
    // A detail of 25 mm in a body of 30 again gives one row a page. These options are the
    // defaults, so counting is on unless it is switched off.
    EXPECT_EQ(report::paginate(layoutFromJson(plain), ReportData{&rows, {}}).variables.value("nTotpage").toInt(), 3);
}

TEST(ReportEngine, TotalPageCountWhenAnItemDecidesTheBreaks) {
    // The page count is first found without the items; here an item's
    // expression decides whether the summary (a page of its own) prints.
    TableRows rows({"name"}, {{"a"}, {"b"}, {"c"}});
    // The comma expression raises nSeen and yields the name, so evaluating the item has a side
    // effect on which the summary's condition depends. Without items nSeen stays 0 and three pages
    // are found; with them it reaches 3 and the summary adds a fourth.
    const char* json = R"J({
        "page": {"paper": "custom", "width": 100, "height": 40, "margins": 5},
        "variables": [{"name": "nSeen", "init": "0"}],
        "bands": {
          "detail": {"height": 20, "items": [{"type": "field", "width": 90, "height": 6, "expr": "(nSeen++, name)"}]},
          "summary": {"height": 20, "printWhen": "nSeen == 3", "items": [
            {"type": "text", "width": 90, "height": 6, "text": "合計"}]},
          "pageFooter": {"height": 10, "items": [
            {"type": "field", "width": 90, "height": 6, "expr": "_pageno + '/' + nTotpage"}]}}})J";
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
    ASSERT_EQ(doc.pageCount(), 4);
    // Page 1 must already say 4, although the fourth page becomes known only after the last row
    // has been printed.
    EXPECT_EQ(doc.pageText(0), QStringList({"a", "1/4"}));
    EXPECT_EQ(doc.pageText(3), QStringList({"合計", "4/4"}));
    EXPECT_EQ(doc.variables.value("nTotpage").toInt(), 4);
}

// While the pages are counted, lines and boxes are drawn as well: their
// conditions may name fields that no other item of the band reads.
TEST(ReportEngine, LineAndBoxConditionsWhileCountingPages) {
    // One row has a code and the other has none, so the conditions come out both ways. No text
    // item reads code, which makes the line and the box the only ones that need it.
    TableRows rows({"name", "code"}, {{"a", "X"}, {"b", ""}});
    const char* json = R"J({
        "bands": {
          "detail": {"height": 8, "items": [
            {"type": "field", "width": 40, "height": 6, "expr": "name"},
            {"type": "line", "y": 7, "width": 40, "height": 0, "printWhen": "code != ''"},
            {"type": "box", "x": 50, "width": 10, "height": 6, "printWhen": "code != ''"}]},
          "pageFooter": {"height": 6, "items": [
            {"type": "field", "width": 90, "height": 6, "expr": "_pageno + '/' + nTotpage"}]}}})J";
    RunOptions opt;
    opt.countPages = true;
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
    ASSERT_EQ(doc.pageCount(), 1);
    // Lines and boxes add nothing to the page's text. The test passes if the run ends without an
    // error about code and the total is right.
    EXPECT_EQ(doc.pageText(0), QStringList({"a", "b", "1/1"}));
}

// Covers two ways to reach another source, a relation declared in the layout and the lookup
// helper, with matches, a missing key, and sources that were not supplied.
TEST(ReportEngine, RelationsAndLookups) {
    // The key "W2  " has trailing blanks and must still find "W2". W9 and G9 are on file nowhere
    // and have to read as blanks without ending the report.
    TableRows rows({"goodno", "stno", "qty"}, {{"G1", "W1", 5}, {"G2", "W2  ", 6}, {"G9", "W9", 7}});
    // W1 is there twice; the first row counts, so the repeated name must not appear in the output.
    TableRows stock({"stno", "stname"}, {{"W1", "台北倉"}, {"W2", "桃園倉"}, {"W1", "重複的台北倉"}});
    TableRows goods({"goodno", "goodname"}, {{"G1", "保溫杯"}, {"G2", "馬克杯"}});
    ReportData data{&rows, {}};
    data.addSource("Stock", &stock);
    data.addSource("goods", &goods);
    // The source is added as "Stock" and named "stock" here, and the target key is written "STNO"
    // for a column called stno: letter case makes no difference for either.
    const char* json = R"J({
        "relations": [{"alias": "st", "source": "stock", "key": "stno", "targetKey": "STNO"}],
        "bands": {"detail": {"height": 6, "items": [
          {"type": "field", "x": 0, "width": 20, "height": 6, "expr": "goodno"},
          {"type": "field", "x": 20, "width": 30, "height": 6, "expr": "'[' + st.stname + ']'"},
          {"type": "field", "x": 50, "width": 30, "height": 6, "expr": "'[' + lookup('goods', 'goodno', goodno, 'goodname') + ']'"}]}}})J";
    Document doc = report::paginate(layoutFromJson(json), data);
    EXPECT_EQ(doc.pageText(0), QStringList({"G1 [台北倉] [保溫杯]", "G2 [桃園倉] [馬克杯]", "G9 [] []"}));

    const char* missing = R"J({"relations": [{"alias": "cu", "source": "ctm", "key": "goodno", "targetKey": "ctmno"}],
        "bands": {"detail": {"height": 6, "items": [{"type": "field", "width": 20, "height": 6, "expr": "cu.ctmname"}]}}})J";
    try {
        report::paginate(layoutFromJson(missing), data);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.kind(), ReportError::Data);
        // A relation has no item of its own, so its alias takes that place in the error. The kind
        // is Data, because the layout is well formed and what it needs is not there.
        EXPECT_EQ(e.item(), "cu");
        EXPECT_TRUE(e.message().contains("ctm")) << e.text().toStdString();
    }
    const char* badLookup = R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "name": "lk", "width": 20, "height": 6, "expr": "lookup('sup', 'supno', 'S1', 'supname')"}]}}})J";
    try {
        report::paginate(layoutFromJson(badLookup), data);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        // A lookup fails while its expression is evaluated, so the error names the field that
        // holds it, and the message names the source that was asked for.
        EXPECT_EQ(e.item(), "lk");
        EXPECT_TRUE(e.message().contains("sup")) << e.text().toStdString();
    }
}

TEST(ReportEngine, EmptyReportPrintsItsFrame) {
    // The source has columns but no rows. The names must still be known, or the page header's
    // expression would fail on ctmno.
    TableRows rows({"ctmno", "qty"});
    const char* json = R"J({
        "variables": [{"name": "n", "calc": "count"}],
        "groups": [{"name": "g", "expr": "ctmno", "header": {"height": 6, "items": [
            {"type": "text", "width": 50, "height": 6, "text": "群組"}]}}],
        "bands": {
          "title": {"height": 6, "items": [{"type": "text", "width": 50, "height": 6, "text": "標題"}]},
          "pageHeader": {"height": 6, "items": [{"type": "field", "width": 50, "height": 6, "expr": "'客戶[' + ctmno + ']' + qty"}]},
          "detail": {"height": 6, "items": [{"type": "text", "width": 50, "height": 6, "text": "明細"}]},
          "summary": {"height": 6, "items": [{"type": "field", "width": 50, "height": 6, "expr": "'共 ' + n + ' 筆'"}]},
          "pageFooter": {"height": 6, "items": [{"type": "field", "width": 50, "height": 6, "expr": "'第 ' + _pageno + ' 頁'"}]}
        }})J";
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}});
    // Without rows there is still one page with its title, header, summary and footer. The count
    // is 0, since the variable is not raised for a row that does not exist.
    ASSERT_EQ(doc.pageCount(), 1);
    // Fields of an empty source print as blanks; no group header, no detail.
    EXPECT_EQ(doc.pageText(0), QStringList({"標題", "客戶[]", "共 0 筆", "第 1 頁"}));
}

// The layout prints nTotpage, so all pages have to be counted before the first can be printed.
// Progress covers both passes in a single scale.
TEST(ReportEngine, ProgressAndCancel) {
    TableRows rows({"name"});
    for (int i = 0; i < 300; ++i) rows.append({QStringLiteral("r%1").arg(i)});
    const char* json = R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "width": 20, "height": 6, "expr": "name + '/' + nTotpage"}]}}})J";
    RunOptions opt;
    int last = 0, total = 0;
    opt.progress = [&](int done, int all) {
        last = done;
        total = all;
        return true;
    };
    Document doc = report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
    EXPECT_EQ(total, 600);  // counted twice: once for the total, once printed
    // More than 300 shows that the second pass reports as well. The final value is left open up to
    // 600, because a call for the very last row is not required.
    EXPECT_GT(last, 300);
    EXPECT_LE(last, 600);

    // The callback refuses from 100 on, which lies within the first 300, so this cancel falls into
    // the counting pass and has to end the run from there too.
    opt.progress = [](int done, int) { return done < 100; };
    try {
        report::paginate(layoutFromJson(json), ReportData{&rows, {}}, opt);
        ADD_FAILURE() << "not cancelled";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.kind(), ReportError::Cancelled);
    }
}

TEST(ReportEngine, PageRanges) {
    struct Case {
        int first, last, count, from, to;
    };
    // The first two numbers are pages as a user counts them, from 1, and the results are indexes
    // from 0: 2 to 3 of 5 gives 1 and 2. An empty result is 0 and -1, so a loop from the first to
    // the last index does nothing. A negative start, as in -2 to 4, also means every page.
    const Case cases[] = {
        {0, 0, 5, 0, 4}, {0, 3, 5, 0, 4}, {3, 0, 5, 0, 4},  // 0 in either end: every page
        {2, 3, 5, 1, 2}, {3, 2, 5, 1, 2},                   // reversed: swapped
        {4, 9, 5, 3, 4}, {7, 9, 5, 0, -1},                  // beyond the end: clamped, or nothing
        {1, 1, 0, 0, -1}, {-2, 4, 5, 0, 4},
    };
    for (const Case& c : cases) {
        auto [from, to] = report::PageRange{c.first, c.last}.resolve(c.count);
        EXPECT_EQ(from, c.from) << c.first << "-" << c.last << " of " << c.count;
        EXPECT_EQ(to, c.to) << c.first << "-" << c.last << " of " << c.count;
    }

    // Each row takes 25 of the 30 mm of the body and so gets its own page, with the page number
    // beside the name to tell the pages apart in the PDF.
    TableRows rows({"name"}, {{"a"}, {"b"}, {"c"}, {"d"}});
    const char* perPage = R"J({
        "page": {"paper": "custom", "width": 100, "height": 40, "margins": 5},
        "bands": {"detail": {"height": 25, "items": [
          {"type": "field", "width": 90, "height": 6, "expr": "'第 ' + _pageno + ' 頁 ' + name"}]}}})J";
    Document doc = report::paginate(layoutFromJson(perPage), ReportData{&rows, {}});
    ASSERT_EQ(doc.pageCount(), 4);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("range.pdf");
    // The range is given backwards on purpose: 3 to 2 must write pages 2 and 3, in their usual
    // order.
    report::writePdf(doc, pdf, report::PageRange{3, 2});
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("第 2 頁 b"));
    EXPECT_TRUE(text.contains("第 3 頁 c"));
    // The page numbers in the text are those of the whole document, so a range does not number its
    // pages afresh.
    EXPECT_FALSE(text.contains("第 1 頁"));
    EXPECT_FALSE(text.contains("第 4 頁"));
    // A range past the end writes nothing and says so, keeping an existing file.
    EXPECT_THROW(report::writePdf(doc, pdf, report::PageRange{8, 9}), ReportError);
    // The file from the earlier call still has its two pages, so the range must be judged before
    // the target is opened for writing.
    EXPECT_EQ(pdfPages(pdf), 2);
}

// Three rows lie on three pages, and the searched word stands on the first and the last in
// different letter case.
TEST(ReportEngine, FindText) {
    TableRows rows({"name"}, {{"Alpha 甲"}, {"beta"}, {"ALPHA 乙"}});
    const char* perPage = R"J({
        "page": {"paper": "custom", "width": 100, "height": 40, "margins": 5},
        "bands": {"detail": {"height": 25, "items": [{"type": "field", "x": 3, "y": 2, "width": 90, "height": 6, "expr": "name"}]}}})J";
    Document doc = report::paginate(layoutFromJson(perPage), ReportData{&rows, {}});
    auto hits = doc.find("alpha");
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].page, 0);
    EXPECT_EQ(hits[1].page, 2);
    // The rectangle is measured from the page's corner: the margin of 5 plus the item's 3 and 2
    // gives 8 and 7, and the size is that of the item and not of the text found.
    EXPECT_EQ(hits[0].rect, QRectF(8, 7, 90, 6));
    // The second argument is the page index to start from; from 1 on, only the hit on index 2 is
    // left.
    EXPECT_EQ(doc.find("alpha", 1).size(), 1);
    // The texts read "Alpha" and "ALPHA", so neither matches the small letters once case counts.
    EXPECT_EQ(doc.find("alpha", 0, Qt::CaseSensitive).size(), 0);
    EXPECT_EQ(doc.find("乙").value(0).page, 2);
}

// Runs a layout directly on a data cursor, first without rows and then with two, using one field
// each of text, decimal, date and logical type.
TEST(ReportEngine, CursorAsRowSource) {
    auto cursor = db::Cursor::local("rep", {db::FieldDef::parse("ctmno C(10)"), db::FieldDef::parse("qty N(10,2)"),
                                            db::FieldDef::parse("indate D"), db::FieldDef::parse("ok L")});
    const char* json = R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "x": 0, "width": 20, "height": 6, "expr": "CTMNO"},
        {"type": "field", "x": 20, "width": 20, "height": 6, "expr": "qty", "picture": "9,999.99", "align": "right"},
        {"type": "field", "x": 40, "width": 30, "height": 6, "expr": "'[' + datestr(indate) + ']'"},
        {"type": "field", "x": 70, "width": 20, "height": 6, "expr": "iif(ok, 'Y', 'N')"}]},
        "summary": {"height": 6, "items": [{"type": "field", "width": 50, "height": 6, "expr": "'末 ' + ctmno + qty"}]}}})J";
    {
        // The expression joins an empty ctmno and a qty of 0 into "末 0". A cursor knows the types
        // of its fields, so a number without a row is 0 here, while the plain table above gave a
        // blank.
        report::CursorSource empty(*cursor);
        Document doc = report::paginate(layoutFromJson(json), ReportData{&empty, {}});
        EXPECT_EQ(doc.pageText(0), QStringList({"末 0"}));  // the fields' empty values
    }
    // append adds a row and makes it the current one, so the values set next go into it.
    cursor->append();
    cursor->setValue("ctmno", "C001");
    cursor->setValue("qty", Decimal::fromString(u"1234.5"));
    cursor->setValue("indate", QVariant(QDate(2024, 2, 29)));
    cursor->setValue("ok", QVariant(true));
    cursor->append();
    // The second row gets nothing but its code. Its other fields keep their empty values, which
    // should print as 0.00, an empty date and N.
    cursor->setValue("ctmno", "C002");
    report::CursorSource source(*cursor);
    EXPECT_EQ(source.rowCount(), 2);
    // Field names are found without regard to letter case, as the expression CTMNO in the layout
    // also needs; indexes start at 0, so qty is 1.
    EXPECT_EQ(source.fieldIndex("QTY"), 1);
    Document doc = report::paginate(layoutFromJson(json), ReportData{&source, {}});
    // The picture is eight characters wide, so 0.00 gets four blanks in front, and a fifth comes
    // from joining the items of a line. The code is stored in ten characters but reads without its
    // trailing blanks, which is why the summary runs "C002" and 0 together.
    EXPECT_EQ(doc.pageText(0), QStringList({"C001 1,234.50 [2024/02/29] Y", "C002     0.00 [] N", "末 C0020"}));
}

}  // namespace
}  // namespace zq::test
