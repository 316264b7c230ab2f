// A new office as a customer sets it up: a new program folder on the
// delivered settings (no fixture writes a setting), the company title and
// the modules set through the settings windows, then a second workstation
// with its own program folder and nothing but its database.conf. Both
// start as the program starts; the documents are typed into the windows by
// keys and clicks, and after each step the lines, the stock, the used
// credit, the unpaid amounts and the statement are compared with figures
// worked out by hand.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/windowset.h"
#include "asauser.h"
#include "framework/recordbed.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/startup.h"
#include "runtime/state.h"

namespace zq {
namespace {

// The figures, worked out by hand. Tax is added at 5 % (the delivered tax
// kind and rate). The receipt from S01 into W1: G01 100 at 10 (1000), G02
// 50 at 20 (1000), G03 30 at 30 (900); 2900, tax 145, 3045. The second
// workstation's slip to C01, typed G03, G01, G02: 2 at 60, 4 at 20, 1 at
// 40: 240, tax 12, 252. The first workstation's slip, typed G01, G02, G03:
// 10 at 20, 5 at 40, 3 at 60: 580, tax 29, 609. Stock 100/50/30, after
// the second workstation's slip 96/49/28, after the first's 86/44/25. Used credit 252,
// then 861; 300 cash at sale on the 609 leaves it unpaid 309 and the used
// credit 561; the write-off of the rest (309 + 252 = 561) leaves nothing
// unpaid and no credit used; deleting the write-off puts back 309, 252 and
// 561; taking it again clears them.
struct Figure {
    const char* step;
    const char* sql;
    const char* expected;
};

#define ZQ_RECEIPT_LINES                                                                                     \
    "SELECT CAST(l.line_no AS INTEGER) || '|' || l.goodno || '|' || CAST(l.tradeqty AS INTEGER) FROM st.ipitem l " \
    "JOIN st.inp h ON h.tradeno = l.tradeno ORDER BY l.line_no"
#define ZQ_SLIP_LINES(total)                                                                                 \
    "SELECT CAST(l.line_no AS INTEGER) || '|' || l.goodno || '|' || CAST(l.tradeqty AS INTEGER) FROM st.opitem l " \
    "JOIN st.outp h ON h.tradeno = l.tradeno WHERE h.tamount = " #total " ORDER BY l.line_no"
#define ZQ_STOCK \
    "SELECT goodno || '|' || CAST(quantity AS INTEGER) FROM st.dgoods WHERE stno = 'W1' ORDER BY goodno"
#define ZQ_UNPAID \
    "SELECT CAST(tamount AS INTEGER) || '|' || CAST(tamount - moneypay - discount AS INTEGER) FROM st.outp ORDER BY tamount"
#define ZQ_CREDIT "SELECT CAST(usecredit AS INTEGER) FROM st.ctm WHERE ctmno = 'C01'"

const Figure kFigures[] = {
    {"receipt", ZQ_RECEIPT_LINES, "1|G01|100\n2|G02|50\n3|G03|30"},
    {"receipt", "SELECT COUNT(*) FROM st.ipitem", "3"},
    {"receipt", "SELECT CAST(amount AS INTEGER) || '|' || CAST(tax AS INTEGER) || '|' || CAST(tamount AS INTEGER) FROM st.inp",
     "2900|145|3045"},
    {"receipt", ZQ_STOCK, "G01|100\nG02|50\nG03|30"},
    {"slip2", ZQ_SLIP_LINES(252), "1|G03|2\n2|G01|4\n3|G02|1"},
    {"slip2", "SELECT COUNT(*) FROM st.opitem", "3"},
    {"slip2", ZQ_STOCK, "G01|96\nG02|49\nG03|28"},
    {"slip2", ZQ_UNPAID, "252|252"},
    {"slip2", ZQ_CREDIT, "252"},
    {"slip1", ZQ_SLIP_LINES(609), "1|G01|10\n2|G02|5\n3|G03|3"},
    {"slip1", ZQ_SLIP_LINES(252), "1|G03|2\n2|G01|4\n3|G02|1"},
    {"slip1", "SELECT COUNT(*) FROM st.opitem", "6"},
    {"slip1", ZQ_STOCK, "G01|86\nG02|44\nG03|25"},
    {"slip1", ZQ_UNPAID, "252|252\n609|609"},
    {"slip1", ZQ_CREDIT, "861"},
    {"slip1", "SELECT CAST(tamount AS INTEGER) || '|' || TRIM(tradeno) FROM st.outp ORDER BY tradeno", "252|00001\n609|00002"},
    {"cash", ZQ_UNPAID, "252|252\n609|309"},
    {"cash", ZQ_CREDIT, "561"},
    {"writeoff", ZQ_UNPAID, "252|0\n609|0"},
    {"writeoff", ZQ_CREDIT, "0"},
    {"deleted", ZQ_UNPAID, "252|252\n609|309"},
    {"deleted", ZQ_CREDIT, "561"},
    {"again", ZQ_UNPAID, "252|0\n609|0"},
    {"again", ZQ_CREDIT, "0"},
    {"again", ZQ_SLIP_LINES(609), "1|G01|10\n2|G02|5\n3|G03|3"},
    {"customer", "SELECT ectmname || '|' || CAST(credit AS INTEGER) FROM st.ctm WHERE ctmno = 'C01'",
     "ALPHA TRADING CORP.|200000"},
    {"customer", ZQ_CREDIT, "0"},
    {"customer", ZQ_UNPAID, "252|0\n609|0"},
};

class NewOffice : public test::OnEngines<>, public test::AsAUser {
public:
    using AsAUser::open;
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        rt::closeDatabase();
        printing::install();
        registerProgramWindows();
        m_outputs = printing::outputs();
        printing::outputs().printer = [this](const printing::ReportJob&, const report::Document& d, report::PageRange,
                                             QWidget*) { m_printed.push_back(d); };
        m_printFolder = dir.path();
        // The second workstation: its own folder, and its database.conf alone.
        QFile conf(QDir(second.path()).filePath("database.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        if (isPg()) {
            QFile first(dir.filePath("database.conf"));
            ASSERT_TRUE(first.open(QIODevice::ReadOnly));
            conf.write(first.readAll());
        } else {
            conf.write("engine=sqlite\ndata=" + dir.filePath("data").toUtf8() + "\n");
        }
    }
    void TearDown() override {
        closeWindows();
        rt::shutdown();
        printing::outputs() = m_outputs;
        OnEngines::TearDown();
    }

    // The workstation of program folder `folder` starts as the program
    // does; the one running before ends first.
    void start(const QString& folder, MsgboxAnswerer& answers) {
        closeWindows();
        rt::shutdown();
        m_window = nullptr;
        printing::installDefaultLayouts(QDir(folder).filePath("rpt"));
        answers.clear();
        ASSERT_TRUE(rt::startup(folder));
        m_mainWindow = rt::mainWindow();
        ASSERT_TRUE(m_mainWindow);
    }
    // Clicks option `n` of option group `name`.
    void option(const char* name, int n) {
        QWidget* g = visible(m_window, QString::fromLatin1(name));
        ASSERT_TRUE(g) << "no option group " << name;
        const QList<QRadioButton*> options = g->findChildren<QRadioButton*>();
        ASSERT_GE(options.size(), n) << name;
        test::clickButton(options.at(n - 1));
        EXPECT_TRUE(options.at(n - 1)->isChecked()) << name;
    }
    bool optionChosen(const char* name, int n) {
        QWidget* g = visible(m_window, QString::fromLatin1(name));
        const QList<QRadioButton*> options = g ? g->findChildren<QRadioButton*>() : QList<QRadioButton*>();
        return options.size() >= n && options.at(n - 1)->isChecked();
    }
    void check(const char* step) {
        for (const Figure& f : kFigures) {
            if (QByteArray(f.step) != step) continue;
            QStringList rows;
            for (const auto& r : rt::database().rows(QString::fromUtf8(f.sql))) rows << r.value(0).toString();
            EXPECT_EQ(rows.join(u'\n').toStdString(), f.expected) << step << ": " << f.sql;
        }
    }

    // ---- the steps

    // The company title and the purchase and sales modules, through the
    // settings windows.
    void setUpTheCompany(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("settitle", 8, 4));
        type("xtitle", "大同貿易股份有限公司");
        press("command1");
        EXPECT_EQ(answers.texts().last(), "更新完成");
        ASSERT_TRUE(open("advmark", 7, 1));
        page("進貨精靈");
        option("s5_101", 2);
        page("銷貨精靈");
        option("s5_116", 2);
        press("command1");
        EXPECT_EQ(answers.texts().last(), "進階參數更新完成,請關閉本系統,重新進入");
    }
    // What the settings windows show of them.
    void seeTheCompany() {
        ASSERT_TRUE(open("settitle", 8, 4));
        QLineEdit* title = box(m_window, "xtitle");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text().trimmed(), "大同貿易股份有限公司");
        closeWindow("command2");
        ASSERT_TRUE(open("advmark", 7, 1));
        page("進貨精靈");
        EXPECT_TRUE(optionChosen("s5_101", 2)) << "the purchase module is off";
        page("銷貨精靈");
        EXPECT_TRUE(optionChosen("s5_116", 2)) << "the sales module is off";
        closeWindow("command2");
    }
    void receipt(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("input", 7, 17));
        press("newbtn");
        type("supno", "S01");
        choose("stno", "W1");
        typeLine(0, {{"goodno", "G01"}, {"tradeqty", "100"}, {"saleprice", "10"}});
        typeLine(1, {{"goodno", "G02"}, {"tradeqty", "50"}, {"saleprice", "20"}});
        typeLine(2, {{"goodno", "G03"}, {"tradeqty", "30"}, {"saleprice", "30"}});
        answers.queue(IdNo);
        press("savebtn");
        closeWindow();
    }
    // A slip to C01 from W1 of three lines typed in the order given
    // (goods, quantity, price); the window stays open on it.
    void slip(MsgboxAnswerer& answers, std::initializer_list<std::tuple<const char*, const char*, const char*>> lines) {
        ASSERT_TRUE(open("output", 7, 32));
        press("newbtn");
        type("ctmno", "C01");
        choose("stno", "W1");
        int row = 0;
        for (const auto& [goods, qty, price] : lines)
            typeLine(row++, {{"goodno", goods}, {"tradeqty", qty}, {"saleprice", price}});
        answers.queue(IdNo);
        press("savebtn");
    }
    // The slip's lines as its window shows them after it is found again.
    QStringList shownLines() {
        QStringList out;
        fw::Xbrowse* x = grid();
        if (!x) return out;
        for (int r = 0; r < x->model()->rowCount(); ++r)
            if (!cellText(r, "goodno").isEmpty()) out << cellText(r, "goodno");
        return out;
    }
    // The write-off of everything C01 owes, 561, by a cheque.
    void writeOff(MsgboxAnswerer& answers, const char* cheque) {
        ASSERT_TRUE(open("cashin", 7, 41));
        press("newbtn");
        type("ctmno", "C01");
        type("checkpay", "561");
        press("fetchbtn");
        press("autobtn");
        inWindow("checkbtn", "cashckin", [this, cheque] {
            type("checkno", cheque);
            type("paybank", "FIRST BANK");
            press("command1");
        });
        answers.queue(IdNo);
        press("savebtn");
    }
    // The statement of the month: both slips' lines in the order typed, the
    // second workstation's slip first (it drew the first number of the one
    // counter), then the month's figures `totals`, in this order.
    void expectStatement(const QStringList& totals) {
        ASSERT_TRUE(open("pctmde2", 7, 39));
        const size_t before = m_printed.size();
        press("prtbtn");
        const QString text = printedSince(before, "pctmde2").simplified();
        closeWindow("exitbtn");
        const QStringList expected = QStringList{"00001 G03 GIZMO 2 PCS 60 120", "00001 G01 WIDGET 4 PCS 20 80",
                                                 "00001 G02 GADGET 1 PCS 40 40", "00002 G01 WIDGET 10 PCS 20 200",
                                                 "00002 G02 GADGET 5 PCS 40 200", "00002 G03 GIZMO 3 PCS 60 180"} +
                                     totals;
        qsizetype at = 0;
        for (const QString& e : expected) {
            const qsizetype found = text.indexOf(e, at);
            EXPECT_GE(found, 0) << e.toStdString() << " not after the earlier lines in: " << text.toStdString();
            if (found >= 0) at = found + e.size();
        }
    }

    QTemporaryDir second;
    printing::Outputs m_outputs;
};

TEST_P(NewOffice, NewOfficeOnDeliveredSettings) {
    MsgboxAnswerer answers;
    const QString first = dir.path();

    // The first workstation: a new folder, its settings as delivered.
    start(first, answers);
    ASSERT_FALSE(HasFatalFailure());
    setUpTheCompany(answers);

    // The second: its own folder and its database.conf, nothing else.
    start(second.path(), answers);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(answers.texts(), QStringList());
    EXPECT_EQ(rt::state()._xtitle.trimmed(), "大同貿易股份有限公司");
    seeTheCompany();
    enterMasterData(answers, {{"G01", "WIDGET", "10"}, {"G02", "GADGET", "5"}, {"G03", "GIZMO", "2"}});
    receipt(answers);
    check("receipt");
    slip(answers, {{"G03", "2", "60"}, {"G01", "4", "20"}, {"G02", "1", "40"}});
    check("slip2");
    closeWindow();

    // The first again: its slip, its lines shown and printed in the order
    // typed, then cash at sale.
    start(first, answers);
    ASSERT_FALSE(HasFatalFailure());
    slip(answers, {{"G01", "10", "20"}, {"G02", "5", "40"}, {"G03", "3", "60"}});
    check("slip1");
    const QString number = shownNumber();
    EXPECT_FALSE(number.isEmpty());
    press("topbtn");
    press("endbtn");
    EXPECT_EQ(shownNumber(), number);
    EXPECT_EQ(shownLines(), (QStringList{"G01", "G02", "G03"}));
    const QString printed = printDocument("poutput");
    EXPECT_LT(printed.indexOf("G01"), printed.indexOf("G02")) << printed.toStdString();
    EXPECT_LT(printed.indexOf("G02"), printed.indexOf("G03")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("609")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("00000000000000000000")) << printed.toStdString();
    answers.clear();
    inWindow("paybtn", "getmoney", [this] {
        type("getkey3", "300");
        press("command1");
    });
    EXPECT_EQ(answers.texts(), QStringList{"此筆應收帳未沖完!"});
    check("cash");
    closeWindow();
    expectStatement({"本期銷貨(未稅): 820", "本期稅額: 41", "本期已收及折讓: 300", "應收合計: 561"});

    // The second: the write-off of the rest, deleted and taken again.
    start(second.path(), answers);
    ASSERT_FALSE(HasFatalFailure());
    writeOff(answers, "CHK001");
    check("writeoff");
    answers.queue(IdYes);
    press("delbtn");
    check("deleted");
    closeWindow();
    writeOff(answers, "CHK002");
    check("again");
    closeWindow();
    expectStatement({"本期銷貨(未稅): 820", "本期稅額: 41", "本期已收及折讓: 861", "應收合計: 0"});

    // The customer edited on both.
    start(first, answers);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(open("ctm", 5, 1));
    press("editbtn");
    type("ectmname", "ALPHA TRADING CORP.");
    answers.queue(IdNo);
    press("savebtn");
    closeWindow();
    start(second.path(), answers);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(open("ctm", 5, 1));
    press("editbtn");
    type("credit", "200000");
    answers.queue(IdNo);
    press("savebtn");
    closeWindow();
    check("customer");
    EXPECT_EQ(answers.pending(), 0);
}

ZQ_ENGINES(NewOffice);

}  // namespace
}  // namespace zq
