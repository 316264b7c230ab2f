#pragma once
// Driving helpers of the master-data window tests: tool-bar buttons, fields,
// option groups and stand-ins for windows other parts provide.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <QHash>
#include <QStringList>

#include <functional>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"
#include "gridtyping.h"

namespace zq::test {

// Clicks button `name` of a record window's tool bar, navigator or form
// (`pressMs` as clickButton's).
template <class W>
void press(W* w, const char* name, double* pressMs = nullptr) {
    QAbstractButton* b = w->cmd()->button(name);
    if (!b) b = w->nav()->button(name);
    if constexpr (requires { w->button(name); })
        if (!b) b = w->button(name);
    ASSERT_TRUE(b) << name;
    ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
    showPageOf(b);  // a button on a page: its tab first
    clickButton(b, pressMs);
}

// Shows the last record of a record window with its navigator: Last, after
// First when Last is off (the move buttons keep the state of the last move).
template <class W>
void pressLast(W* w) {
    if (!w->nav()->button("endbtn")->isEnabled()) press(w, "topbtn");
    press(w, "endbtn");
}

// Replaces the text of `e` by `text`, typed key by key (Chinese included),
// its window brought forward first as the user's keys need.
inline void type(QLineEdit* e, const QString& text) {
    if (QApplication::activeWindow() != e->window()) {
        ASSERT_TRUE(activateWindowOf(e)) << "the window of the field stays behind";
    }
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The input of field `column` of a record window.
template <class W>
QLineEdit* text(W* w, const char* column) {
    return w->field(column)->text1();
}

// Clicks option `n` of an option group, as the user does.
inline void choose(fw::Opkey* group, int n) {
    ASSERT_TRUE(group && n >= 1 && n <= group->buttons().size());
    clickButton(group->buttons().at(n - 1));
}

// A stand-in for a window another part of the program provides: it answers
// `answer` as its pkeyvalue as soon as it opens, with `data` as its typed
// pick when there is one.
class FakeWindow : public fw::StdForms {
public:
    FakeWindow(const QString& name, const QString& answer, const std::any& data = {}) : StdForms(name, false) {
        pkeyvalue = answer;
        if (data.has_value()) answerPicked(answer, data);
        initialize();
        QTimer::singleShot(0, this, [this] { release(); });
    }
};

// Stand-ins registered under window names: each notes its request, runs
// `act` and answers `answer` (or what `answerOf` gives when it opens);
// unregistered again by clear().
struct FakeWindows {
    QStringList names;
    QHash<QString, std::any> args;

    void add(const QString& name, QString answer = {}, std::function<void()> act = {}, std::any data = {}) {
        names << name;
        rt::registerWindow(name, [this, name, answer, act, data](const rt::WindowArgs& a) -> QWidget* {
            args[name] = a.request;
            if (act) act();
            return fw::asModal(new FakeWindow(name, answer, data));
        });
    }
    void answering(const QString& name, std::function<QString()> answerOf) {
        names << name;
        rt::registerWindow(name, [this, name, answerOf](const rt::WindowArgs& a) -> QWidget* {
            args[name] = a.request;
            return fw::asModal(new FakeWindow(name, answerOf()));
        });
    }
    // The request stand-in `name` was opened with last, as R.
    template <class R>
    R request(const QString& name) const {
        return rt::WindowArgs{0, 0, args.value(name)}.as<R>();
    }
    void clear() {
        for (const QString& n : names) rt::unregisterWindow(n);
        names.clear();
    }
};

// A bed with stand-ins, gone once the bed is torn down.
template <class Bed>
class WithFakes : public Bed {
public:
    void TearDown() override {
        Bed::TearDown();
        fakes.clear();
    }
    // Registers a stand-in `name` that notes its request, runs `act` and
    // answers `answer` (with `data` as its typed pick).
    void fake(const QString& name, QString answer = {}, std::function<void()> act = {}, std::any data = {}) {
        fakes.add(name, std::move(answer), std::move(act), std::move(data));
    }

    FakeWindows fakes;
    QHash<QString, std::any>& fakeArgs = fakes.args;
};

}  // namespace zq::test
