// The simple controls: entry only in modes 1 and 3, the function keys on the
// first two buttons of an option group, bound values written into the
// window's cursor, the page frame's colour and refresh, the mail button and
// the web link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/stdforms.h"
#include "runtime/dataenv.h"
#include "runtime/icons.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using db::FieldDef;

// A click on a check or option button's box, as the user aims it.
void clickBox(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// A window with one of each input control over the work cursor `doc`.
class ControlWindow : public fw::StdForms {
public:
    // The cursor and its row come first, because the controls below bind to it by name. The focus
    // path is set before initialize(), and the mode last, once every control exists.
    ControlWindow() : StdForms(QStringLiteral("ctlwin")) {
        // The column types are chosen for the cases below: `mark` and `flag` give a check box a
        // logical and a numeric column, and N(5,2) leaves two digits before the point, so `qty`
        // reaches 99.99 at most.
        db::Cursor& doc = session().add(db::Cursor::local(
            QStringLiteral("doc"), {FieldDef::parse(QStringLiteral("mark L")), FieldDef::parse(QStringLiteral("flag N(1,0)")),
                                    FieldDef::parse(QStringLiteral("kind N(1,0)")), FieldDef::parse(QStringLiteral("qty N(5,2)")),
                                    FieldDef::parse(QStringLiteral("curtype C(3)")), FieldDef::parse(QStringLiteral("name C(10)"))}));
        // The one blank row is what the tests start from: `curtype` is blank, so the drop-down
        // stands at index -1, and `kind` is 0.
        doc.append();
        auto* l = new QVBoxLayout(form());
        getkey = new fw::Getkey(form());
        getkey->setObjectName(QStringLiteral("getkey1"));
        combo = new fw::Combo(form());
        combo->addItems({QStringLiteral("NTD"), QStringLiteral("USD"), QStringLiteral("JPY")});
        combo->bind(QStringLiteral("doc"), QStringLiteral("curtype"));
        chk = new fw::Chkbox(form());
        chk->bind(QStringLiteral("doc"), QStringLiteral("mark"));
        chkN = new fw::Chkbox(form());
        chkN->setObjectName(QStringLiteral("chkbox2"));
        chkN->bind(QStringLiteral("doc"), QStringLiteral("flag"));
        op = new fw::Opkey(form());
        op->setOptions({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        op->bind(QStringLiteral("doc"), QStringLiteral("kind"));
        spin = new fw::Spin(form());
        spin->bind(QStringLiteral("doc"), QStringLiteral("qty"));
        pages = new fw::Stdpage(form());
        // A new Stdpage already has its second page. This field sits there, out of view at first,
        // so a test can tell whether activating the page refreshes it.
        onPage2 = new fw::Getkey(pages->widget(1));
        onPage2->bind(QStringLiteral("doc"), QStringLiteral("name"));
        for (QWidget* w : {static_cast<QWidget*>(getkey), static_cast<QWidget*>(combo), static_cast<QWidget*>(chk),
                           static_cast<QWidget*>(chkN), static_cast<QWidget*>(op), static_cast<QWidget*>(spin),
                           static_cast<QWidget*>(pages)})
            l->addWidget(w);
        // F5 is to move the focus here. The path ends in the object name given to `getkey` above,
        // so the two must stay the same.
        pfocus[5] = QStringLiteral("form1.getkey1");
        initialize();
        // Tests that set no mode of their own rely on this one, in which the controls take input.
        setPcondflag(fw::ModeEdit);
    }
    db::Cursor& doc() { return session().at(QStringLiteral("doc")); }
    // The pointers do not own anything: the controls have the form or a page as their Qt parent
    // and go when the window is deleted.
    fw::Getkey* getkey;
    fw::Combo* combo;
    fw::Chkbox* chk;
    fw::Chkbox* chkN;
    fw::Opkey* op;
    fw::Spin* spin;
    fw::Stdpage* pages;
    fw::Getkey* onPage2;
};

// Each test gets a fresh window, folder and database. Settings and rt::state() are shared by the
// whole process, so whatever a test changes there has to be put back.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings left by an earlier test are dropped before the window is built, since captions
        // can depend on them, as the mail button's does.
        rt::settings().clear();
        rt::settings().normalize();
        rt::setProgramFolder(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        rt::state()._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QString error;
        // If the database does not open, SetUp ends here and the test body is skipped. TearDown
        // still runs, with `w` null, which delete accepts.
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        w = new ControlWindow;
        w->show();
        w->activateWindow();
        // A widget reports hasFocus() only in the active window, so the focus and keyboard checks
        // would fail without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override {
        // The window goes before the database is closed, the reverse of SetUp. The temporary
        // folder is removed later still, with the fixture object.
        delete w;
        rt::closeDatabase();
        rt::settings().clear();
        // The mail test points this at a script in the temporary folder, which does not outlive
        // the test.
        rt::state()._xmailclient = QStringLiteral("xdg-email");
    }
    QTemporaryDir dir;
    ControlWindow* w = nullptr;
};

TEST_F(Controls, ADropDownOfCodesShowsTheirNamesBesideThem) {
    fw::Combo* c = w->combo;
    // Each row is a code and its name. The codes fit the C(3) column that the drop-down is bound
    // to; the names would not.
    c->setRows({{"W1", "總倉 Main warehouse"}, {"W22", "第二倉庫"}});
    c->setFocus(Qt::TabFocusReason);
    // The second row chosen from the open list: the box shows its code.
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    auto* list = qobject_cast<QTableView*>(c->view());
    ASSERT_TRUE(list && list->isVisible());
    // The click lands on the name, column 1 of the second row, yet the box and the cursor must
    // both take the code from column 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
    EXPECT_EQ(c->currentText(), "W22");
    EXPECT_EQ(w->doc().text("curtype"), "W22");
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(list->isVisible());
    // The name column is there and wide enough for its text.
    const QModelIndex name = list->model()->index(0, 1);
    EXPECT_EQ(name.data().toString(), "總倉 Main warehouse");
    // A column narrower than the text would cut the name short, and the list itself must hold both
    // columns side by side.
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(name.data().toString()));
    EXPECT_GE(list->width(), list->columnWidth(0) + list->columnWidth(1));
    // Choosing a row writes its code.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w->doc().text("curtype"), "W1");
}

// One window runs through all the modes and keeps its values between rounds, so each check
// compares a control with its own state just before the input.
TEST_F(Controls, InputOnlyInNewAndEditModes) {
    const struct {
        int mode;
        bool input;
    } modes[] = {{1, true}, {2, false}, {3, true}, {4, false}, {7, false}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        w->setPcondflag(m.mode);
        const bool checked = w->chk->isChecked();
        clickBox(w->chk);
        EXPECT_EQ(w->chk->isChecked() != checked, m.input);

        const int index = w->combo->currentIndex();
        QTest::keyClick(w->combo, Qt::Key_Down);
        EXPECT_EQ(w->combo->currentIndex() != index, m.input);
        // On the last entry, index 2, the Down key could not move further and the next input mode
        // would seem to refuse it. Going back to 0 leaves room.
        if (w->combo->currentIndex() == 2) w->combo->setCurrentIndex(0);

        QRadioButton* third = w->op->buttons().at(2);
        // Setting the first option from code unchecks the third in every round, so only the click
        // can have checked it.
        w->op->buttons().at(0)->setChecked(true);
        clickBox(third);
        EXPECT_EQ(third->isChecked(), m.input);

        const double before = w->spin->value();
        QTest::keyClick(w->spin, Qt::Key_Up);
        EXPECT_EQ(w->spin->value() != before, m.input);

        // Outside the input modes the controls must refuse the focus as well. Single buttons take
        // the focus, not the option group, so the third button stands for it.
        for (QWidget* c : {static_cast<QWidget*>(w->combo), static_cast<QWidget*>(w->chk),
                           static_cast<QWidget*>(w->spin), static_cast<QWidget*>(third)}) {
            SCOPED_TRACE(c->objectName().toStdString());
            // The clicks and keys above may have left the focus on this control, which would hide
            // a refusal.
            c->clearFocus();
            c->setFocus(Qt::TabFocusReason);
            // Queued events are worked off before the check, so a control that passes the focus on
            // with a delay has done so by then.
            QCoreApplication::processEvents();
            EXPECT_EQ(c->hasFocus(), m.input);
        }
    }
}

TEST_F(Controls, OptionGroupCarriesTheFunctionKeysOnItsFirstTwoButtonsOnly) {
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n + 1);
        QRadioButton* b = w->op->buttons().at(n);
        // After the second button the focus is in `getkey`. Taking it back here makes the third
        // round meaningful: F5 must then leave it on the button.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_F5);
        EXPECT_EQ(w->getkey->text1()->hasFocus(), n < 2);
    }
}

TEST_F(Controls, BoundControlsWriteTheCurrentRow) {
    db::Cursor& doc = w->doc();
    clickBox(w->chk);
    EXPECT_EQ(doc.value(QStringLiteral("mark")).toBool(), true);
    // The same kind of check box stores true in the logical column and 1 in the numeric one.
    clickBox(w->chkN);
    EXPECT_EQ(doc.number(QStringLiteral("flag")), Decimal(1));
    clickBox(w->op->buttons().at(1));
    EXPECT_EQ(doc.number(QStringLiteral("kind")), Decimal(2));
    w->combo->setFocus();
    EXPECT_EQ(w->combo->currentIndex(), -1);  // the column is blank
    // From index -1 the first Down selects NTD at 0 and the second USD at 1.
    QTest::keyClick(w->combo, Qt::Key_Down);
    QTest::keyClick(w->combo, Qt::Key_Down);
    EXPECT_EQ(doc.text(QStringLiteral("curtype")), QStringLiteral("USD"));

    // The spinner takes the column's decimals and range.
    EXPECT_EQ(w->spin->decimals(), 2);
    EXPECT_DOUBLE_EQ(w->spin->maximum(), 99.99);
    w->spin->setFocus();
    // With the old text selected, the typed digits replace it instead of being added to it.
    w->spin->selectAll();
    QTest::keyClicks(w->spin, QStringLiteral("12.34"));
    EXPECT_EQ(doc.number(QStringLiteral("qty")), Decimal::fromString(u"12.34"));

    // Values put into the cursor show on refresh.
    doc.setValue(QStringLiteral("kind"), 3);
    doc.setValue(QStringLiteral("mark"), QVariant(false));
    doc.setValue(QStringLiteral("curtype"), "JPY");
    // The three values went straight into the cursor, past the controls, so one refresh of the
    // form has to bring them all onto the screen.
    fw::refreshControls(w->form());
    EXPECT_TRUE(w->op->buttons().at(2)->isChecked());
    EXPECT_EQ(w->op->value(), 3);
    EXPECT_FALSE(w->chk->isChecked());
    EXPECT_EQ(w->combo->currentText(), QStringLiteral("JPY"));
}

TEST_F(Controls, OptionGroupsShowTheStoredValue) {
    // Two options over a number column (option n stored as n, as the tables
    // hold their codes) and over a one-character text (option n stored as
    // the digit n - 1, as the settings windows hold theirs).
    db::Cursor& doc = w->doc();
    // Both groups borrow columns that other controls of the window are bound to as well. The cases
    // refresh only the group under test.
    auto* numbers = new fw::Opkey(w->form());
    numbers->setOptions({QStringLiteral("貨到"), QStringLiteral("月結")});
    numbers->bind(QStringLiteral("doc"), QStringLiteral("flag"));
    auto* digits = new fw::Opkey(w->form());
    digits->setOptions({QStringLiteral("台灣年"), QStringLiteral("月日年")});
    // With 0 here option n is stored as n - 1, so the second option gives "1". The other group
    // keeps the default, where the second option gives 2.
    digits->firstValue = 0;
    digits->bind(QStringLiteral("doc"), QStringLiteral("curtype"));
    const struct {
        const char* what;
        fw::Opkey* group;
        const char* column;
        QVariant stored;
        int shown;  // 0: no option
    } cases[] = {
        {"a new row's 0 names no option", numbers, "flag", 0, 0},
        {"1 is the first option", numbers, "flag", 1, 1},
        {"2 is the second", numbers, "flag", 2, 2},
        {"beyond the options", numbers, "flag", 9, 0},
        {"the digit 0 is the first option", digits, "curtype", "0", 1},
        {"the digit 1 is the second", digits, "curtype", "1", 2},
        {"a digit beyond the options", digits, "curtype", "7", 0},
        {"blank shows the first option", digits, "curtype", " ", 1},
        {"a letter shows the first option", digits, "curtype", "X", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // After the other option was on show: nothing stays from it.
        doc.setValue(QString::fromLatin1(c.column), c.group == numbers ? QVariant(2) : QVariant("1"));
        c.group->refresh();
        doc.setValue(QString::fromLatin1(c.column), c.stored);
        c.group->refresh();
        EXPECT_EQ(c.group->value(), c.shown);
        for (int n = 1; n <= 2; ++n) EXPECT_EQ(c.group->buttons().at(n - 1)->isChecked(), n == c.shown) << n;
        // Showing writes nothing back.
        const QVariant now = doc.value(QString::fromLatin1(c.column));
        // A number column yields a Decimal and a text column a string that may be padded. Both are
        // reduced to trimmed text before the comparison, so a stored 9 must still read "9" and a
        // blank stay empty.
        const QString kept = now.metaType() == QMetaType::fromType<Decimal>() ? now.value<Decimal>().toString(0)
                                                                             : now.toString().trimmed();
        EXPECT_EQ(kept, c.stored.toString().trimmed());
    }
    // The user's choice is stored by the group's rule.
    clickBox(numbers->buttons().at(0));
    EXPECT_EQ(doc.number(QStringLiteral("flag")), Decimal(1));
    clickBox(digits->buttons().at(1));
    EXPECT_EQ(doc.text(QStringLiteral("curtype")), QStringLiteral("1"));
    // setValue() takes the number of the option, not the stored value: option 1 is written as the
    // digit 0.
    digits->setValue(1);
    EXPECT_EQ(doc.text(QStringLiteral("curtype")), QStringLiteral("0"));
}

TEST_F(Controls, PictureButtonsSayWhatTheyDoWithoutTheirIcon) {
    // The icon theme belongs to the whole application, so its name is kept here and set again
    // after the cases.
    const QString theme = QIcon::themeName();
    const struct {
        const char* what;
        const char* theme;
        QString caption;  // the button's own
        const char* picture;
        QString text;     // shown
        bool icon;
    } cases[] = {
        {"picture only", rt::kIconTheme, QString(), "zqsure.bmp", QString(), true},
        {"the class caption is no caption", rt::kIconTheme, QStringLiteral("Command1"), "zqcala.bmp", QString(), true},
        {"a caption of its own stays", rt::kIconTheme, QStringLiteral("離開"), "zqclose.bmp", QStringLiteral("離開"),
         true},
        {"no icon: what it does", "no-such-theme", QString(), "zqquit.bmp", QStringLiteral("放棄"), false},
        {"no icon, class caption", "no-such-theme", QStringLiteral("Command1"), "zqcala.bmp", QStringLiteral("日曆"),
         false},
        {"no icon, own caption", "no-such-theme", QStringLiteral("傳郵件"), "zqemail.ico", QStringLiteral("傳郵件"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The theme has to be in force before setPicture() is called, as the icon is looked up by
        // theme. Under the unknown theme the button ends up with a text instead.
        QIcon::setThemeName(QString::fromLatin1(c.theme));
        fw::Scmdbtn b(c.caption);
        fw::setPicture(&b, QString::fromLatin1(c.picture));
        EXPECT_EQ(b.text(), c.text);
        EXPECT_EQ(!b.icon().isNull(), c.icon);
        // An empty caption and the class caption "Command1" both count as none, and the tooltip
        // then says what the picture stands for. A button with its own caption, such as 離開, gets
        // no tooltip.
        const bool own = !c.caption.isEmpty() && c.caption != QLatin1String("Command1");
        EXPECT_EQ(b.toolTip(), own ? QString() : rt::pictureCaption(QString::fromLatin1(c.picture)));
    }
    QIcon::setThemeName(theme);
}

TEST_F(Controls, SpinnerRangeSetExplicitlyWinsOverTheColumns) {
    db::Cursor& doc = w->doc();
    // The explicit range is set before the refresh and the second bind, as either could bring back
    // the column's limit of 99.99.
    w->spin->setRange(0, 31);
    fw::refreshControls(w->form());
    w->spin->bind(QStringLiteral("doc"), QStringLiteral("qty"));
    EXPECT_DOUBLE_EQ(w->spin->minimum(), 0);
    EXPECT_DOUBLE_EQ(w->spin->maximum(), 31);
    EXPECT_EQ(w->spin->decimals(), 2);  // the column's decimals still count
    // A stored value outside the range shows clamped; typing cannot pass it.
    doc.setValue(QStringLiteral("qty"), QVariant::fromValue(Decimal::fromString(u"45")));
    // 45 lies within the column's range but above 31, so the spinner shows 31.
    w->refresh();
    EXPECT_DOUBLE_EQ(w->spin->value(), 31);
    w->spin->setFocus();
    w->spin->selectAll();
    // The check allows anything up to 31, because it does not matter which of the typed digits
    // were accepted. The 20 typed next is within the range and must reach the cursor.
    QTest::keyClicks(w->spin, QStringLiteral("99"));
    EXPECT_LE(w->spin->value(), 31);
    w->spin->selectAll();
    QTest::keyClicks(w->spin, QStringLiteral("20"));
    EXPECT_EQ(doc.number(QStringLiteral("qty")), Decimal(20));
}

TEST_F(Controls, PagesTakeTheWindowColourAndTheFirstTwoRefreshWhenActivated) {
    // The colour is one number, red + 256 * green + 65536 * blue. It has to be set before the page
    // frame is built, and a page added later takes it too.
    rt::state()._xformrgb = 255 + 256 * 128;  // red 255, green 128, blue 0
    fw::Stdpage pages;
    EXPECT_EQ(pages.widget(0)->objectName(), QStringLiteral("page1"));
    EXPECT_EQ(pages.tabText(1), QStringLiteral("Page2"));
    EXPECT_EQ(pages.widget(1)->palette().color(QPalette::Window), QColor(255, 128, 0));
    QWidget* third = pages.addPage(QStringLiteral("第三頁"));
    EXPECT_EQ(third->objectName(), QStringLiteral("page3"));
    EXPECT_EQ(third->palette().color(QPalette::Window), QColor(255, 128, 0));
    // TearDown does not reset the colour, so the test sets it again itself.
    rt::state()._xformrgb = 14215660;

    // The first page is in front, so the new value must not show yet. Bringing up the second page
    // refreshes its field without any call from the test.
    w->doc().setValue(QStringLiteral("name"), "LATER");
    EXPECT_NE(w->onPage2->text1()->text(), QStringLiteral("LATER"));
    w->pages->setCurrentIndex(1);
    EXPECT_EQ(w->onPage2->text1()->text(), QStringLiteral("LATER"));
}

TEST_F(Controls, MailButtonReportsTheOutcome) {
    // A mail client that writes the arguments it was given.
    const QString client = dir.filePath(QStringLiteral("mailclient.sh"));
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    QFile f(client);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes each argument on a line of its own. Only %1 is replaced, by the path of
    // the output file; the %s is left for printf.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(out).toUtf8());
    // The file is closed so that its whole text is on disk, and it needs the execute permission
    // before it can be started as a program.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    fw::Msmail mail;
    EXPECT_EQ(mail.scmdbtn1()->text(), QStringLiteral("傳郵件"));
    // The blanks around the address and the subject test the trimming. Those at the end of the
    // text must survive.
    mail.pmailaddr = QStringLiteral("  buyer@example.com ");
    mail.pmaisub = QStringLiteral("  報價單 ");
    mail.pmailtext = QStringLiteral("Dear Sir,  ");
    {
        rt::state()._xmailclient = client;
        // The answerer has to exist before the click, because the message comes up while the click
        // is being handled.
        MsgboxAnswerer answers;
        QTest::mouseClick(mail.scmdbtn1(), Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("傳送完成!")});
        QFile args(out);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QStringList given = QString::fromUtf8(args.readAll()).split(u'\n');
        // contains() on a string list compares whole entries, so an address or subject with its
        // blanks still on would not match.
        EXPECT_TRUE(given.contains(QStringLiteral("buyer@example.com")));
        EXPECT_TRUE(given.contains(QStringLiteral("報價單")));
        EXPECT_TRUE(given.contains(QStringLiteral("Dear Sir,  ")));  // the text unchanged
        EXPECT_FALSE(given.contains(QStringLiteral("--attach")));
    }
    const struct {
        const char* what;
        QString program, attach;
    } failures[] = {
        {"no mail client", dir.filePath(QStringLiteral("nosuch")), QString()},
        {"missing attachment", client, dir.filePath(QStringLiteral("gone.pdf"))},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        rt::state()._xmailclient = c.program;
        // Set in both cases, so each has one cause of failure: the first has no attachment but a
        // program that does not exist, the second a working client but a missing file.
        mail.pmailattach = c.attach;
        MsgboxAnswerer answers;
        EXPECT_FALSE(mail.send());
        // This must be an ASSERT, as last() below needs at least one message.
        ASSERT_EQ(answers.count(), 1);  // the reason, and no "傳送完成!" after it
        EXPECT_EQ(answers.last().kind, u'W');
    }
    // A button built after the setting has changed takes the other caption. TearDown clears the
    // setting again.
    setSetting(u'0', 97, QStringLiteral("!"));
    EXPECT_EQ(fw::Msmail().scmdbtn1()->text(), QStringLiteral("Mail"));
}

TEST_F(Controls, WebLinkReportsALinkItCannotOpen) {
    fw::Weblink link;
    link.setLink(QStringLiteral("公司網站"), QStringLiteral("ftp://example.com"));
    // The spy records only signals sent after it is attached, so it comes before open().
    QSignalSpy failed(&link, &fw::Weblink::linkFailed);
    EXPECT_FALSE(link.open());
    // Exactly one signal is expected, and the ASSERT also guards first() below against an empty
    // list.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.first().first().toString().isEmpty());
    EXPECT_TRUE(link.text().contains(QStringLiteral("公司網站")));
}

TEST_F(Controls, ListBoxOffersTheEditMenu) {
    fw::Lbox box;
    box.addItem(QStringLiteral("一"));
    box.show();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    // The event goes to the viewport, the part of a list box that receives mouse input.
    // sendEvent() returns after it has been handled, so the menu can be looked for at once.
    QCoreApplication::sendEvent(box.viewport(), &e);
    int menus = 0;
    // The menu is a window of its own, found by its object name. Counting catches a second menu as
    // well as none, and closing it keeps it from staying open for later tests.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("tool_menu_model") && t->isVisible()) {
            ++menus;
            t->close();
        }
    EXPECT_EQ(menus, 1);
}

}  // namespace
}  // namespace zq::test
