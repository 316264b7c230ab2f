// The spreadsheet list, read back from the written workbook.
#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "printing/xlsxlist.h"
#include "runtime/init.h"
#include "runtime/settings.h"
#include "runtime/state.h"

namespace {

using namespace zq;

// unzip -p writes one archive member to standard output, so the tests need that program on the
// path. If it cannot start or the member is missing, the result is empty and the cell comparisons
// fail.
QByteArray member(const QString& path, const QString& name) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// Cell reference → shown text (numbers as written).
QMap<QString, QString> cells(const QString& path) {
    // Text cells hold only an index into this list, so the order of the entries has to stay that
    // of the file. It works with one t element per shared string; a string split into several
    // would shift the later indexes.
    QStringList shared;
    QXmlStreamReader s(member(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t")) shared << s.readElementText();
    QMap<QString, QString> out;
    QXmlStreamReader x(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // A value element comes inside its cell element, so the reference and type kept here are still
    // those of the enclosing cell when the value is read.
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
            // Makes an entry even for a cell without a value. That lets contains() tell a cell
            // that was never written from one that is there but empty; value() gives an empty
            // string for both.
            out[ref];
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // Type s means the number is an index into the shared strings; other values are
            // returned as the file spells them, such as 3.5.
            out[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return out;
}

// Gives each test its own program folder, a three-column list and three rows. A test changes spec,
// puts hook scripts in place if it needs them, then calls write() and reads the workbook with
// cells(), or calls failure() for the error text.
class XlsxListTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(dir.path()).mkpath(QStringLiteral("prg"));
        QDir(dir.path()).mkpath(QStringLiteral("tmp"));
        // Hook scripts are looked up under prg in this folder, where hook() writes them.
        rt::setProgramFolder(dir.path());
        rt::state()._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
        // The blanks around the title are deliberate: the tests expect cell A1 without them.
        rt::state()._xtitle = QStringLiteral("  大同貿易公司 ");
        // The runtime state outlives a single test. A leftover address would add a line and push
        // every expected row down by one.
        rt::state()._xaddress.clear();
        spec.function = QStringLiteral("客戶交易明細");
        spec.date = QStringLiteral("2026/12/27");
        // A descriptor has eight parts, among them type, decimals, width, font and style as two
        // digits, size, caption and the value's expression. Type S adds the column up.
        spec.descriptors = {
            QStringLiteral("C,0,10  ,12,11,00,客戶      ,ctmno"),
            QStringLiteral("C,0,20  ,21,11,00,名稱      ,ctmname"),
            QStringLiteral("S,2,12.5,11,10,00,金額      ,amount"),
        };
    }
    // Opening for writing empties an older script of the same name. The file is closed on return,
    // so its text is on disk before eprint runs.
    void hook(const QString& name, const QString& code) {
        QFile f(dir.filePath(QStringLiteral("prg/") + name + QStringLiteral(".js")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(code.toUtf8());
    }
    QString failure() {
        QString error;
        EXPECT_FALSE(printing::eprint(spec, rows, dir.filePath(QStringLiteral("fail.xlsx")), &error));
        return error;
    }
    QString write(const report::TableRows& rows) {
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        QString error;
        EXPECT_TRUE(printing::eprint(spec, rows, path, &error)) << qPrintable(error);
        return path;
    }
    QTemporaryDir dir;
    printing::ListSpec spec;
    // Rows of one customer stand together, A twice and then B once, so grouping gives one group of
    // two and one of one. 1.005 is there to show where rounding happens.
    report::TableRows rows{{QStringLiteral("ctmno"), QStringLiteral("ctmname"), QStringLiteral("amount")},
                           {{QStringLiteral("A"), QStringLiteral("甲"), 1.005},
                            {QStringLiteral("A"), QStringLiteral("乙"), 2.0},
                            {QStringLiteral("B"), QStringLiteral("丙"), 3.5}}};
};

// Letters count in base 26 without a zero: 702 is 26 × 26 + 26, so ZZ, and 703 is 676 + 26 + 1, so
// AAA.
TEST(XlsxList, ColumnLetters) {
    const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, letters] : cases) EXPECT_EQ(printing::columnLetters(n), QString::fromLatin1(letters)) << n;
}

TEST(XlsxList, Descriptors) {
    printing::ListColumn c;
    // The type letter is raised to upper case, and 23 is read as font 2 and style 3.
    ASSERT_TRUE(printing::parseDescriptor(QStringLiteral("s,2,12.5,23,11,00,金額小計,amount*2"), c));
    EXPECT_EQ(c.type, u'S');
    EXPECT_TRUE(c.summed());
    EXPECT_EQ(c.decimals, 2);
    EXPECT_DOUBLE_EQ(c.width, 12.5);
    EXPECT_EQ(c.font, 2);
    EXPECT_EQ(c.style, 3);
    EXPECT_EQ(c.size, 11);
    EXPECT_EQ(c.caption, QStringLiteral("金額小計"));
    EXPECT_EQ(c.field, QStringLiteral("amount*2"));
    // A blank width falls back to 8.38, and an empty caption is accepted.
    ASSERT_TRUE(printing::parseDescriptor(QStringLiteral("X,0,    ,11,10,00,,f"), c));
    EXPECT_TRUE(c.hidden());
    EXPECT_DOUBLE_EQ(c.width, 8.38);
    // Seven parts, one short: the expression is missing.
    EXPECT_FALSE(printing::parseDescriptor(QStringLiteral("C,0,10,11,10,00,only six"), c));
}

// The bad descriptor follows three good ones, yet no file is left behind. The error repeats the
// descriptor so the caller can find it.
TEST_F(XlsxListTest, AMalformedDescriptorWritesNothing) {
    spec.descriptors << QStringLiteral("C,0,10,11");
    QString error;
    const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
    EXPECT_FALSE(printing::eprint(spec, rows, path, &error));
    EXPECT_EQ(error, QStringLiteral("欄位設定格式錯誤!C,0,10,11"));
    EXPECT_FALSE(QFile::exists(path));
}

// Without an address the title takes rows 1 to 3, the head line row 4, the captions row 5 and the
// data rows 6 to 8. The leading ! of the head line is not shown.
TEST_F(XlsxListTest, TitleCaptionsAndPlainRows) {
    spec.headLines = {QStringLiteral("!日期: 2026/12/01 至 2026/12/27")};
    const auto c = cells(write(rows));
    EXPECT_EQ(c.value("A1"), QStringLiteral("大同貿易公司"));  // no address: no address line
    EXPECT_EQ(c.value("A2"), QStringLiteral("列印日期:2026/12/27/頁次:0"));
    EXPECT_EQ(c.value("A3"), QStringLiteral("客戶交易明細"));
    EXPECT_EQ(c.value("A4"), QStringLiteral("日期: 2026/12/01 至 2026/12/27"));
    EXPECT_EQ(c.value("C5"), QStringLiteral("金額"));
    EXPECT_EQ(c.value("A7"), QStringLiteral("A"));  // no grouping: every row complete
    EXPECT_EQ(c.value("B7"), QStringLiteral("乙"));
    EXPECT_EQ(c.value("C8"), QStringLiteral("3.5"));
    EXPECT_FALSE(c.contains("A9"));
}

TEST_F(XlsxListTest, GroupsBlankTheirFirstColumnsAndGetSubtotals) {
    // Blanks the first two columns on the later rows of a group. The second row stays in group A
    // although its name differs, so a change in column 2 does not start a new group.
    spec.submark = QStringLiteral("2");
    // The star selects the built-in subtotal and total lines, so no script is needed in prg.
    spec.subtotalHook = spec.endHook = QStringLiteral("*");
    const auto c = cells(write(rows));
    // rows 5 and 6: group A; 7: its subtotal; 8: group B; 9: subtotal; 10: total
    EXPECT_EQ(c.value("A5"), QStringLiteral("A"));
    EXPECT_EQ(c.value("A6"), QString());
    EXPECT_EQ(c.value("B6"), QString());
    EXPECT_EQ(c.value("C6"), QStringLiteral("2"));
    EXPECT_EQ(c.value("A7"), QString());
    EXPECT_EQ(c.value("B7"), QStringLiteral("小計:共   2 筆"));
    EXPECT_EQ(c.value("C7"), QStringLiteral("3.01"));  // 1.005 rounds to 1.01 before it is added
    EXPECT_EQ(c.value("A8"), QStringLiteral("B"));
    EXPECT_EQ(c.value("B9"), QStringLiteral("小計:共   1 筆"));
    EXPECT_EQ(c.value("A10"), QStringLiteral("總計:共   3 筆"));
    // The total also adds rounded values: 1.01 + 2 + 3.5 = 6.51.
    EXPECT_EQ(c.value("C10"), QStringLiteral("6.51"));
}

// With no rows the captions in row 4 are followed directly by the total, whose sum is written as 0
// and not left blank.
TEST_F(XlsxListTest, AnEmptySourceGivesTitleCaptionsAndAZeroTotal) {
    spec.endHook = QStringLiteral("*");
    const auto c = cells(write(report::TableRows({QStringLiteral("ctmno"), QStringLiteral("ctmname"),
                                                  QStringLiteral("amount")})));
    EXPECT_EQ(c.value("B4"), QStringLiteral("名稱"));
    EXPECT_EQ(c.value("A5"), QStringLiteral("總計:共   0 筆"));
    EXPECT_EQ(c.value("C5"), QStringLiteral("0"));
}

// Column values are expressions over the row's fields and the caller's
// variables; cEndstatus stops the list before the row where it holds.
TEST_F(XlsxListTest, ExpressionsAndTheStopCondition) {
    spec.variables = {{QStringLiteral("cMark"), QStringLiteral("*")}};
    spec.descriptors = {
        QStringLiteral("C,0,10  ,12,11,00,客戶      ,ctmno + cMark"),
        QStringLiteral("S,1,10  ,11,10,00,兩倍      ,amount * 2"),
    };
    spec.endStatus = QStringLiteral("ctmno == 'B'");
    spec.endHook = QStringLiteral("*");
    const auto c = cells(write(rows));
    EXPECT_EQ(c.value("A5"), QStringLiteral("A*"));
    // The cell keeps the full 2.01 although the column has one decimal; only the sum uses the
    // rounded 2.0.
    EXPECT_EQ(c.value("B5"), QStringLiteral("2.01"));
    EXPECT_EQ(c.value("A7"), QStringLiteral("總計:共   2 筆"));  // B never listed
    EXPECT_EQ(c.value("B7"), QStringLiteral("6"));                // 2.0 + 4.0, each rounded to one place
}

// Hooks replace the title blocks, see and change the row text and the
// engine's state, write rows of their own and end the list.
TEST_F(XlsxListTest, HooksReplaceAndExtendTheBlocks) {
    // Row text is a run of cells between # signs, each with font and style, size and content. In
    // the content @ marks plain text and $ a number, and a bare @ leaves the cell empty. This hook
    // replaces both the company title and the print date line.
    hook("lt_title", "listdata(1, '#21,16,@自訂標題#', 0);");
    hook("lt_func", "nrow = nrow + 1;");  // leaves an empty row instead of the list name
    hook("lt_head", "listdata(2, '#@#11,10,@共 ' + afield.length + ' 欄#', 3);");
    // At this point the row text still holds the column expressions, not their values. The hook
    // swaps one expression for another, which is then worked out for each row.
    hook("lt_before", "csavedata = csavedata.replace('ctmname', \"'<' + ctmname + '>'\");");
    hook("lt_after", "if (ncounter == 2) cexitmark = '1';");
    // eprint_s() writes the built-in subtotal in row 7, and listdata adds a row of its own below
    // it. asubsum counts columns from 1, so index 3 is the amount.
    hook("lt_sub", "eprint_s(); listdata(3, '#@#@#11,10,$' + asubsum[3] + '#', 0);");
    hook("lt_end", "listdata(2, '#11,10,@件數#11,10,$' + ncounter + '#', 0);");
    spec.titleHook = "lt_title";
    spec.funcHook = "lt_func";
    spec.headHook = "lt_head";
    spec.beforeRowHook = "lt_before";
    spec.afterRowHook = "lt_after";
    spec.submark = "1";
    spec.subtotalHook = "lt_sub";
    spec.endHook = "lt_end";
    const auto c = cells(write(rows));
    EXPECT_EQ(c.value("A1"), QStringLiteral("自訂標題"));
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c.value("B3"), QStringLiteral("共 4 欄"));  // afield[0] is the unused slot
    EXPECT_EQ(c.value("B4"), QStringLiteral("名稱"));
    EXPECT_EQ(c.value("B5"), QStringLiteral("<甲>"));
    EXPECT_EQ(c.value("A6"), QString());  // grouped: column 1 blank inside the group
    EXPECT_EQ(c.value("B6"), QStringLiteral("<乙>"));
    EXPECT_EQ(c.value("B7"), QStringLiteral("小計:共   2 筆"));
    EXPECT_EQ(c.value("C8"), QStringLiteral("3.01"));
    // cexitmark after the second row: B is not listed; the end hook still runs.
    EXPECT_EQ(c.value("A9"), QStringLiteral("件數"));
    EXPECT_EQ(c.value("B9"), QStringLiteral("2"));
    EXPECT_FALSE(c.contains("A10"));
}

TEST_F(XlsxListTest, RowTextCells) {
    rt::settings().setText(u'1', QString(500, u' '));
    // Without captions the title ends at row 3, so the first row from the end hook is row 4.
    spec.captionRow = false;
    spec.descriptors = {QStringLiteral("C,0,10  ,11,11,00,甲,ctmno"), QStringLiteral("C,0,10  ,11,11,00,乙,ctmno"),
                        QStringLiteral("C,0,10  ,11,11,00,丙,ctmno")};
    // Unmarked content is an expression, as ctmname is here. The ! keeps the date as text, slashes
    // included.
    hook("lt_end",
         "listdata(3, '#11,10,$12.5#11,10,@$text#11,10,NULL#', 0);"
         "listdata(3, '#11,10,ctmname#@##', 0);"
         "listdata(3, '#11,10,!' + cDay + '#', 0);");
    spec.variables = {{"cDay", rt::formatDate(QDate(2026, 12, 27))}};  // in the program's date format
    spec.endHook = "lt_end";
    // The list stops before its first row, so the first record is still the current one when the
    // end hook runs.
    spec.endStatus = "true";  // no data rows
    const auto c = cells(write(rows));
    EXPECT_EQ(c.value("A4"), QStringLiteral("12.5"));
    // Only the first mark counts: after @ the $ is ordinary text.
    EXPECT_EQ(c.value("B4"), QStringLiteral("$text"));
    EXPECT_EQ(c.value("C4"), QString());
    EXPECT_EQ(c.value("A5"), QStringLiteral("甲"));  // an expression at the current (first) record
    EXPECT_FALSE(c.contains("C5"));                  // the empty cell ended the row
    EXPECT_EQ(c.value("A6"), QStringLiteral("2026/12/27"));
}

TEST_F(XlsxListTest, FailingHooksAndExpressionsEndTheRun) {
    const struct {
        const char* what;
        const char* hookCode;  // lt_end, when given
        const char* field;     // column 3's expression
        const char* expected;  // part of the error
    } cases[] = {
        {"a missing hook", nullptr, "amount", "prg/lt_end.js 不存在"},
        {"a hook that throws", "throw new Error('壞了');", "amount", "壞了"},
        {"a hook with a syntax error", "listdata(1, ;", "amount", "lt_end.js有誤"},
        {"a hook passing a bad cell expression", "listdata(1, '#11,10,nosuch#');", "amount", "nosuch"},
        {"a column expression that fails", "", "nosuchfield + 1", "nosuchfield"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the script of the case before, so that the missing-hook case and every later one
        // start without a file.
        QFile::remove(dir.filePath("prg/lt_end.js"));
        // A null pointer writes no file, while an empty string writes an empty script. The last
        // case uses the empty one so that the column expression alone can fail.
        if (c.hookCode) hook("lt_end", QString::fromUtf8(c.hookCode));
        spec.endHook = "lt_end";
        spec.descriptors[2] = QStringLiteral("S,2,12.5,11,10,00,金額      ,") + QString::fromUtf8(c.field);
        // The message after << is evaluated only when the check fails, so a passing case runs the
        // list once.
        EXPECT_TRUE(failure().contains(QString::fromUtf8(c.expected))) << qPrintable(failure());
    }
}

// The description read from the caller's variables.
TEST(XlsxList, SpecFromVariables) {
    // The counts decide what is read: nfieldn is 2, so cFldtype3 is ignored though present.
    // ncontentline 0 turns the caption row off.
    const QVariantMap v{{"nfieldn", 2},         {"cFldtype1", "C,0,10,11,11,00,甲,a"},
                        {"cFldtype2", "S,2,10,11,11,00,乙,b"}, {"cFldtype3", "not read"},
                        {"nmidcol", 2},         {"cfunction", "清單"},
                        {"nheadline", 1},       {"cHead1", "!表頭"},
                        {"ncontentline", 0},    {"nlinetype", -1},
                        {"csubmark", "1"},      {"cEndstatus", "a == 'x'"},
                        {"cSubtotprg", "*"},    {"cEndprg", "lt_end"},
                        {"cPlistprg", "lt_p"}};
    const printing::ListSpec s = printing::listSpec(v);
    EXPECT_EQ(s.descriptors, (QStringList{"C,0,10,11,11,00,甲,a", "S,2,10,11,11,00,乙,b"}));
    EXPECT_EQ(s.midcol, 2);
    EXPECT_EQ(s.function, "清單");
    EXPECT_EQ(s.headLines, QStringList{"!表頭"});
    EXPECT_FALSE(s.captionRow);
    EXPECT_EQ(s.lineType, -1);
    EXPECT_EQ(s.submark, "1");  // names in any letter case
    EXPECT_EQ(s.endStatus, "a == 'x'");
    EXPECT_EQ(s.subtotalHook, "*");
    EXPECT_EQ(s.endHook, "lt_end");
    EXPECT_EQ(s.beforeRowHook, "lt_p");
    // A hook without a variable stays empty.
    EXPECT_TRUE(s.titleHook.isEmpty());
}

}  // namespace
