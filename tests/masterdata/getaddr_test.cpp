// The address picker and its level pick list, driven as a user drives them
// over a small address table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include "framework/lookups.h"
#include "masterdata/getaddr.h"
#include "platform/db/database.h"
#include "runtime/dataenv.h"
#include "runtime/windows.h"
#include "schema/schema.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using md::GetAddr;
using md::Seekcity1;

// What the user does in the pick list: choose the row of that name with a
// gesture, or quit.
enum class Gesture { Ok, Enter, ClickName, ClickRemark, Quit };

// With the default gesture a test can write just {"臺北市"} for "choose this row and press OK".
struct Pick {
    QString row;  // name of the row; empty: no row chosen (OK as it stands)
    Gesture how = Gesture::Ok;
};

// The pick list works on an address list in the session of the form that calls it, so the tests
// keep a bare form as caller. Windows opened through callWindow return only after they close, and
// what the user does in them is therefore armed beforehand with onModal.
class GetaddrTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        db::Database& db = rt::database();
        // Opening the database may already have made the table, so it is created only where it is
        // missing.
        if (!db.tableExists("st", "addr")) db.createTable(schema::registry().tableDef("st", "addr"));
        const QString table = db.dialect().qualified("st", "addr");
        // The three levels hang together by fatherno: a county has it blank, a district names the
        // serno of its county and a road that of its district. So 300001 lies under 200001, which
        // lies under 100001. One county without districts and one district without roads serve the
        // empty lists, and the padded remark of 300001 serves the trimming check.
        const QVector<QStringList> rows{
            {"100001", "", "臺北市", "100", "0", ""},
            {"100002", "", "新北市", "220", "0", ""},
            {"100003", "", "基隆市", "200", "0", ""},  // no districts
            {"200001", "100001", "中正區", "100", "0", ""},
            {"200002", "100001", "大同區", "103", "0", ""},  // no roads
            {"200003", "100002", "板橋區", "220", "0", ""},
            {"300001", "200001", "重慶南路一段", "10041", "1", "  全  "},
            {"300002", "200003", "文化路", "220", "1", "單號"},
        };
        for (const QStringList& r : rows)
            db.exec("INSERT INTO " + table + " (serno, fatherno, name, areano, type, scoop) VALUES (?,?,?,?,?,?)",
                    {r[0], r[1], r[2], r[3], r[4], r[5]});
        rt::registerWindow("getaddr", md::makeGetaddr);
        rt::registerWindow("seekcity1", md::makeSeekcity1);
        // A QPointer turns null when the form is destroyed elsewhere, so the delete in TearDown
        // cannot hit it twice.
        caller = new fw::StdForms("caller");
    }
    void TearDown() override {
        // The session of the caller holds the addr_sv list, so the form goes while the database is
        // still open.
        delete caller.data();
        rt::unregisterWindow("getaddr");
        rt::unregisterWindow("seekcity1");
        rt::closeDatabase();
    }

    // Does `pick` in the next seekcity1; the names it listed go to `listed`.
    void answerPick(const Pick& pick, QStringList* listed = nullptr) {
        // Arms the action and returns at once; it runs when the pick list is up. That is why
        // `pick` is copied into the closure, while `listed` must point to something that outlives
        // the window.
        onModal([pick, listed](QWidget* m) {
            auto* w = m->findChild<Seekcity1*>();
            ASSERT_TRUE(w) << m->objectName().toStdString();
            EXPECT_EQ(m->windowTitle(), "縣市資料瀏覽");
            EXPECT_FALSE(m->windowFlags() & Qt::WindowCloseButtonHint);
            QTableView* grid = w->showgrid1()->grid1();
            QAbstractItemModel* model = grid->model();
            // The grid counts its columns from 1, and modelColumn turns that number into the
            // column of the model. Column 1 is the name and column 2 the remark.
            const int name = w->showgrid1()->modelColumn(1), remark = w->showgrid1()->modelColumn(2);
            int row = -1;
            if (model) {
                EXPECT_EQ(model->headerData(name, Qt::Horizontal).toString(), "縣市名稱");
                EXPECT_EQ(model->headerData(remark, Qt::Horizontal).toString(), "備註");
                for (int r = 0; r < model->rowCount(); ++r) {
                    // Names are trimmed before they are listed and compared, so padding from the
                    // table does not matter to the tests.
                    const QString n = model->index(r, name).data().toString().trimmed();
                    if (listed) *listed << n;
                    if (n == pick.row) row = r;
                }
            }
            // Without a matching row the current cell stays as the window set it, which is the "OK
            // as it stands" case.
            if (row >= 0) grid->setCurrentIndex(model->index(row, name));
            const QModelIndex remarkCell = model && row >= 0 ? model->index(row, remark) : QModelIndex();
            switch (pick.how) {
            case Gesture::Ok: QTest::mouseClick(w->showgrid1()->command1(), Qt::LeftButton); break;
            case Gesture::Enter: QTest::keyClick(grid, Qt::Key_Return); break;
            case Gesture::ClickName:
            case Gesture::ClickRemark: {
                const QModelIndex cell = pick.how == Gesture::ClickName ? model->index(row, name) : remarkCell;
                // visualRect is in the coordinates of the viewport, so the mouse events have to go
                // to the viewport and not to the grid.
                const QPoint at = grid->visualRect(cell).center();
                // A user's double click begins with a plain click, so both are sent to the same
                // point.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
                break;
            }
            case Gesture::Quit: QTest::mouseClick(w->showgrid1()->command2(), Qt::LeftButton); break;
            }
            // A pick list left open would keep callWindow from returning, and the test would hang
            // instead of failing.
            if (m->isVisible()) m->close();  // the gesture failed to close it
        });
    }
    // Presses a level button of the picker and answers the pick list.
    QStringList level(GetAddr* w, const char* button, const Pick& pick) {
        QStringList listed;
        // Has to come before the click, because the click returns only after the pick list has
        // been answered and closed. For the same reason `listed` is complete when it is returned.
        answerPick(pick, &listed);
        auto* b = w->findChild<QPushButton*>(button);
        EXPECT_TRUE(b) << button;
        if (b) QTest::mouseClick(b, Qt::LeftButton);
        return listed;
    }
    static void press(GetAddr* w, const QString& character) {
        const int i = GetAddr::characters().indexOf(character);
        ASSERT_GE(i, 0) << character.toStdString();
        // Button names count from 1 and the character list from 0: 縣 at index 0 is char1, and the
        // digit 0 at index 27 is char28.
        auto* b = w->findChild<QPushButton*>(QStringLiteral("char%1").arg(i + 1));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), character);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    GetAddr* openPicker() {
        auto* w = new GetAddr;
        // Deletes the picker of the round before, so each one starts with blank text and blank
        // keys.
        picker.reset(w);
        w->show();
        return w;
    }

    QTemporaryDir dir;
    QPointer<fw::StdForms> caller;
    std::unique_ptr<GetAddr> picker;
};

TEST_F(GetaddrTest, PickListAnswersNameSerialAndPostalCode) {
    // Filled once for all five cases. A pick that changed the caller's list would show in the
    // names listed by the next case.
    md::fillAddrScratch(caller->session(), "100001");
    const QString zhongzheng = md::addrPickAnswer("中正區", "200001", "100");
    const QString datong = md::addrPickAnswer("大同區", "200002", "103");
    // Chinese characters count two bytes each: three of them make 6, and ten blanks fill the name
    // part to 16. The serial takes 6 and the postal code is padded to 5, 27 in all.
    ASSERT_EQ(zhongzheng, "中正區" + QString(10, u' ') + "200001" + "100  ");  // 16 + 6 + 5 bytes
    struct Case {
        const char* what;
        Pick pick;
        QString answer;
    };
    const QVector<Case> cases{
        {"OK", {"大同區", Gesture::Ok}, datong},
        {"Enter", {"中正區", Gesture::Enter}, zhongzheng},
        {"double-click on a name", {"大同區", Gesture::ClickName}, datong},
        {"double-click on a remark", {"中正區", Gesture::ClickRemark}, zhongzheng},
        {"quit", {"大同區", Gesture::Quit}, "NOSHOW"},
    };
    for (const Case& c : cases) {
        QStringList listed;
        answerPick(c.pick, &listed);
        const fw::WindowAnswer answer = fw::callWindow("seekcity1", {}, caller);
        EXPECT_EQ(answer.value, c.answer) << c.what;
        // Quit is told from a choice in two ways, by the cancelled mark and by the text NOSHOW,
        // and both have to agree.
        EXPECT_EQ(answer.cancelled(), c.pick.how == Gesture::Quit) << c.what;
        EXPECT_EQ(listed, (QStringList{"中正區", "大同區"})) << c.what;
    }
    // The remark is shown trimmed; the caller's list is left as it was.
    md::fillAddrScratch(caller->session(), "200001");
    QString remark;
    onModal([&remark](QWidget* m) {
        auto* w = m->findChild<Seekcity1*>();
        ASSERT_TRUE(w && w->showgrid1()->model());
        // Read straight from the model without trimming, since the point is that the stored "  全
        // " arrives as "全".
        remark = w->showgrid1()->model()->index(0, w->showgrid1()->modelColumn(2)).data().toString();
        QTest::mouseClick(w->showgrid1()->command2(), Qt::LeftButton);
    });
    EXPECT_EQ(fw::callWindow("seekcity1", {}, caller).value, "NOSHOW");
    EXPECT_EQ(remark, "全");
    // The list of 200001 has one road, and it must still be there after the pick list has closed.
    EXPECT_EQ(caller->session().at("addr_sv").rowsInOrder(), 1);

    // OK over an empty list answers 27 blanks.
    md::fillAddrScratch(caller->session(), "200002");
    // District 200002 has no roads. OK is still not a cancel: the answer keeps its layout of 16 +
    // 6 + 5 bytes, all blank.
    answerPick({"", Gesture::Ok});
    EXPECT_EQ(fw::callWindow("seekcity1", {}, caller).value, QString(27, u' '));
}

TEST_F(GetaddrTest, AnswerPartsCountBytes) {
    // Six characters take 12 of the 16 name bytes. Parsing strips the four blanks from the name
    // but leaves the postal code at its full width, "100  ".
    const std::optional<md::AddrPick> p = md::parseAddrPick(md::addrPickAnswer("重慶南路一段", "300001", "100"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "重慶南路一段");
    EXPECT_EQ(p->serno, "300001");
    EXPECT_EQ(p->areano, "100  ");
    // Eight characters fill the 16 bytes exactly and the postal code its five, so a split that
    // counted characters instead of bytes would go wrong here.
    const std::optional<md::AddrPick> full = md::parseAddrPick(md::addrPickAnswer("一二三四五六七八", "100009", "12345"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->name, "一二三四五六七八");
    EXPECT_EQ(full->serno, "100009");
    EXPECT_EQ(full->areano, "12345");
    // An answer without a pick gives no value, so callers have to test the result before they use
    // its parts.
    EXPECT_FALSE(md::parseAddrPick("NOSHOW"));
    EXPECT_FALSE(md::parseAddrPick(""));
}

// A whole address as a user makes it: county, district, road, then the house
// number from the character buttons; OK answers the text as it stands.
TEST_F(GetaddrTest, ThreeLevelsAndCharactersComposeTheAnswer) {
    QStringList counties, districts, roads;
    QString typed;
    // Runs inside callWindow further down, so the captured locals are filled by the time that call
    // returns.
    onModal([&](QWidget* m) {
        auto* w = m->findChild<GetAddr*>();
        ASSERT_TRUE(w);
        EXPECT_EQ(m->windowTitle(), "地址輸入法");
        EXPECT_FALSE(m->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
        EXPECT_EQ(w->text1()->text(), "");
        // The pick list opens on top of the picker while this handler is still running; level()
        // returns after that inner window has closed.
        counties = level(w, "command1", {"臺北市"});
        EXPECT_EQ(w->text1()->text(), "臺北市");
        EXPECT_EQ(w->countyKey(), "100001");
        districts = level(w, "command2", {"中正區", Gesture::Enter});
        EXPECT_EQ(w->districtKey(), "200001");
        roads = level(w, "command3", {"重慶南路一段", Gesture::ClickName});
        // County and district only append their names. The road appends its name too and also puts
        // its own postal code, 10041, in front of the whole text.
        EXPECT_EQ(w->text1()->text(), "10041臺北市中正區重慶南路一段");
        for (const char* c : {"1", "2", "號", "之", "3"}) press(w, QString::fromUtf8(c));
        // The blanks typed next go in at the cursor, so it has to stand at the end after a
        // character button.
        EXPECT_EQ(w->text1()->cursorPosition(), w->text1()->text().size());
        QTest::keyClicks(w->text1(), "  ");  // blanks typed at the end stay
        typed = w->text1()->text();
        QTest::mouseClick(w->findChild<QPushButton*>("okbtn"), Qt::LeftButton);
    });
    const fw::WindowAnswer answer = fw::callWindow("getaddr", {}, caller);
    EXPECT_TRUE(answer.picked());
    EXPECT_EQ(answer.value, "10041臺北市中正區重慶南路一段12號之3  ");
    EXPECT_EQ(typed, "10041臺北市中正區重慶南路一段12號之3  ");
    EXPECT_EQ(counties, (QStringList{"臺北市", "新北市", "基隆市"}));
    EXPECT_EQ(districts, (QStringList{"中正區", "大同區"}));
    EXPECT_EQ(roads, QStringList{"重慶南路一段"});
}

TEST_F(GetaddrTest, CancelAnswersAnEmptyText) {
    // A county is picked first, so the empty answer shows that Cancel drops the text and not
    // merely that nothing was entered.
    onModal([&](QWidget* m) {
        auto* w = m->findChild<GetAddr*>();
        ASSERT_TRUE(w);
        level(w, "command1", {"臺北市"});
        QTest::mouseClick(w->findChild<QPushButton*>("cancelbtn"), Qt::LeftButton);
    });
    const fw::WindowAnswer answer = fw::callWindow("getaddr", {}, caller);
    EXPECT_TRUE(answer.cancelled());
    EXPECT_EQ(answer.value, "");
}

// The steps of a case run on one picker. The district button lists what lies under the county key,
// the road button what lies under the district key, and a road pick changes neither. A blank key
// lists the counties, because their fatherno is blank.
TEST_F(GetaddrTest, LevelsFollowTheKeysAsPicked) {
    struct Step {
        const char* button;
        Pick pick;
        QStringList listed;
    };
    struct Case {
        const char* what;
        QVector<Step> steps;
        QString text, county, district;
    };
    const QStringList top{"臺北市", "新北市", "基隆市"};
    // In the third case the second county leaves district key 200001 in place, so the road list is
    // still that of 中正區 although 新北市 was picked last. In the fourth the code "220  " is put in
    // front once per road pick, so two picks give "220  220  ".
    const QVector<Case> cases{
        {"district before any county lists the top level",
         {{"command2", {"新北市"}, top}},
         "新北市",
         "",
         "100002"},
        {"road before any district lists the top level, with the postal code in front",
         {{"command3", {"臺北市"}, top}},
         "100  臺北市",
         "",
         ""},
        {"another county leaves the district key",
         {{"command1", {"臺北市"}, top},
          {"command2", {"中正區"}, {"中正區", "大同區"}},
          {"command1", {"新北市"}, top},
          {"command3", {"重慶南路一段"}, {"重慶南路一段"}}},
         "10041臺北市中正區新北市重慶南路一段",
         "100002",
         "200001"},
        {"every road pick puts the postal code in front again, trailing blanks kept",
         {{"command1", {"新北市"}, top},
          {"command2", {"板橋區"}, {"板橋區"}},
          {"command3", {"文化路"}, {"文化路"}},
          {"command3", {"文化路"}, {"文化路"}}},
         "220  220  新北市板橋區文化路文化路",
         "100002",
         "200003"},
        {"quit changes nothing",
         {{"command1", {"臺北市"}, top}, {"command2", {"中正區", Gesture::Quit}, {"中正區", "大同區"}}},
         "臺北市",
         "100001",
         ""},
        {"OK in an empty district list blanks the key and appends nothing",
         {{"command1", {"臺北市"}, top},
          {"command2", {"中正區"}, {"中正區", "大同區"}},
          {"command1", {"基隆市"}, top},
          {"command2", {""}, {}}},
         "臺北市中正區基隆市",
         "100003",
         ""},
        {"OK in an empty road list puts five blanks in front",
         {{"command1", {"臺北市"}, top}, {"command2", {"大同區"}, {"中正區", "大同區"}}, {"command3", {""}, {}}},
         "     臺北市大同區",
         "100001",
         "200002"},
    };
    for (const Case& c : cases) {
        // A fresh picker per case, as the keys of the last one would decide what the first button
        // lists.
        GetAddr* w = openPicker();
        for (const Step& s : c.steps) EXPECT_EQ(level(w, s.button, s.pick), s.listed) << c.what << " " << s.button;
        EXPECT_EQ(w->text1()->text(), c.text) << c.what;
        EXPECT_EQ(w->text1()->cursorPosition(), c.text.size()) << c.what;
        EXPECT_EQ(w->countyKey(), c.county) << c.what;
        EXPECT_EQ(w->districtKey(), c.district) << c.what;
    }
}

TEST_F(GetaddrTest, CharacterButtonsAppendToTheTrimmedText) {
    const QStringList& chars = GetAddr::characters();
    ASSERT_EQ(chars.size(), 41);
    EXPECT_EQ(chars.first(), "縣");
    EXPECT_EQ(chars.mid(27, 10).join(""), "0123456789");
    EXPECT_EQ(chars.last(), "萬");
    GetAddr* w = openPicker();
    // The clicks and keys below need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The text typed over whatever the field held.
    const auto typeOver = [w](const QString& text) {
        QTest::mouseClick(w->text1(), Qt::LeftButton, {}, w->text1()->rect().center());
        // Selects all, so the typed text replaces the old content instead of joining it.
        QTest::keyClick(w->text1(), Qt::Key_A, Qt::ControlModifier);
        typeText(w->text1(), text);
    };
    // The blanks at both ends go and the one in the middle stays. The check runs for each of the
    // 41 buttons.
    for (const QString& c : chars) {
        typeOver("  臺北市 中正區  ");
        press(w, c);
        EXPECT_EQ(w->text1()->text(), "臺北市 中正區" + c);
    }
    // Text made of blanks alone trims to nothing, so the character stands by itself.
    typeOver("   ");
    press(w, "樓");
    EXPECT_EQ(w->text1()->text(), "樓");
}

}  // namespace
}  // namespace zq::test
