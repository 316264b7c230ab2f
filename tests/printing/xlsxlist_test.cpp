// The spreadsheet list, read back from the written workbook.
#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "printing/xlsxlist.h"
#include "runtime/state.h"

namespace {

using namespace zq;

QByteArray member(const QString& path, const QString& name) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// Cell reference → shown text (numbers as written).
QMap<QString, QString> cells(const QString& path) {
    QStringList shared;
    QXmlStreamReader s(member(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t")) shared << s.readElementText();
    QMap<QString, QString> out;
    QXmlStreamReader x(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
            out[ref];
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            out[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return out;
}

class XlsxListTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::state()._xtitle = QStringLiteral("  大同貿易公司 ");
        rt::state()._xaddress.clear();
        spec.function = QStringLiteral("客戶交易明細");
        spec.date = QStringLiteral("2026/12/27");
        spec.descriptors = {
            QStringLiteral("C,0,10  ,12,11,00,客戶      ,ctmno"),
            QStringLiteral("C,0,20  ,21,11,00,名稱      ,ctmname"),
            QStringLiteral("S,2,12.5,11,10,00,金額      ,amount"),
        };
    }
    QString write(const report::TableRows& rows) {
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        QString error;
        EXPECT_TRUE(printing::eprint(spec, rows, path, &error)) << qPrintable(error);
        return path;
    }
    QTemporaryDir dir;
    printing::ListSpec spec;
    report::TableRows rows{{QStringLiteral("ctmno"), QStringLiteral("ctmname"), QStringLiteral("amount")},
                           {{QStringLiteral("A"), QStringLiteral("甲"), 1.005},
                            {QStringLiteral("A"), QStringLiteral("乙"), 2.0},
                            {QStringLiteral("B"), QStringLiteral("丙"), 3.5}}};
};

TEST(XlsxList, ColumnLetters) {
    const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, letters] : cases) EXPECT_EQ(printing::columnLetters(n), QString::fromLatin1(letters)) << n;
}

TEST(XlsxList, Descriptors) {
    printing::ListColumn c;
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
    ASSERT_TRUE(printing::parseDescriptor(QStringLiteral("X,0,    ,11,10,00,,f"), c));
    EXPECT_TRUE(c.hidden());
    EXPECT_DOUBLE_EQ(c.width, 8.38);
    EXPECT_FALSE(printing::parseDescriptor(QStringLiteral("C,0,10,11,10,00,only six"), c));
}

TEST_F(XlsxListTest, AMalformedDescriptorWritesNothing) {
    spec.descriptors << QStringLiteral("C,0,10,11");
    QString error;
    const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
    EXPECT_FALSE(printing::eprint(spec, rows, path, &error));
    EXPECT_EQ(error, QStringLiteral("欄位設定格式錯誤!C,0,10,11"));
    EXPECT_FALSE(QFile::exists(path));
}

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
    spec.submark = QStringLiteral("2");
    spec.subtotals = spec.total = true;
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
    EXPECT_EQ(c.value("C10"), QStringLiteral("6.51"));
}

TEST_F(XlsxListTest, AnEmptySourceGivesTitleCaptionsAndAZeroTotal) {
    spec.total = true;
    const auto c = cells(write(report::TableRows({QStringLiteral("ctmno"), QStringLiteral("ctmname"),
                                                  QStringLiteral("amount")})));
    EXPECT_EQ(c.value("B4"), QStringLiteral("名稱"));
    EXPECT_EQ(c.value("A5"), QStringLiteral("總計:共   0 筆"));
    EXPECT_EQ(c.value("C5"), QStringLiteral("0"));
}

}  // namespace
