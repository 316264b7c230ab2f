// Number pictures, date forms and the helper functions of expressions.
#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/decimal.h"
#include "platform/report/engine.h"
#include "platform/report/functions.h"
#include "platform/report/picture.h"

namespace zq::test {
namespace {

using report::formatPicture;

// A picture fixes the width of its result: blanks fill unused places on the left and stars replace
// a number that does not fit, so columns stay aligned. The empty picture sets no width and gives
// the number's plain text.
TEST(ReportPicture, Numbers) {
    struct Case {
        const char* value;
        const char* picture;
        const char* expected;
    };
    // Rounding comes before the check for room: 999.995 becomes 1000.00, which needs four whole
    // digits where "999.99" has three, so stars fill the digit places and the point stays. For a
    // value that prints blank, "@Z " is not counted in the width: ten blanks for the ten places of
    // "999,999.99".
    const Case cases[] = {
        {"1234.5", "999,999.99", "  1,234.50"},
        {"1234567.891", "999,999,999.99", "  1,234,567.89"},
        {"0.5", "999.99", "  0.50"},
        {"0", "999.99", "  0.00"},
        {"0.5", ".99", ".50"},
        {"2.675", "9.99", "2.68"},            // half away from zero on the exact value
        {"-2.675", "99.99", "-2.68"},
        {"-123", "9,999", " -123"},           // the sign stands next to the digits, not after a blank comma
        {"-1234", "99,999", "-1,234"},
        {"-1234", "9,999", "*****"},          // no room for the sign
        {"12345", "999", "***"},
        {"999.995", "999.99", "***.**"},     // rounds up past the picture
        {"42", "99999", "   42"},
        {"42", "#####", "   42"},
        {"7", "$999", "$  7"},
        {"0", "@Z 999,999.99", "          "},
        {"3", "@Z 999", "  3"},
        {"1234.5", "", "1234.5"},
        {"12", "99", "12"},
    };
    for (const Case& c : cases) {
        // The value goes from text straight to Decimal, so 2.675 is exactly 2.675 when it is
        // rounded.
        EXPECT_EQ(formatPicture(Decimal::fromString(QString::fromLatin1(c.value)), QString::fromLatin1(c.picture)),
                  QString::fromLatin1(c.expected))
            << c.value << " by \"" << c.picture << "\"";
    }
}

TEST(ReportPicture, ValuesOfEveryKind) {
    EXPECT_EQ(formatPicture(QVariant(1234.5), u"9,999.99"), "1,234.50");
    // Getting 2.68 means the double is rounded as the decimal 2.675, not by its binary value,
    // which would give 2.67.
    EXPECT_EQ(formatPicture(QVariant(2.675), u"9.99"), "2.68");  // the double nearest 2.675 lies below it
    EXPECT_EQ(formatPicture(QVariant(qint64(-5)), u"999"), " -5");
    EXPECT_EQ(formatPicture(QVariant::fromValue(Decimal::fromString(u"19.5")), u"99"), "20");
    // Text that reads as a number is formatted like one: the outer blanks are dropped and 12.345
    // rounds to 12.35.
    EXPECT_EQ(formatPicture(QVariant(QStringLiteral(" 12.345 ")), u"99.99"), "12.35");
    // Text that is no number comes back unchanged, without padding or stars.
    EXPECT_EQ(formatPicture(QVariant(QStringLiteral("N/A")), u"99.99"), "N/A");
}

TEST(ReportDate, FormsOfTheDateSetting) {
    const QDate d(2024, 3, 5);
    struct Case {
        char form;
        const char* expected;
    };
    // A form character outside '0' to '3' falls back to the form of '0', shown here by 'X' and the
    // blank.
    const Case cases[] = {{'0', "2024.03.05"}, {'1', "03/05/2024"}, {'2', "2024/03/05"},
                          {'3', "05/03/2024"}, {'X', "2024.03.05"}, {' ', "2024.03.05"}};
    for (const Case& c : cases) EXPECT_EQ(report::formatDate(d, QChar(c.form)), c.expected) << c.form;
    EXPECT_EQ(report::formatDate(QDate(2005, 1, 9), u'0'), "2005.01.09") << "the calendar year, never the ROC year";
    // Dates may also come as text, with dashes or as eight bare digits.
    EXPECT_EQ(report::formatDate(QStringLiteral("2024-12-31"), u'2'), "2024/12/31");
    EXPECT_EQ(report::formatDate(QStringLiteral("20241231"), u'2'), "2024/12/31");
    // A missing date prints as nothing, whether it is an invalid QDate or empty text.
    EXPECT_EQ(report::formatDate(QDate(), u'2'), "");
    EXPECT_EQ(report::formatDate(QStringLiteral(""), u'2'), "");
}

// The text one field item prints for `expr` over a row with `fields`.
QString evalText(const QString& expr, const QVariantMap& fields = {}, QChar dateForm = u'2') {
    // The expression is run by paginating a real one-item layout, so it meets the same variables,
    // helpers and error handling as in a report.
    QJsonObject item{{"type", "field"}, {"name", "it"}, {"width", 100}, {"height", 6}, {"expr", expr}};
    QJsonObject layout{{"format", 1},
                       {"bands", QJsonObject{{"detail", QJsonObject{{"height", 6}, {"items", QJsonArray{item}}}}}}};
    // The values are fetched by walking the same key list, so each value stands in the column of
    // its name.
    QStringList names = fields.keys();
    QVariantList values;
    for (const QString& n : names) values << fields.value(n);
    // One row is added even when there are no fields, so the detail band still prints once. The
    // table must outlive the paginate call, which gets only a pointer to it.
    report::TableRows rows(names, {values});
    report::RunOptions opt;
    opt.dateForm = dateForm;
    report::Document doc = report::paginate(
        report::Layout::fromJson(QJsonDocument(layout).toJson(), "expr"), report::ReportData{&rows, {}}, opt);
    // With no page at all, value(0) gives an empty page, and the result is empty text instead of
    // an index error.
    for (const report::DrawOp& op : doc.pages.value(0).ops)
        if (op.kind == report::DrawOp::Text) return op.text;
    return {};
}

TEST(ReportFunctions, BuiltIns) {
    // Lengths count a Chinese character as two places: the name is 4 x 2 + 1 + 3 = 12. So
    // left(name, 5) would end inside 貿 and stops after 大同.
    const QVariantMap row{{"name", QStringLiteral("大同貿易 Co.")},
                          {"blank", QStringLiteral("  ab  ")},
                          {"qty", QVariant::fromValue(Decimal::fromString(u"1234.5"))},
                          {"indate", QDate(2024, 3, 5)},
                          {"empty", QDate()}};
    struct Case {
        const char* expr;
        const char* expected;
    };
    // The square brackets make leading and trailing blanks visible in the compared text. In
    // padr('中文字', 5) the third character would need places 5 and 6, so it is dropped and one blank
    // fills place 5.
    const Case cases[] = {
        {"iif(qty > 1000, '大', '小')", "大"},
        {"iif(qty > 9999, '大', '小')", "小"},
        {"'[' + trim(blank) + ']'", "[ab]"},
        {"'[' + ltrim(blank) + ']'", "[ab  ]"},
        {"'[' + rtrim(blank) + ']'", "[  ab]"},
        {"'[' + trim('\u3000中文\u3000') + ']'", "[\u3000中文\u3000]"},  // full-width blanks are text
        {"left(name, 4)", "大同"},
        {"left(name, 5)", "大同"},            // never half a character
        {"'[' + left(name, 9) + ']'", "[大同貿易 ]"},
        {"substr(name, 3, 4)", "同貿"},
        {"'[' + substr(name, 4, 3) + ']'", "[ 貿]"},  // starting inside 同: a blank holds its place
        {"substr(name, 10)", "Co."},
        {"'[' + padr('中文', 6) + ']'", "[中文  ]"},
        {"'[' + padl('中文', 6) + ']'", "[  中文]"},
        {"'[' + padc('ab', 6) + ']'", "[  ab  ]"},
        {"'[' + padr('中文字', 5) + ']'", "[中文 ]"},
        {"blen(name)", "12"},
        {"picture(qty, '99,999.99')", " 1,234.50"},
        {"datestr(indate)", "2024/03/05"},
        {"datestr(indate, '0')", "2024.03.05"},
        {"'[' + datestr(empty) + ']'", "[]"},
        {"'[' + empty + ']'", "[]"},           // the empty date is empty text
        {"indate", "2024/03/05"},              // a date field prints in the date form
        {"qty * 2", "2469"},
        {"qty / 3", "411.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(evalText(QString::fromUtf8(c.expr), row), QString::fromUtf8(c.expected)) << c.expr;
    EXPECT_EQ(evalText("indate", row, u'0'), "2024.03.05");
}

TEST(ReportFunctions, AddedByTheProgram) {
    // Helpers are kept in a registry shared by all runs, so they stay callable until removed at
    // the end of the test.
    report::ReportFunctions::add("amountWords", [](const QVariantList& a) -> QVariant {
        return QStringLiteral("USD ") + QString::number(a.value(0).toDouble(), 'f', 2) + QStringLiteral(" ONLY.");
    });
    // A helper may take the run's context as a second parameter. The variable it sets can be read
    // later in the same expression, and the layout name is the "expr" given by evalText.
    report::ReportFunctions::add("remember", [](const QVariantList& a, report::ReportContext& c) -> QVariant {
        c.setVariable("cLast", a.value(0));
        return c.layoutName();
    });
    report::ReportFunctions::add("strict", [](const QVariantList&) -> QVariant {
        throw std::runtime_error("不接受的金額");
    });
    EXPECT_EQ(evalText("amountWords(12.5)"), "USD 12.50 ONLY.");
    EXPECT_EQ(evalText("remember('x') + ':' + cLast"), "expr:x");
    try {
        // The exception thrown in the helper must arrive as a ReportError that carries the
        // helper's name, its message and the item being printed.
        evalText("strict(1)");
        ADD_FAILURE() << "a failing helper stops the run";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.kind(), report::ReportError::Script);
        EXPECT_TRUE(e.message().contains("strict: 不接受的金額")) << e.text().toStdString();
        EXPECT_EQ(e.item(), "it");
    }
    // A name with a blank could not be called from an expression, and names starting with "__zq"
    // are refused as well.
    EXPECT_THROW(report::ReportFunctions::add("no good", [](const QVariantList&) { return QVariant(); }),
                 std::invalid_argument);
    EXPECT_THROW(report::ReportFunctions::add("__zq", [](const QVariantList&) { return QVariant(); }),
                 std::invalid_argument);
    report::ReportFunctions::remove("amountWords");
    report::ReportFunctions::remove("remember");
    report::ReportFunctions::remove("strict");
    // Once removed, the name is unknown to expressions and the run fails.
    EXPECT_THROW(evalText("amountWords(1)"), report::ReportError);
}

}  // namespace
}  // namespace zq::test
