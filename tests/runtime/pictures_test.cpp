// Number pictures, separated numbers, days of a month, trade dates and
// member paths of the active form.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "app.h"
#include "runtime/mainwindow.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/state.h"

namespace zq::test {
namespace {

using namespace zq::rt;

QString nines(int n) { return QString(n, u'9'); }

TEST(Pictures, InputMasks) {
    struct Case {
        int width;
        QString decimals;
        QString mask;
    } cases[] = {
        {13, "0", nines(13)},
        {13, "2", nines(10) + ".99"},
        {14, "4", nines(9) + ".9999"},
        {14, "3", nines(10) + ".999"},
        {10, "1", nines(8) + ".9"},
        {13, "", nines(13)},
        {13, " ", nines(13)},
        // A decimals text that is not a digit: no decimals, but the point stays.
        {13, "x", nines(12) + "."},
        {14, "!", nines(13) + "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getimk(c.width, c.decimals), c.mask) << c.width << " '" << c.decimals.toStdString() << "'";
    }
}

TEST(Pictures, NumberPicturesFromTheDecimalsSettings) {
    const Settings savedSettings = settings();
    const State savedState = state();
    QString set1(500, u' ');
    set1[240] = u'3';  // 1/241 quantity
    set1[241] = u'2';  // 1/242 unit price
    set1[242] = u'4';  // 1/243 foreign total: not a picture here
    set1[243] = u'0';  // 1/244 amount
    settings().setText(u'1', set1);
    fillNumberPictures();
    EXPECT_EQ(state().cQtypic, nines(9) + ".999");
    EXPECT_EQ(state().cPripic, nines(11) + ".99");
    EXPECT_EQ(state().cAmopic, nines(14));
    EXPECT_EQ(state().cQtydec, 3);
    EXPECT_EQ(state().cPridec, 2);
    EXPECT_EQ(state().cAmodec, 0);

    set1[240] = u' ';
    set1[241] = u'a';
    set1[243] = u'1';
    settings().setText(u'1', set1);
    fillNumberPictures();
    EXPECT_EQ(state().cQtypic, nines(13));
    EXPECT_EQ(state().cPripic, nines(13) + ".");
    EXPECT_EQ(state().cAmopic, nines(12) + ".9");
    EXPECT_EQ(state().cQtydec, 0);
    EXPECT_EQ(state().cPridec, 0);
    EXPECT_EQ(state().cAmodec, 1);
    settings() = savedSettings;
    state() = savedState;
}

TEST(Pictures, SeparatorPictures) {
    struct Case {
        int width, decimals;
        QString picture;
    } cases[] = {
        {14, 2, "999,999,999.99"},
        {10, 0, "99,999,999"},
        {8, 0, "9,999,999"},  // would begin with a comma: one character wider
        {4, 0, "9,999"},
        {3, 0, "999"},
        {13, 4, "9,999,999.9999"},
        {10, 8, "99.9999999"},  // at most seven decimals
        {40, 0, "9,999,999,999,999,999,999"},
        {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getpiccomma(c.width, c.decimals), c.picture) << c.width << "," << c.decimals;
}

TEST(Pictures, SeparatedNumbers) {
    struct Case {
        const char* value;
        int width, decimals;
        QString text;
    } cases[] = {
        {"7654321.891", 14, 2, "     7,654,321.89"},
        {"-0.5", 10, 2, "       -0.50"},
        {"7654321", 10, 0, "   7,654,321"},
        {"1000", 6, 0, "  1,000"},
        {"-5", 6, 0, "     -5"},
        {"0.75", 6, 2, "  0.75"},
        {"0", 6, 0, "      0"},
        {"999.995", 10, 2, "    1,000.00"},  // rounds up into a new group
        {"-1234.5", 10, 0, "      -1,235"},
        // A value that rounds to zero has no sign.
        {"-0.004", 6, 2, "  0.00"},
        {"-0.4", 6, 0, "      0"},
        // Decimals shortened to fit the field, then none at all.
        {"1234.567", 6, 2, "1,234.6"},
        {"99.96", 4, 2, " 100"},
        {"-1234.56", 4, 2, "-1235"},
        // Too wide for the field: returned whole, never cut into another number.
        {"1234567", 6, 0, "1,234,567"},
        {"-99999.99", 8, 2, "-99,999.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getcomma(Decimal::fromString(QString::fromLatin1(c.value)), c.width, c.decimals), c.text)
            << c.value << " " << c.width << "," << c.decimals;
}

TEST(Pictures, DaysOfAMonth) {
    struct Case {
        QString form, year, month;
        int days;
    } cases[] = {
        {"0", "2024", "02", 29}, {"0", "2023", "02", 28}, {"1", "2024", "12", 31}, {"3", "2024", "04", 30},
        {"2", "2000", "02", 29}, {"0", "1900", "02", 28}, {"9", "2024", "06", 30}, {"2", "2024", "01", 31},
        {"0", "2024", "13", 31},  // "12" and above is December
        {"0", "2024", "xx", 0},   {"0", "", "02", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMmaxday(c.form, c.year, c.month), c.days)
            << c.form.toStdString() << " " << c.year.toStdString() << " " << c.month.toStdString();
}

TEST(Pictures, TradeDates) {
    struct Case {
        QDate date;
        QString text;
    } cases[] = {
        {QDate(2024, 3, 5), "MAR. 5 ,2024"},  {QDate(2024, 5, 1), "MAY 1 ,2024"},
        {QDate(2023, 12, 25), "DEC. 25 ,2023"}, {QDate(2025, 1, 31), "JAN. 31 ,2025"},
        {QDate(2024, 9, 10), "SEP. 10 ,2024"},  {QDate(), "    ,    "},
    };
    for (const auto& c : cases) EXPECT_EQ(capdate(c.date), c.text) << c.text.toStdString();
}

TEST(Pictures, MemberPathsOfAForm) {
    app();
    QWidget form;
    form.setWindowTitle("客戶資料");
    auto* bar = new QWidget(&form);
    bar->setObjectName("cmdmenu1");
    auto* button = new QPushButton(bar);
    button->setObjectName("newbtn");
    button->setEnabled(false);

    EXPECT_EQ(isSenabled("cmdmenu1.newbtn.enabled", &form), QVariant(false));
    button->setEnabled(true);
    EXPECT_EQ(isSenabled("cmdmenu1.newbtn.enabled", &form), QVariant(true));
    EXPECT_EQ(isSenabled("windowTitle", &form).toString(), "客戶資料");
    EXPECT_EQ(isSenabled("cmdmenu1.objectName", &form).toString(), "cmdmenu1");
    for (const char* missing : {"cmdmenu2.newbtn.enabled", "cmdmenu1.editbtn.enabled", "nosuchproperty"})
        EXPECT_EQ(isSenabled(missing, &form), QVariant(false)) << missing;
    EXPECT_EQ(isSenabled("windowTitle", nullptr), QVariant(false));
}

TEST(Pictures, MemberPathsOfTheActiveForm) {
    app();
    if (!MainWindow::instance()) {
        EXPECT_EQ(isSenabled("windowTitle"), QVariant(false));
    }
    MainWindow main;
    auto* form = new QWidget;
    form->setWindowTitle("貨品資料");
    auto* button = new QPushButton(form);
    button->setObjectName("savebtn");
    QMdiSubWindow* sub = main.mdiArea()->addSubWindow(form);
    main.show();
    sub->show();
    main.mdiArea()->setActiveSubWindow(sub);
    EXPECT_EQ(isSenabled("savebtn.enabled"), QVariant(true));
    button->setEnabled(false);
    EXPECT_EQ(isSenabled("savebtn.enabled"), QVariant(false));
    sub->close();
    delete sub;
    EXPECT_EQ(isSenabled("savebtn.enabled"), QVariant(false));
}

}  // namespace
}  // namespace zq::test
