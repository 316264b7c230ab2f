// The unknown-caller window: the search state, the phone group, a new
// customer (its code, rights and failed insert), and the message with its
// number and contact fields; two workstations adding the same callers.
#include <gtest/gtest.h>

#include <QDate>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#include "callbed.h"
#include "childprocess.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "masterdata/mdbed.h"
#include "relations/dial.h"
#include "relations/tunknow.h"
#include "runtime/init.h"
#include "widgettest.h"

namespace zq::test {
namespace {

constexpr int kCallers = 40;

// Another workstation: from a line on its input on (after saying "ready"),
// adds the callers N001 … N040 in its own unknown-caller window, each typed
// and added, the customer window it opens closed again. Args: the program
// folder. Ends with 4 when the window says anything but added or on file.
const bool callersRegistered = registerChild("addcallers", [](const QStringList& a) {
    if (const QString error = openProgram(a.value(0), false); !error.isEmpty()) {
        std::fprintf(stderr, "addcallers: %s\n", qUtf8Printable(error));
        return 2;
    }
    fw::registerLookupWindows();
    md::registerWindows();
    relations::registerWindows();
    const auto button = [](QWidget* w, const char* name) { return w->findChild<QAbstractButton*>(name); };
    // The customer window is closed by its close button once it shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "ctm" && top->isVisible())
                if (QAbstractButton* b = button(top, "closebtn")) clickButton(b);
    });
    int rc = 0;
    {
        MsgboxAnswerer answers;
        QTextStream(stdout) << "ready" << Qt::endl;
        QTextStream(stdin).readLine();
        for (int i = 1; i <= kCallers && rc == 0; ++i) {
            QWidget* top = rt::openWindow("tunknow", 0, 0, rt::OpenAt{"0700000000"});
            QPointer<relations::Tunknow> w = top ? top->findChild<relations::Tunknow*>() : nullptr;
            if (!w) return 3;
            fillField(w->caller().code->text1(), QString("N%1").arg(i, 3, 10, QChar(u'0')));
            answers.clear();
            closer.start(5);
            clickButton(button(w, "addctmbtn"));
            closer.stop();
            if (w) clickButton(button(w, "exitbtn"));
            CallBed::settle();
            const QStringList said = answers.texts();
            if (said != QStringList{"新增完成"} && said != QStringList{"此客戶已存在,請改點加入電話群組"}) {
                std::fprintf(stderr, "addcallers: %s\n", qUtf8Printable(said.join(u'|')));
                rc = 4;
            }
        }
    }
    CallBed::closeWindows();
    rt::closeDatabase();
    return rc;
});

class TunknowTest : public CallBed {
protected:
    void SetUp() override {
        CallBed::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addCustomer("C001", "大同公司", {"tel1", "fax1", "addressc", "attention", "email", "tellist"},
                    {"02-1111", "02-2222", "台北市", "王先生", "a@x.tw", "03-1, "});
        rt::database().exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '王小明')");
        // The customer list picks the first hit.
        rt::registerWindow("lookctm", [](const rt::WindowArgs&) -> QWidget* {
            db::Cursor& c = *fw::callerRows();  // the rows the caller hands
            c.top();
            return fw::asModal(new FakeWindow("lookctm", c.hasRow() ? c.text("ctmno").leftJustified(10) : QString()));
        });
    }
    relations::Tunknow* open(const QString& number = "0700000000") {
        w = opened<relations::Tunknow>("tunknow", rt::OpenAt{number});
        return w;
    }
    // Closes the customer window that the window opens on `code` once it shows.
    void closeCustomerWhenShown(const QString& code) {
        whenShown("ctm", [this, code](QWidget* dialog) {
            auto* ctm = dialog->findChild<fw::StdForms*>("ctm");
            ASSERT_TRUE(ctm);
            shownCode = ctm->findChild<QLineEdit*>("text1")->text().trimmed();
            click(dialog, "closebtn");
        });
        expectedCode = code;
    }
    void message(const QString& sales, const QString& text) {
        fillField(w->salesField()->text1(), sales);
        fillMemo(w->messageText(), text);
    }
    QPointer<relations::Tunknow> w;
    QString shownCode, expectedCode;
};

TEST_P(TunknowTest, OpensWithTheNumberAndTheFlag) {
    open(" 0700000000 ");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "未知來電通知視窗");
    EXPECT_EQ(w->findChild<QLineEdit*>("callid")->text(), "0700000000");
    EXPECT_TRUE(w->findChild<QLineEdit*>("callid")->isReadOnly());
    EXPECT_EQ(rt::state()._xtelstatus, 1);
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    fillField(w->salesField()->text1(), "S1");
    EXPECT_EQ(w->salesName()->text(), "王小明");
}

TEST_P(TunknowTest, PhoneGroupNeedsASearchAndACustomerOnFile) {
    MsgboxAnswerer answers;
    open();
    click(w, "groupbtn");
    EXPECT_EQ(answers.texts(), QStringList{"未輸入客戶資料,故無法加入電話群組"});

    // A search without result still sets the state: the code typed counts.
    answers.clear();
    fillField(w->caller().code->text1(), "C999");
    click(w, "searchbtn");
    click(w, "groupbtn");
    EXPECT_EQ(answers.texts(),
              (QStringList{"查無資料", "找不到任何客戶可以加入電話群組", "未輸入客戶資料,故無法加入電話群組"}));

    // Found: the number is appended, the customer window opens, then this one closes.
    fillField(w->caller().code->text1(), "C001");
    closeCustomerWhenShown("C001");
    click(w, "groupbtn");
    settle();
    EXPECT_EQ(shownCode, "C001");
    EXPECT_FALSE(w);
    EXPECT_EQ(rt::state()._xtelstatus, 0);
    EXPECT_EQ(stored("SELECT tellist FROM st.ctm WHERE ctmno = 'C001'"), "03-1,0700000000,");

    // The same caller twice is listed twice.
    open();
    click(w, "searchbtn");  // blank fields: nothing found, the state is set
    fillField(w->caller().code->text1(), "C001");
    closeCustomerWhenShown("C001");
    click(w, "groupbtn");
    settle();
    EXPECT_EQ(stored("SELECT tellist FROM st.ctm WHERE ctmno = 'C001'"), "03-1,0700000000,0700000000,");
}

TEST_P(TunknowTest, SearchFillsTheFourFields) {
    MsgboxAnswerer answers;
    open();
    fillField(w->caller().name->text1(), "大同");
    click(w, "searchbtn");
    EXPECT_EQ(w->caller().code->text1()->text(), "C001");
    EXPECT_EQ(w->caller().tel->text1()->text(), "02-1111");
    EXPECT_EQ(w->caller().address->text1()->text(), "台北市");
    click(w, "clearbtn");
    EXPECT_TRUE(w->caller().code->text1()->text().isEmpty());
    EXPECT_TRUE(w->searched());
}

TEST_P(TunknowTest, NewCustomer) {
    MsgboxAnswerer answers;
    open();
    relations::CallerFields& f = w->caller();
    struct Refusal {
        const char* what;
        QString code;
        QString message;
    } refusals[] = {
        {"a blank code", "  ", "客戶代號無法為空白,故不可新增"},
        {"a code on file", "C001", "此客戶已存在,請改點加入電話群組"},
    };
    for (const Refusal& r : refusals) {
        answers.clear();
        fillField(f.code->text1(), r.code);
        click(w, "addctmbtn");
        EXPECT_EQ(answers.texts(), QStringList{r.message}) << r.what;
    }
    // Under login the customer window's "new" flag is needed.
    setSetting(u'1', 40, "1");
    rt::state().ur(5, 1) = "1011111111";
    answers.clear();
    fillField(f.code->text1(), "C002");
    click(w, "addctmbtn");
    EXPECT_EQ(answers.texts(), QStringList{"使用權限不足,不可使用此功能"});
    rt::state().ur(5, 1) = "1111111111";

    // Another workstation holds the customer table: the insert fails, the
    // window and its fields stay.
    fillField(f.name->text1(), "新客戶");
    fillField(f.tel->text1(), "04-5");
    fillField(f.address->text1(), "台中市");
    {
        db::Transaction hold(peer());
        peer().exec(isPg() ? "LOCK TABLE st.ctm IN EXCLUSIVE MODE" : "UPDATE st.ctm SET ctmname = ctmname WHERE ctmno = 'C001'");
        answers.clear();
        click(w, "addctmbtn");
        EXPECT_EQ(answers.texts(), QStringList{"存檔不成功,請重存!"});
        ASSERT_TRUE(w);
        EXPECT_EQ(f.name->text1()->text(), "新客戶");
    }

    answers.clear();
    closeCustomerWhenShown("C002");
    click(w, "addctmbtn");
    settle();
    EXPECT_EQ(answers.texts(), QStringList{"新增完成"});
    EXPECT_EQ(shownCode, "C002");
    EXPECT_FALSE(w);
    EXPECT_EQ(stored("SELECT ctmno, ctmname, tel1, addressc, mobtel, tellist FROM st.ctm WHERE ctmno = 'C002'"),
              "C002|新客戶|04-5|台中市||");
}

// Two workstations adding the same callers at once: each customer stored once.
TEST_P(TunknowTest, TwoWorkstationsAddingTheSameCallersStoreEachOnce) {
    runChildrenAtOnce("addcallers", {{dir.path()}, {dir.path()}});
    EXPECT_EQ(stored("SELECT count(*), count(DISTINCT ctmno) FROM st.ctm WHERE ctmno LIKE 'N%'").toStdString(),
              QString("%1|%1").arg(kCallers).toStdString());
}

TEST_P(TunknowTest, MessageRefusals) {
    MsgboxAnswerer answers;
    open();
    struct Case {
        const char* what;
        QString mode, sales, text, message;
    } cases[] = {
        {"typed numbers", "1", "S1", "x", "留言單號要設定為流水號"},
        {"no text", "0", "S1", "  ", "未輸入留言內容"},
        {"no representative", "0", "", "x", "未輸入轉交業務"},
    };
    for (const Case& c : cases) {
        setSetting(u'5', 49, c.mode);
        message(c.sales, c.text);
        answers.clear();
        click(w, "msgbtn");
        EXPECT_EQ(answers.texts(), QStringList{c.message}) << c.what;
    }
    // No number drawn: said, nothing written, the window stays.
    setSetting(u'5', 49, "3");
    rt::database().exec("DROP TABLE cr.sveseqno");
    message("S1", "請回電");
    answers.clear();
    click(w, "msgbtn");
    EXPECT_EQ(answers.count(), 1);
    EXPECT_TRUE(w);
    EXPECT_EQ(stored("SELECT count(*) FROM cr.svevent"), "0");
}

TEST_P(TunknowTest, MessageWithAndWithoutSearch) {
    MsgboxAnswerer answers;
    setSetting(u'5', 49, "3");
    setSetting(u'5', 50, "M");
    const QDate today = QDate::currentDate();
    const QString prefix = "M" + today.toString("yyMM");

    // Without a search: the typed fields and the incoming number.
    open();
    fillField(w->caller().code->text1(), "X1");
    fillField(w->caller().name->text1(), "陳先生");
    fillField(w->caller().address->text1(), "高雄市");
    fillField(w->replyDate(), rt::formatDate(QDate(2026, 3, 9)));
    message("S1", "請回電\n謝謝");
    click(w, "msgbtn");
    settle();
    EXPECT_EQ(answers.texts(), QStringList{"留言完成!"});
    EXPECT_FALSE(w);
    EXPECT_EQ(rt::state()._xtelstatus, 0);

    // After a search: the contact fields of the customer of the code field.
    open("0911222333");
    fillField(w->caller().code->text1(), "C001");
    click(w, "searchbtn");
    message("S1", "報價");
    click(w, "msgbtn");
    settle();
    EXPECT_EQ(stored("SELECT tradeno, ctmno, ctmname, salesno, svokdate, askmemo, address, tel, fax, attention, email, "
                     "clsmark, tradedate FROM cr.svevent ORDER BY tradeno"),
              prefix + "0001|X1|陳先生|S1|2026-03-09|請回電\n謝謝|高雄市|0700000000||||0|" + today.toString(Qt::ISODate) +
                  "\n" + prefix + "0002|C001|大同公司|S1||報價|台北市|02-1111|02-2222|王先生|a@x.tw|0|" +
                  today.toString(Qt::ISODate));
    EXPECT_EQ(stored("SELECT length(tradetime) FROM cr.svevent"), "5\n5");
}

ZQ_ENGINES(TunknowTest);

}  // namespace
}  // namespace zq::test
