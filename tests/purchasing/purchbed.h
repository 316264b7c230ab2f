#pragma once
// The engine set-up the fixtures of the purchase document windows share: a
// built program folder on SQLite or (when ZQ_TEST_PG names a server)
// PostgreSQL, the windows registered, the program date 2024-03-01 and the
// decimals and tax settings both windows start from.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QRadioButton>
#include <QTest>

#include "dbtest.h"
#include "gridtyping.h"
#include "framework/controls.h"
#include "framework/recordbed.h"
#include "masterdata/mdbed.h"
#include "masterdata/register.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "purchasing/register.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "sales/docbed.h"
#include "shipments/calc.h"
#include "shipments/register.h"
#include "shipments/taxdlg.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

// A line as the user types it: (field, text) in the order typed; an empty
// text leaves its cell alone.
using TypedCells = QList<std::pair<QString, QString>>;

// Types `lines` into the grid's lines from line 0: each cell clicked, typed
// and left with Tab; a line below the last one is reached with Down from
// the quantity of the last line, as the grid gives it. Lines held beyond
// the typed ones are deleted with the grid's delete-line button.
inline void typeLines(fw::Xbrowse* x, const QList<TypedCells>& lines) {
    for (int row = 0; row < lines.size(); ++row) {
        if (row > 0 && row >= x->model()->rowCount()) {
            clickCell(x, x->model()->rowCount() - 1, QStringLiteral("tradeqty"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCoreApplication::sendPostedEvents();
            ASSERT_GT(x->model()->rowCount(), row) << "Down on the last line added none";
        }
        for (const auto& [field, text] : lines[row])
            if (!text.isEmpty()) typeIntoCell(x, row, field, text);
    }
    while (x->model()->rowCount() > lines.size()) {
        const int before = x->model()->rowCount();
        clickCell(x, lines.size(), QStringLiteral("tradeqty"));
        if (QApplication::focusWidget() != x->grid1()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        auto* del = x->findChild<QAbstractButton*>(QStringLiteral("scmdbtn2"));
        ASSERT_TRUE(del && del->isVisible() && del->isEnabled()) << "no delete-line button to click";
        QTest::mouseClick(del, Qt::LeftButton, {}, del->rect().center());
        QCoreApplication::sendPostedEvents();
        ASSERT_LT(x->model()->rowCount(), before) << "the delete-line button deleted none";
    }
}

// Types a purchase document's header after New (or Edit): the number when
// given and the key takes it, the supplier when given, the warehouse when
// given, the date 2024-03-01 when `date`.
template <class W>
void typeHeader(W* w, const char* tradeno, const char* supno, const char* stno, bool date = true) {
    if (tradeno && w->edit("tradeno")->isEnabled()) typeIntoField(w->edit("tradeno"), QString::fromLatin1(tradeno));
    if (supno) typeIntoField(w->edit("supno"), QString::fromLatin1(supno));
    if (stno) typeIntoField(w->control("stno"), QString::fromLatin1(stno));
    if (date) typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
}

// Clicks a header field, replaces its text by `text` typed key by key
// (Chinese too) and leaves it with Tab.
inline void typeFieldText(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    typeKeys(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
}

// Clicks option `n` (1-based) of the option group of field `name`.
template <class W>
void chooseOption(W* w, const char* name, int n) {
    auto* group = qobject_cast<fw::Opkey*>(w->control(QString::fromLatin1(name)));
    ASSERT_TRUE(group && n >= 1 && n <= group->buttons().size()) << "no option " << n << " of " << name;
    QRadioButton* b = group->buttons().at(n - 1);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << "option " << n << " of " << name << " is not there to click";
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    QCoreApplication::sendPostedEvents();
}

// Window `w` made active, a new document begun with its New button and the
// number R1 and the supplier S1 typed in.
template <class W>
W* typedNew(W* w) {
    if (!w) return nullptr;
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
    click(w, "newbtn");
    typeHeader(w, "R1", "S1", nullptr, false);
    return w;
}

class PurchBed : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        rt::state()._xtoday = QDate(2024, 3, 1);
        for (auto [pos, v] : {std::pair{241, "0"}, {242, "2"}, {244, "0"}, {31, "1"}})
            setSetting(u'1', pos, QString::fromLatin1(v));
        for (auto [pos, v] : {std::pair{134, "0"}, {140, "0"}, {142, "0"}}) setSetting(u'5', pos, QString::fromLatin1(v));
        md::registerWindows();
        shipments::registerWindows();
        purchasing::registerWindows();
    }
    void TearDown() override {
        OnEngines::TearDown();
        fakes.clear();
        for (const char* name : {"input", "inpback"}) rt::unregisterWindow(name);
        rt::state().cTfile.clear();
    }
    static void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    static QVariant scalar(const QString& sql, const QVariantList& values = {}) {
        return rt::database().scalar(sql, values);
    }

    FakeWindows fakes;
};

}  // namespace zq::test
